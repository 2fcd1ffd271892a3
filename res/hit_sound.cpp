#include "res/hit_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5])
{
    out.insert(out.end(), tag, tag + 4);
}

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
}

// A fixed-seed generator: the sound must not change from run to run.
class NoiseSource {
public:
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    uint32_t m_state = 0x5EED1234u;
};

}  // namespace

std::vector<uint8_t> MakeHitSoundWave()
{
    constexpr uint32_t kDataBytes = static_cast<uint32_t>(kHitSoundSamples);
    constexpr uint16_t kBlockAlign = kHitSoundChannels * (kHitSoundBitsPerSample / 8);
    std::vector<uint8_t> out;
    out.reserve(44 + kHitSoundSamples);

    PutTag(out, "RIFF");
    PutU32(out, 36 + kDataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kHitSoundChannels);
    PutU32(out, kHitSoundSampleRate);
    PutU32(out, kHitSoundSampleRate * kBlockAlign);
    PutU16(out, kBlockAlign);
    PutU16(out, kHitSoundBitsPerSample);
    PutTag(out, "data");
    PutU32(out, kDataBytes);

    // A smack: a burst of filtered noise that dies within ~40 ms over a low thump whose pitch
    // falls from ~160 Hz to ~70 Hz, the whole faded to silence by the last sample so that the
    // sound ends without a click.
    NoiseSource noise;
    double smoothed = 0.0;
    double phase = 0.0;
    const double rate = static_cast<double>(kHitSoundSampleRate);
    for (std::size_t i = 0; i < kHitSoundSamples; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, static_cast<double>(i) / 12.0);
        const double tail = 1.0 - static_cast<double>(i) / static_cast<double>(kHitSoundSamples);

        smoothed += 0.45 * (noise.Next() - smoothed);  // one-pole low pass: a dull slap
        const double slap = smoothed * std::exp(-t / 0.012);

        const double freq = 70.0 + 90.0 * std::exp(-t / 0.03);
        phase += 2.0 * std::numbers::pi * freq / rate;
        const double thump = std::sin(phase) * std::exp(-t / 0.045);

        const double value = attack * tail * (0.75 * slap + 0.6 * thump);
        const long sample = std::lround(128.0 + 127.0 * std::clamp(value, -1.0, 1.0));
        out.push_back(static_cast<uint8_t>(std::clamp(sample, 0L, 255L)));
    }
    return out;
}
