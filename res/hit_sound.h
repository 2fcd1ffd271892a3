#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The hit sound, WAVE resource 134: a short percussive knock, made by code so that no binary
// asset is needed.

inline constexpr uint32_t kHitSoundSampleRate = 11025;  ///< samples per second
inline constexpr uint16_t kHitSoundBitsPerSample = 8;   ///< unsigned, silence at 128
inline constexpr uint16_t kHitSoundChannels = 1;
inline constexpr std::size_t kHitSoundSamples = 1358;  ///< bytes of sample data (~0.12 s)

/// The complete RIFF/WAVE file of the hit sound: a 44-byte header (PCM format chunk, data chunk)
/// followed by the samples. The same bytes on every call.
std::vector<uint8_t> MakeHitSoundWave();
