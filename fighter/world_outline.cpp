#include "fighter/world_outline.h"

// Minima and maxima of 32-bit lanes are single instructions from SSE4.1 on.
BRAWLINO_MULTI_ISA void TurnOutline(
    const std::array<Point, TurnedOutline::kVertices>& local, DegreeTrig t, TurnedOutline& turned)
{
    using namespace geometry_detail;
    static_assert(TurnedOutline::kVertices == 6);
    bool small = true;
    for (const Point& p : local)
        small = small && Small(p);
    if (!small) {
        RotateOutline(local, {0, 0}, t, turned.offsets);
        turned.small = false;  // the boxes are not used
        return;
    }
    // Two points to a register, kept there for the boxes.
    const Double2 cs = {t.cs, t.cs};
    const Double2 sn = {t.sn, t.sn};
    std::array<Int4, 3> pairs;
    for (size_t j = 0; j < 3; ++j) {
        const Int2 a = RotateSmall(local[2 * j], cs, sn);
        const Int2 b = RotateSmall(local[2 * j + 1], cs, sn);
        pairs[j] = __builtin_shufflevector(a, b, 0, 1, 2, 3);
        Store(&turned.offsets[2 * j], pairs[j]);
    }
    constexpr int32_t kLimit = 1 << 29;
    Int4 inside = (pairs[0] > -kLimit) & (pairs[0] < kLimit);
    for (size_t j = 1; j < 3; ++j)
        inside &= (pairs[j] > -kLimit) & (pairs[j] < kLimit);
    const auto all = std::bit_cast<Long2>(inside);
    turned.small = (all[0] & all[1]) == -1;
    if (turned.small)
        BoundsOfPairs(pairs, turned.edges, turned.box);
}
