#pragma once

// Whether any edge of one six-point outline crosses any edge of another: all 36 pairs at
// once, six lanes at a time and without a branch, instead of pair by pair. The side of a
// point c against the line a-b is (c.y − a.y)(b.x − a.x) > (b.y − a.y)(c.x − a.x), both
// products wrapping in 32 bits as SideOfLine computes them; multiplied out, each is the same
// 32-bit value, so every side, and with it every answer, is SideOfLine's. Lanes 6 and 7 of
// every vector are zero and never report a crossing.
//
// The 32-byte vectors pass differently with and without AVX, so they never cross a call
// that might not be inlined (in a debug build std::bit_cast is one): every function here is
// always inlined and casts with the builtin.

#include "fighter/geometry.h"
#include "fighter/outline_bounds.h"
#include "fighter/point_lanes.h"
#include "fighter/world_outline.h"

#include <array>
#include <bit>
#include <cstdint>

namespace outline_cross {

using Int8 = int32_t __attribute__((vector_size(32)));
using UInt8 = uint32_t __attribute__((vector_size(32)));

using Lines = EdgeLines;

/// The lanes of one of the lines' arrays.
[[gnu::always_inline]] inline UInt8 Load(const std::array<uint32_t, 8>& lanes)
{
    UInt8 v;
    __builtin_memcpy(&v, lanes.data(), sizeof v);
    return v;
}

[[gnu::always_inline]] inline void Put(std::array<uint32_t, 8>& lanes, UInt8 v)
{
    __builtin_memcpy(lanes.data(), &v, sizeof v);
}

[[gnu::always_inline]] inline void MakeLines(const std::array<Point, 6>& p, Lines& lines)
{
    // x0 y0 .. x3 y3 and x4 y4 x5 y5 0 0 0 0, then the coordinates apart.
    const auto pair = [&p](size_t k) { return std::bit_cast<UInt4>(Lanes(&p[k])); };
    const UInt8 low = __builtin_shufflevector(pair(0), pair(2), 0, 1, 2, 3, 4, 5, 6, 7);
    const UInt8 high = __builtin_shufflevector(pair(4), UInt4{}, 0, 1, 2, 3, 4, 5, 6, 7);
    const UInt8 x = __builtin_shufflevector(low, high, 0, 2, 4, 6, 8, 10, 12, 13);
    const UInt8 y = __builtin_shufflevector(low, high, 1, 3, 5, 7, 9, 11, 12, 13);
    // The next point of every lane; the padding lanes stay zero, so their lines are too.
    const UInt8 nextX = __builtin_shufflevector(x, x, 1, 2, 3, 4, 5, 0, 6, 7);
    const UInt8 nextY = __builtin_shufflevector(y, y, 1, 2, 3, 4, 5, 0, 6, 7);
    const UInt8 dx = nextX - x;
    const UInt8 dy = nextY - y;
    Put(lines.x, x);
    Put(lines.y, y);
    Put(lines.dx, dx);
    Put(lines.dy, dy);
    Put(lines.startYdx, y * dx);
    Put(lines.startXdy, x * dy);
}

/// For each lane's line of `lines`, whether the point (px, py) lies strictly on its positive
/// side (all ones) or not (zero).
[[gnu::always_inline]] inline Int8 PositiveSide(const Lines& lines, uint32_t px, uint32_t py)
{
    const UInt8 lhs = py * Load(lines.dx) - Load(lines.startYdx);
    const UInt8 rhs = px * Load(lines.dy) - Load(lines.startXdy);
    return __builtin_bit_cast(Int8, lhs) > __builtin_bit_cast(Int8, rhs);
}

/// For each point of `points`, whether it lies strictly on the positive side of the line of
/// edge `f` of `lines`.
[[gnu::always_inline]] inline Int8 PointsPositive(const Lines& points, const Lines& lines, int f)
{
    const auto i = static_cast<size_t>(f);
    const UInt8 lhs = Load(points.y) * lines.dx[i] - lines.startYdx[i];
    const UInt8 rhs = Load(points.x) * lines.dy[i] - lines.startXdy[i];
    return __builtin_bit_cast(Int8, lhs) > __builtin_bit_cast(Int8, rhs);
}

/// Whether any lane is set.
[[gnu::always_inline]] inline bool Any(Int8 v)
{
    // Folded into one half in registers: read back through memory, the wide store would
    // stall the narrower loads.
    return AnyLane(__builtin_shufflevector(v, v, 0, 1, 2, 3) |
                   __builtin_shufflevector(v, v, 4, 5, 6, 7));
}

/// True when an edge of `mine` crosses an edge of `theirs`, as EdgesCross decides for
/// every pair.
[[gnu::always_inline]] inline bool Cross(const Lines& mine, const Lines& theirs)
{
    // Lane e of `across[k]`: theirs point k lies on the positive side of mine edge e.
    std::array<Int8, 7> across;
    for (int k = 0; k < 6; ++k)
        across[static_cast<size_t>(k)] =
            PositiveSide(mine, theirs.x[static_cast<size_t>(k)], theirs.y[static_cast<size_t>(k)]);
    across[6] = across[0];
    // Lane e of `straddle[f]`: theirs edge f has its ends on both sides of mine edge e.
    std::array<Int8, 6> straddle;
    Int8 some{};
    for (size_t f = 0; f < 6; ++f) {
        straddle[f] = across[f] ^ across[f + 1];
        some |= straddle[f];
    }
    // Outlines whose boxes meet but that do not cross mostly end here, at half the work.
    if (!Any(some))
        return false;
    // Lane e: mine edge e has its ends on both sides of theirs edge f, and the other way round.
    Int8 any{};
    for (size_t f = 0; f < 6; ++f) {
        const Int8 side = PointsPositive(mine, theirs, static_cast<int>(f));
        any |= straddle[f] & (side ^ __builtin_shufflevector(side, side, 1, 2, 3, 4, 5, 0, 6, 7));
    }
    return Any(any);
}

}  // namespace outline_cross
