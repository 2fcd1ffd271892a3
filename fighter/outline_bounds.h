#pragma once

// Axis-aligned boxes around outlines and their edges, kept as four 32-bit lanes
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

/// Lane-wise minimum: a comparison and a select.
inline Int4 Min4(Int4 a, Int4 b)
{
    const Int4 less = a < b;
    return (a & less) | (b & ~less);
}

/// Lane-wise maximum.
inline Int4 Max4(Int4 a, Int4 b)
{
    const Int4 greater = a > b;
    return (a & greater) | (b & ~greater);
}

/// The box around two boxes.
inline BoxLanes Union(BoxLanes a, BoxLanes b)
{
    return Min4(a, b);
}

/// Inclusive: boxes that share only an edge or a corner still meet. Exact within the spread.
inline bool Meet(BoxLanes a, BoxLanes b)
{
    using namespace bounds_detail;
    const Int4 swapped = __builtin_shufflevector(b, b, 2, 3, 0, 1);
    // left_a − right_b, top_a − bottom_b, left_b − right_a, top_b − bottom_a: all <= 0.
    const Int4 gaps = Wrap(Bits(a) + Bits(swapped));
    const auto apart = std::bit_cast<Long2>(gaps > 0);
    return (apart[0] | apart[1]) == 0;
}

/// The box moved by (dx, dy), wrapping.
inline BoxLanes Translate(BoxLanes box, Point by)
{
    using namespace bounds_detail;
    const Int4 shift = NegateHigh(Int4{by.x, by.y, by.x, by.y});
    return Wrap(Bits(box) + Bits(shift));
}

/// The box of the two points a and b.
inline BoxLanes BoxOfEdge(Point a, Point b)
{
    using namespace bounds_detail;
    const Int4 p = {a.x, a.y, a.x, a.y};
    const Int4 q = {b.x, b.y, b.x, b.y};
    return Min4(NegateHigh(p), NegateHigh(q));
}

/// The boxes of the closed outline's edges (edge k runs from point k to point k + 1), two
/// edges at a time: the minima and maxima of points k, k + 1 and k + 1, k + 2 side by side.
template <size_t N>
std::array<BoxLanes, N> EdgeBoxesOf(const std::array<Point, N>& points)
{
    using namespace bounds_detail;
    static_assert(N % 2 == 0);
    std::array<Point, N + 1> ring;
    for (size_t k = 0; k < N; ++k)
        ring[k] = points[k];
    ring[N] = points[0];
    std::array<BoxLanes, N> edges;
    for (size_t k = 0; k < N; k += 2) {
        const Int4 a = Lanes(&ring[k]);
        const Int4 b = Lanes(&ring[k + 1]);
        const Int4 low = Min4(a, b);
        const Int4 high = NegateHigh(__builtin_shufflevector(Max4(a, b), a, 0, 1, 0, 1));
        const Int4 high2 = NegateHigh(__builtin_shufflevector(Max4(a, b), a, 2, 3, 2, 3));
        edges[k] = __builtin_shufflevector(low, high, 0, 1, 6, 7);
        edges[k + 1] = __builtin_shufflevector(low, high2, 2, 3, 6, 7);
    }
    return edges;
}

/// The box around an outline from the boxes of its edges: every point starts an edge.
template <size_t N>
BoxLanes BoxOfEdges(const std::array<BoxLanes, N>& edges)
{
    BoxLanes box = edges[0];
    for (size_t k = 2; k < N; k += 2)
        box = Union(box, edges[k]);
    return box;
}

/// The box of n points (n >= 1).
template <size_t N>
BoxLanes BoxOfPoints(const std::array<Point, N>& points)
{
    using namespace bounds_detail;
    static_assert(N >= 1);
    Int4 box = NegateHigh(Int4{points[0].x, points[0].y, points[0].x, points[0].y});
    for (size_t k = 1; k < N; ++k)
        box = Min4(box, NegateHigh(Int4{points[k].x, points[k].y, points[k].x, points[k].y}));
    return box;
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
