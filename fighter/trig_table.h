#pragma once

#include <array>
#include <cstdint>

/// The cosine and sine that the rotation uses for a whole-degree angle.
struct DegreeTrig {
    double cs = 1.0;
    double sn = 0.0;
};

/// cos and sin of atan(1) * a / 45 for a = 0 .. kTrigTableLast, as glibc computes them, checked
/// in so that every platform turns the body to the same pixels (libraries differ in the last
/// bit). Negative angles are their mirror: the radian value is negated exactly and glibc's
/// cos is even and its sin odd.
inline constexpr int32_t kTrigTableLast = 2048;
inline constexpr int32_t kTrigTableFirst = -kTrigTableLast;

extern const std::array<DegreeTrig, kTrigTableLast + 1> kTrigOfWholeDegrees;
