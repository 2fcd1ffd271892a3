#include "fighter/world_outline.h"

// Minima and maxima of 32-bit lanes are single instructions from SSE4.1 on.
BRAWLINO_MULTI_ISA void TurnOutline(const std::array<Point, TurnedOutline::kVertices>& local,
                                    DegreeTrig t, TurnedOutline& turned)
{
    using namespace geometry_detail;
    static_assert(TurnedOutline::kVertices == 6);
    bool small = true;
    for (const Point& p : local)
        small = small && Small(p);
    if (!small) {
        for (size_t k = 0; k < local.size(); ++k)
            turned.offsets[k] = RotateAboutOrigin(local[k], t);
        turned.small = false;  // the box is not used
        return;
    }
    // RotateAboutOrigin two points at a time, x and y side by side with the same operations
    // in the same order (dx·cs + (−(dy·sn)) is dx·cs − dy·sn exactly), kept in registers
    // for the box.
    using Double4 = double __attribute__((vector_size(32)));
    const Double4 cs = {t.cs, t.cs, t.cs, t.cs};
    const Double4 sn = {t.sn, t.sn, t.sn, t.sn};
    const Double4 flip = {-1.0, 1.0, -1.0, 1.0};
    const Double4 half = {0.5, 0.5, 0.5, 0.5};
    std::array<Int4, 3> pairs;
    for (size_t j = 0; j < 3; ++j) {
        const Int4 points = Lanes(&local[2 * j]);
        const Double4 p = __builtin_convertvector(points, Double4);
        const Double4 q = __builtin_shufflevector(p, p, 1, 0, 3, 2);
        const Double4 v = (p * cs + (q * sn) * flip) + half;
        // floor(v): truncated, one less where truncation went up; whole numbers below 2^31
        // are exact in double, so the correction can be made there.
        const Int4 whole = __builtin_convertvector(v, Int4);  // truncated toward zero
        const Double4 truncated = __builtin_convertvector(whole, Double4);
        const Double4 one = {1.0, 1.0, 1.0, 1.0};
        const Double4 floored = truncated > v ? truncated - one : truncated;
        pairs[j] = __builtin_convertvector(floored, Int4);
        Store(&turned.offsets[2 * j], pairs[j]);
    }
    Int4 inside = (pairs[0] > -kSmallCoordinate) & (pairs[0] < kSmallCoordinate);
    for (size_t j = 1; j < 3; ++j)
        inside &= (pairs[j] > -kSmallCoordinate) & (pairs[j] < kSmallCoordinate);
    const auto all = std::bit_cast<Long2>(inside);
    turned.small = (all[0] & all[1]) == -1;
    if (turned.small)
        turned.box = BoxOfPairs(pairs);
}
