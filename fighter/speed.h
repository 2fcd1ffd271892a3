#pragma once

#include <atomic>
#include <cstdint>

/// The speed setting: 0 (no delays), 1, 2 or 3. Each motion step waits g_nSpeed × 10 ms and
/// each bout tick g_nSpeed × 500 ms. Read afresh at every delay; never saved.
extern std::atomic<int32_t> g_nSpeed;

inline constexpr int32_t kMotionStepDelayMs = 10;
inline constexpr int32_t kTickDelayMs = 500;
