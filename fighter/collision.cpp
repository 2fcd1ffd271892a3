// Contact between a fighter's moving body group and the opponent: outline edges crossing.
//
// Two edges that cross share a point, so their bounding boxes meet, and so do the boxes of
// the outlines they belong to. Pairs of segments whose boxes do not meet are skipped before
// any edge is compared, and within a pair only edges whose boxes meet are paired. Boxes are
// compared inclusively: edges that merely touch can count as crossing. The boxes come from
// the world outlines at the moment of the test, so they are never older than the outlines,
// whoever wrote them. The order of the search is the plain one, so the same segment is
// reported.
//
// This holds only while the side-of-line products cannot wrap around in 32 bits; outlines
// spread farther apart than that (never in a bout) take the plain search instead.
#include "fighter/fighter.h"
#include "fighter/move.h"
#include "fighter/point_lanes.h"

#include <algorithm>
#include <bit>

CollideGroupFn g_pfnCollideGroupOverride = nullptr;

namespace {

constexpr int n = CBodySegment::kVertices;
using Outline = std::array<Point, n>;

// Arithmetic in 32-bit two's complement: it wraps instead of overflowing, so far-off
// coordinates give a defined (if meaningless) side instead of undefined behaviour.
int32_t Sub32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

/// Within this spread of coordinates every difference squared fits in 31 bits
/// (46340² < 2³¹), so the side-of-line test is exact and boxes can prune safely.
constexpr int64_t kExactSpread = 46340;

struct Box {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Minimum and maximum of two points (four coordinates) at a time: a comparison and a select.
Int4 Min4(Int4 a, Int4 b)
{
    const Int4 less = a < b;
    return (a & less) | (b & ~less);
}

Int4 Max4(Int4 a, Int4 b)
{
    const Int4 greater = a > b;
    return (a & greater) | (b & ~greater);
}

Box BoxOf(const Outline& outline)
{
    static_assert(n == 6);
    const Int4 a = Lanes(&outline[0]);
    const Int4 b = Lanes(&outline[2]);
    const Int4 c = Lanes(&outline[4]);
    Int4 low = Min4(Min4(a, b), c);
    Int4 high = Max4(Max4(a, b), c);
    low = Min4(low, __builtin_shufflevector(low, low, 2, 3, 0, 1));
    high = Max4(high, __builtin_shufflevector(high, high, 2, 3, 0, 1));
    return {low[0], low[1], high[0], high[1]};
}

Box BoxOf(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Box Union(const Box& a, const Box& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

/// Inclusive: boxes that share only an edge or a corner still meet.
bool Meet(const Box& a, const Box& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool Exact(const Box& b)
{
    return int64_t{b.right} - b.left <= kExactSpread && int64_t{b.bottom} - b.top <= kExactSpread;
}

Point Next(const Outline& outline, int k)
{
    return outline[k + 1 < n ? k + 1 : 0];
}

/// True when some edge of `mine` crosses some edge of `theirs`.
bool OutlinesCross(const Outline& mine, const Outline& theirs)
{
    for (int e = 0; e < n; ++e) {
        for (int f = 0; f < n; ++f) {
            if (EdgesCross(mine[e], Next(mine, e), theirs[f], Next(theirs, f)))
                return true;
        }
    }
    return false;
}

/// The plain search: the lowest opponent segment with any crossing edge pair.
bool PlainSegmentHitsBody(const Outline& mine, const CFighter& opponent, int32_t& hitCode)
{
    for (int32_t j = 0; j < kBodyParts; ++j) {
        if (OutlinesCross(mine, opponent.m_segments[j].m_world)) {
            hitCode = j;
            return true;
        }
    }
    return false;
}

using EdgeBoxes = std::array<Box, n>;

EdgeBoxes EdgeBoxesOf(const Outline& outline)
{
    EdgeBoxes boxes;
    for (int e = 0; e < n; ++e)
        boxes[e] = BoxOf(outline[e], Next(outline, e));
    return boxes;
}

/// The edges whose boxes meet `box`, one bit each.
uint32_t EdgesMeeting(const EdgeBoxes& edges, const Box& box)
{
    uint32_t mask = 0;
    for (int e = 0; e < n; ++e)
        mask |= static_cast<uint32_t>(Meet(edges[e], box)) << e;
    return mask;
}

/// One own segment made ready for the pruned search: its outline, box and edge boxes.
struct Mover {
    const Outline& outline;
    Box box;
    EdgeBoxes edges;
};

/// OutlinesCross for two outlines whose boxes meet, within the exact spread: an edge is
/// paired only when its box meets the other outline's box and the other edge's box.
bool SiftedOutlinesCross(const Mover& mine, const Outline& theirs, const Box& theirsBox)
{
    const uint32_t mineMask = EdgesMeeting(mine.edges, theirsBox);
    if (mineMask == 0)
        return false;
    for (int f = 0; f < n; ++f) {
        const Point b1 = theirs[f];
        const Point b2 = Next(theirs, f);
        const Box edgeBox = BoxOf(b1, b2);
        if (!Meet(edgeBox, mine.box))
            continue;
        for (uint32_t es = mineMask; es != 0; es &= es - 1) {
            const int e = std::countr_zero(es);
            if (Meet(mine.edges[e], edgeBox) &&
                EdgesCross(mine.outline[e], Next(mine.outline, e), b1, b2))
                return true;
        }
    }
    return false;
}

/// The boxes of one fighter's segments first..last and the box around them.
struct BodyBoxes {
    std::array<Box, kBodyParts> segment;
    Box all;

    BodyBoxes(const CFighter& fighter, int32_t first, int32_t last)
    {
        for (int32_t j = first; j <= last; ++j)
            segment[j] = BoxOf(fighter.m_segments[j].m_world);
        all = segment[first];
        for (int32_t j = first + 1; j <= last; ++j)
            all = Union(all, segment[j]);
    }
};

/// The plain search for one own segment, all boxes within the exact spread: opponent
/// segments whose boxes miss its box are skipped, the rest compared lowest first.
bool PrunedSegmentHitsBody(const Outline& outline, const Box& box, const CFighter& opponent,
                           const BodyBoxes& theirs, int32_t& hitCode)
{
    if (!Meet(box, theirs.all))
        return false;
    const Mover mine{outline, box, EdgeBoxesOf(outline)};
    for (int32_t j = 0; j < kBodyParts; ++j) {
        if (Meet(box, theirs.segment[j]) &&
            SiftedOutlinesCross(mine, opponent.m_segments[j].m_world, theirs.segment[j])) {
            hitCode = j;
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t SideOfLine(Point a, Point b, Point c)
{
    const int32_t lhs = Mul32(Sub32(c.y, a.y), Sub32(b.x, a.x));
    const int32_t rhs = Mul32(Sub32(b.y, a.y), Sub32(c.x, a.x));
    // A point on the line counts as the negative side, so collinear edges never cross.
    return lhs > rhs ? 1 : -1;
}

bool EdgesCross(Point p1, Point p2, Point p3, Point p4)
{
    return SideOfLine(p1, p2, p3) * SideOfLine(p1, p2, p4) <= 0
        && SideOfLine(p3, p4, p1) * SideOfLine(p3, p4, p2) <= 0;
}

bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                     int32_t& hitCode)
{
    // Lowest opponent segment first, so trunk, neck and head win over any limb.
    const Outline& mine = self.m_segments[segment].m_world;
    const BodyBoxes theirs(opponent, 0, kBodyParts - 1);
    const Box box = BoxOf(mine);
    // Wrapped products can make edges far apart "cross": no skipping then.
    if (!Exact(Union(box, theirs.all)))
        return PlainSegmentHitsBody(mine, opponent, hitCode);
    return PrunedSegmentHitsBody(mine, box, opponent, theirs, hitCode);
}

bool CollideGroup(const CFighter& self, const CFighter& opponent, int32_t part, int32_t& hitCode)
{
    if (g_pfnCollideGroupOverride != nullptr) [[unlikely]]
        return g_pfnCollideGroupOverride(self, opponent, part, hitCode);

    hitCode = -1;
    bool contact = false;
    const int32_t group = part / 3;
    // A body move tests all fifteen, feet first; a limb move its own three in order.
    const int32_t first = group == 0 ? kBodyParts - 1 : 3 * group;
    const int32_t last = group == 0 ? 0 : 3 * group + 2;
    const int32_t step = group == 0 ? -1 : 1;

    const BodyBoxes mine(self, std::min(first, last), std::max(first, last));
    const BodyBoxes theirs(opponent, 0, kBodyParts - 1);
    const bool exact = Exact(Union(mine.all, theirs.all));
    if (exact && !Meet(mine.all, theirs.all))
        return false;  // the usual case: out of each other's reach

    for (int32_t i = first;; i += step) {
        const Outline& outline = self.m_segments[i].m_world;
        const bool hits = exact
            ? PrunedSegmentHitsBody(outline, mine.segment[i], opponent, theirs, hitCode)
            : PlainSegmentHitsBody(outline, opponent, hitCode);
        if (hits) {
            contact = true;
            if (hitCode >= BP_TRUNK && hitCode <= BP_HEAD)
                return true;
        }
        if (i == last)
            break;
    }
    return contact;
}
