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

#include "fighter/contact_memory.h"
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

/// Bit k set where lane k is.
[[gnu::always_inline]] inline uint32_t LaneBits(Int8 v)
{
#if defined(__SSE__)
    const Int4 low = __builtin_shufflevector(v, v, 0, 1, 2, 3);
    const Int4 high = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    return static_cast<uint32_t>(_mm_movemask_ps(__builtin_bit_cast(__m128, low)) |
                                 _mm_movemask_ps(__builtin_bit_cast(__m128, high)) << 4);
#else
    uint32_t bits = 0;
    for (int k = 0; k < 8; ++k)
        bits |= static_cast<uint32_t>(v[k] != 0) << k;
    return bits;
#endif
}

/// An edge pair that crosses, as EdgesCross decides, as e | f << 3 (edge e of `mine`, f of
/// `theirs`), or -1 when none does.
[[gnu::always_inline]] inline int CrossingPair(const Lines& mine, const Lines& theirs)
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
    // Outlines whose boxes meet but that do not cross often end here, at half the work.
    if (!Any(some))
        return -1;
    // Lane e: mine edge e has its ends on both sides of theirs edge f, and the other way round.
    std::array<Int8, 6> crossing;
    Int8 any{};
    for (size_t f = 0; f < 6; ++f) {
        const Int8 side = PointsPositive(mine, theirs, static_cast<int>(f));
        crossing[f] =
            straddle[f] & (side ^ __builtin_shufflevector(side, side, 1, 2, 3, 4, 5, 0, 6, 7));
        any |= crossing[f];
    }
    if (!Any(any))
        return -1;
    for (size_t f = 0;; ++f) {
        if (const uint32_t edges = LaneBits(crossing[f]); edges != 0)
            return std::countr_zero(edges) | static_cast<int>(f) << 3;
    }
}

// What a pair showed last time, checked against its outlines as they are now: an edge pair
// that crosses (one EdgesCross), or a line that keeps the outlines apart. Both read the
// points as they lie, two lanes a point, and hold only within the exact spread.

using Points = std::array<Point, 6>;

[[gnu::always_inline]] inline size_t After(size_t k)
{
    return k == 5 ? 0 : k + 1;
}

// The geometry pass has just stored the moving outlines two points at a time: loads of one
// point or of those same two points take the stored values at once, wider loads would wait
// for the stores to reach the cache.

[[gnu::always_inline]] inline uint64_t PointBits(const Point& p)
{
    uint64_t v;
    __builtin_memcpy(&v, &p, sizeof v);
    return v;
}

/// Points k and k + 1 (k + 1 wrapping to 0) as x, y, x, y.
[[gnu::always_inline]] inline Int4 Edge(const Points& p, size_t k)
{
    using Long2 = uint64_t __attribute__((vector_size(16)));
    return __builtin_bit_cast(Int4, Long2{PointBits(p[k]), PointBits(p[After(k)])});
}

/// Points 0..3 and 2..5, two lanes each.
[[gnu::always_inline]] inline UInt8 FirstFour(const Points& p)
{
    return __builtin_bit_cast(
        UInt8, __builtin_shufflevector(Lanes(&p[0]), Lanes(&p[2]), 0, 1, 2, 3, 4, 5, 6, 7));
}

[[gnu::always_inline]] inline UInt8 LastFour(const Points& p)
{
    return __builtin_bit_cast(
        UInt8, __builtin_shufflevector(Lanes(&p[2]), Lanes(&p[4]), 0, 1, 2, 3, 4, 5, 6, 7));
}

/// Whether edge e of `mine` crosses edge f of `theirs` (code e | f << 3), as EdgesCross
/// decides.
[[gnu::always_inline]] inline bool EdgePairCrosses(const Points& mine, const Points& theirs,
                                                   uint32_t code)
{
    // Lanes 0..3: theirs edge against the line of mine; lanes 4..7: mine against theirs.
    const Int4 m = Edge(mine, code & 7);
    const Int4 t = Edge(theirs, code >> 3 & 7);
    const auto ends =
        __builtin_bit_cast(UInt8, __builtin_shufflevector(t, m, 0, 1, 2, 3, 4, 5, 6, 7));
    const auto from =
        __builtin_bit_cast(UInt8, __builtin_shufflevector(m, t, 0, 1, 0, 1, 4, 5, 4, 5));
    const UInt8 along =
        __builtin_bit_cast(UInt8, __builtin_shufflevector(m, t, 2, 3, 2, 3, 6, 7, 6, 7)) - from;
    // x lanes (px − ax)·dy, y lanes (py − ay)·dx: SideOfLine's right and left products.
    const UInt8 v = (ends - from) * __builtin_shufflevector(along, along, 1, 0, 1, 0, 5, 4, 5, 4);
    const Int8 products = __builtin_bit_cast(Int8, v);
    const Int8 positive =
        __builtin_shufflevector(products, products, 1, 0, 3, 2, 5, 4, 7, 6) > products;
    const Int8 straddle =
        positive ^ __builtin_shufflevector(positive, positive, 2, 3, 0, 1, 6, 7, 4, 5);
    return (straddle[0] & straddle[4]) != 0;
}

/// Four points (two lanes each) against the line from `from` along `along` (dy, dx, dy,
/// dx ...): lane 2k set where point k lies strictly on the positive side, as SideOfLine
/// counts it, lane 2k + 1 where it lies strictly on the negative side.
[[gnu::always_inline]] inline Int8 StrictSides(UInt8 points, UInt8 from, UInt8 along)
{
    const Int8 v = __builtin_bit_cast(Int8, (points - from) * along);
    return __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6) > v;
}

/// An outline's points 0..3 and 2..5, two lanes each.
struct PointRows {
    UInt8 first;
    UInt8 last;
};

[[gnu::always_inline]] inline PointRows RowsOf(const Points& p)
{
    return {FirstFour(p), LastFour(p)};
}

/// Whether the line of edge e of `owner` (code: ContactMemory's `apart` without its owner)
/// has every point of `owner` off its strict side and every point of `other` on it. Then no
/// edge of one crosses an edge of the other: EdgesCross holds only for edges that share a
/// point, and the line keeps the outlines' hulls apart.
[[gnu::always_inline]] inline bool Apart(const Points& owner, const PointRows& ownerRows,
                                         const PointRows& otherRows, uint32_t code)
{
    const Int4 edge = Edge(owner, code & 7);
    const auto from =
        __builtin_bit_cast(UInt8, __builtin_shufflevector(edge, edge, 0, 1, 0, 1, 0, 1, 0, 1));
    const Int4 d = __builtin_bit_cast(
        Int4, __builtin_bit_cast(UInt4, edge) -
                  __builtin_bit_cast(UInt4, __builtin_shufflevector(edge, edge, 0, 1, 0, 1)));
    const auto along =
        __builtin_bit_cast(UInt8, __builtin_shufflevector(d, d, 3, 2, 3, 2, 3, 2, 3, 2));
    const Int8 ownerSome =
        StrictSides(ownerRows.first, from, along) | StrictSides(ownerRows.last, from, along);
    const Int8 otherAll =
        StrictSides(otherRows.first, from, along) & StrictSides(otherRows.last, from, along);
    const uint32_t strict = (code & ContactMemory::kNegative) != 0 ? 0xAAu : 0x55u;
    return (LaneBits(otherAll & ~ownerSome) & strict) == strict;
}

/// Whether every line of an edge of `lines` has all of `points` on one side, as SideOfLine
/// counts sides. Then no edge of the points has its ends on both sides of the line of any
/// edge of the lines' outline, which every crossing needs.
[[gnu::always_inline]] inline bool NeverStraddled(const Lines& lines, const Lines& points)
{
    const Int8 first = PositiveSide(lines, points.x[0], points.y[0]);
    Int8 differ{};
    for (size_t k = 1; k < 6; ++k)
        differ |= PositiveSide(lines, points.x[k], points.y[k]) ^ first;
    return !Any(differ);
}

/// For each lane's line of `lines`: whether every point of `points` lies strictly on its
/// positive side (bits 0..5) or strictly on its negative side (bits 8..13).
[[gnu::always_inline]] inline uint32_t LinesWithAllOnOneSide(const Lines& lines,
                                                             const Lines& points)
{
    Int8 positive = ~Int8{};
    Int8 negative = ~Int8{};
    for (size_t k = 0; k < 6; ++k) {
        const Int8 lhs =
            __builtin_bit_cast(Int8, points.y[k] * Load(lines.dx) - Load(lines.startYdx));
        const Int8 rhs =
            __builtin_bit_cast(Int8, points.x[k] * Load(lines.dy) - Load(lines.startXdy));
        positive &= lhs > rhs;
        negative &= rhs > lhs;
    }
    return (LaneBits(positive) | LaneBits(negative) << 8) & 0x3F3Fu;
}

/// What keeps two outlines that do not cross from crossing (ContactMemory's `apart`): a
/// line of an edge of either outline, or either enclosing the other; 0 when none of these.
[[gnu::always_inline]] inline uint8_t LineApart(const Points& mine, const Lines& mineLines,
                                                const Points& theirs, const Lines& theirsLines)
{
    const PointRows mineRows = RowsOf(mine);
    const PointRows theirsRows = RowsOf(theirs);
    for (const bool theirsOwn : {false, true}) {
        uint32_t lines = theirsOwn ? LinesWithAllOnOneSide(theirsLines, mineLines)
                                   : LinesWithAllOnOneSide(mineLines, theirsLines);
        for (; lines != 0; lines &= lines - 1) {
            const auto bit = static_cast<uint32_t>(std::countr_zero(lines));
            const uint32_t code = (bit & 7) | (bit >= 8 ? ContactMemory::kNegative : 0u);
            if (theirsOwn ? Apart(theirs, theirsRows, mineRows, code)
                          : Apart(mine, mineRows, theirsRows, code)) {
                return static_cast<uint8_t>(ContactMemory::kKnown | code |
                                            (theirsOwn ? ContactMemory::kTheirs : 0u));
            }
        }
    }
    if (NeverStraddled(theirsLines, mineLines))
        return ContactMemory::kKnown | ContactMemory::kEnclosed | ContactMemory::kTheirs;
    if (NeverStraddled(mineLines, theirsLines))
        return ContactMemory::kKnown | ContactMemory::kEnclosed;
    return 0;
}

}  // namespace outline_cross
