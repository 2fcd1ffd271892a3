#include "res/hit_sound.h"
#include "shell/hit_sound_player.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

uint32_t U32(const std::vector<uint8_t>& b, std::size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(const std::vector<uint8_t>& b, std::size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

std::string Tag(const std::vector<uint8_t>& b, std::size_t at)
{
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at) + 4);
}

}  // namespace

// WAVE 134: PCM, mono, 8 bits, 11025 samples per second, 1358 bytes of samples.
TEST(HitSound, IsAPcmMono8BitWaveOf1358SampleBytes)
{
    const std::vector<uint8_t> wave = MakeHitSoundWave();
    ASSERT_EQ(wave.size(), 44u + 1358u);
    EXPECT_EQ(Tag(wave, 0), "RIFF");
    EXPECT_EQ(U32(wave, 4), wave.size() - 8);
    EXPECT_EQ(Tag(wave, 8), "WAVE");
    EXPECT_EQ(Tag(wave, 12), "fmt ");
    EXPECT_EQ(U32(wave, 16), 16u);
    EXPECT_EQ(U16(wave, 20), 1);       // PCM
    EXPECT_EQ(U16(wave, 22), 1);       // channels
    EXPECT_EQ(U32(wave, 24), 11025u);  // samples per second
    EXPECT_EQ(U32(wave, 28), 11025u);  // bytes per second
    EXPECT_EQ(U16(wave, 32), 1);       // block align
    EXPECT_EQ(U16(wave, 34), 8);       // bits per sample
    EXPECT_EQ(Tag(wave, 36), "data");
    EXPECT_EQ(U32(wave, 40), 1358u);
}

// A knock that is heard, starts loud and dies away to silence (128) without a click, and is the
// same on every call.
TEST(HitSound, IsALoudDecayingKnockThatEndsInSilence)
{
    const std::vector<uint8_t> wave = MakeHitSoundWave();
    EXPECT_EQ(wave, MakeHitSoundWave());
    const std::vector<uint8_t> samples(wave.begin() + 44, wave.end());
    auto peak = [&](std::size_t from, std::size_t to) {
        int most = 0;
        for (std::size_t i = from; i < to; ++i) {
            most = std::max(most, std::abs(static_cast<int>(samples[i]) - 128));
        }
        return most;
    };
    EXPECT_GT(peak(0, 300), 60);
    EXPECT_LT(peak(900, 1358), peak(0, 300) / 3);
    EXPECT_LE(peak(1300, 1358), 3);
}

// The offscreen test machine has no audio output: Play does nothing, fails silently and can be
// called again and from another thread.
TEST(HitSoundPlayer, PlaysOrStaysSilentWithoutBlocking)
{
    CHitSoundPlayer player;
    player.Play();
    player.Play();
    std::thread worker([&] { player.Play(); });
    worker.join();
    QCoreApplication::processEvents();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    player.Play();
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_FALSE(player.IsAvailable());
    }
}
