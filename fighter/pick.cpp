/*
 * Finds the body part under a point by the parity of outline edges to its right, stopping at the
 * first part that holds it.
 */
#include "fighter/pick.h"

#include <utility>

bool SegmentContains(const CBodySegment& segment, Point point)
{
    const auto outline = segment.MakeRegion();
    const int64_t x = point.x;
    const int64_t y = point.y;
    bool inside = false;
    // No wrap-around: the closing edge counts only if the region repeats its first point last.
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        Point a = outline[i];
        Point b = outline[i + 1];
        if (a.y == b.y)
            continue;  // a level edge spans no row
        if (a.y > b.y)
            std::swap(a, b);
        // Half-open, so a vertex where one edge ends and the next continues downward counts once,
        // not twice.
        if (y < a.y || y >= b.y)
            continue;
        // Where the edge crosses row y, times the edge's height (positive): right of x?
        const int64_t height = int64_t{b.y} - a.y;
        // Edge (0,0) to (4,8) at y = 2 gives 8: x = 0 toggles (8 > 0), x = 1 does not (8 > 8
        // fails).
        const int64_t crossing = int64_t{a.x} * height + (y - a.y) * (int64_t{b.x} - a.x);
        if (crossing > x * height)
            inside = !inside;
    }
    return inside;
}

PickedPart PickBodyPart(const CFighter& fighter1, const CFighter& fighter2, Point point)
{
    // Signed, so the countdown can pass 0 and end.
    for (int32_t part = kBodyParts - 1; part >= 0; --part) {
        const auto i = static_cast<size_t>(part);
        if (SegmentContains(fighter1.m_segments[i], point))
            return {0, part};
        if (SegmentContains(fighter2.m_segments[i], point))
            return {1, part};
    }
    return {};
}
