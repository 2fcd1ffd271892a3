#pragma once

// Axis-aligned boxes around outlines, kept as four 32-bit lanes
// (left, top, −right, −bottom): whether two boxes meet is then one addition and one
// comparison, and the box around two boxes is one minimum.
//
// Sums wrap around in 32 bits. They are exact wherever the coordinates
// involved lie within kExactSpread of each other, the only place where boxes are compared;
// farther apart, the collision test takes the plain search and never looks at them.

#include "fighter/geometry.h"
#include "fighter/point_lanes.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE__)
#include <immintrin.h>
#endif

using UInt4 = uint32_t __attribute__((vector_size(16)));
using Long2 = int64_t __attribute__((vector_size(16)));

/// A box as (left, top, −right, −bottom).
using BoxLanes = Int4;

/// Within this spread of coordinates every difference squared fits in 31 bits
/// (46340² < 2³¹), so the side-of-line test is exact and boxes can prune safely.
inline constexpr int64_t kExactSpread = 46340;

namespace bounds_detail {

inline Int4 Wrap(UInt4 v)
{
    return std::bit_cast<Int4>(v);
}

inline UInt4 Bits(Int4 v)
{
    return std::bit_cast<UInt4>(v);
}

/// Lanes 2 and 3 negated: (a, b, c, d) -> (a, b, −c, −d). −(−2³¹) becomes 2³¹ − 1, so a
/// right or bottom edge at the very end of the range still sorts last (the box grows by a
/// pixel there, which only means less pruning).
inline Int4 NegateHigh(Int4 v)
{
    const UInt4 high = {0, 0, ~0u, ~0u};
    const Int4 negated = Wrap((Bits(v) ^ high) - high);
    const Int4 wrapped = (negated == INT32_MIN) & std::bit_cast<Int4>(high);
    return Wrap(Bits(negated) + Bits(wrapped));
}

}  // namespace bounds_detail

/// Lane-wise minimum.
inline Int4 Min4(Int4 a, Int4 b)
{
    return a < b ? a : b;
}

/// Lane-wise maximum.
inline Int4 Max4(Int4 a, Int4 b)
{
    return a > b ? a : b;
}

/// The box around two boxes.
inline BoxLanes Union(BoxLanes a, BoxLanes b)
{
    return Min4(a, b);
}

/// Whether any lane of a comparison result is set.
inline bool AnyLane(Int4 v)
{
#if defined(__SSE__)
    return _mm_movemask_ps(_mm_castsi128_ps(std::bit_cast<__m128i>(v))) != 0;
#else
    const auto q = std::bit_cast<Long2>(v);
    return (q[0] | q[1]) != 0;
#endif
}

/// Inclusive: boxes that share only an edge or a corner still meet. Exact within the spread.
inline bool Meet(BoxLanes a, BoxLanes b)
{
    using namespace bounds_detail;
    const Int4 swapped = __builtin_shufflevector(b, b, 2, 3, 0, 1);
    // left_a − right_b, top_a − bottom_b, left_b − right_a, top_b − bottom_a: all <= 0.
    const Int4 gaps = Wrap(Bits(a) + Bits(swapped));
    return !AnyLane(gaps > 0);
}

/// The box moved by (dx, dy), wrapping.
inline BoxLanes Translate(BoxLanes box, Point by)
{
    using namespace bounds_detail;
    const Int4 shift = NegateHigh(Int4{by.x, by.y, by.x, by.y});
    return Wrap(Bits(box) + Bits(shift));
}

/// −v in every lane, with −(−2³¹) as 2³¹ − 1 (see NegateHigh).
inline Int4 NegateAll(Int4 v)
{
    using namespace bounds_detail;
    const Int4 negated = Wrap(UInt4{} - Bits(v));
    return Wrap(Bits(negated) + Bits(negated == INT32_MIN));
}

/// The box around a six-point outline, from its points as three pairs (p0, p1), (p2, p3),
/// (p4, p5).
inline BoxLanes BoxOfPairs(const std::array<Int4, 3>& pairs)
{
    Int4 low = Min4(Min4(pairs[0], pairs[1]), pairs[2]);
    Int4 high = Max4(Max4(pairs[0], pairs[1]), pairs[2]);
    low = Min4(low, __builtin_shufflevector(low, low, 2, 3, 0, 1));
    high = Max4(high, __builtin_shufflevector(high, high, 2, 3, 0, 1));
    return __builtin_shufflevector(low, NegateAll(high), 0, 1, 4, 5);
}

/// The three pairs of points of a six-point outline.
inline std::array<Int4, 3> PairsOf(const std::array<Point, 6>& points)
{
    return {Lanes(&points[0]), Lanes(&points[2]), Lanes(&points[4])};
}

/// Whether every coordinate of the box lies within the exact spread of every other.
inline bool Exact(BoxLanes box)
{
    const int64_t left = box[0];
    const int64_t top = box[1];
    const int64_t right = static_cast<int32_t>(0u - static_cast<uint32_t>(box[2]));
    const int64_t bottom = static_cast<int32_t>(0u - static_cast<uint32_t>(box[3]));
    return right - left <= kExactSpread && bottom - top <= kExactSpread;
}
