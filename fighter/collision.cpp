// Contact between a fighter's moving body group and the opponent: outline edges crossing.
//
// Two edges that cross share a point, so the boxes of the outlines they belong to meet.
// Pairs of segments whose boxes do not meet are skipped before any edge is compared; the
// pairs whose boxes meet have all 36 edge pairs compared at once (outline_cross.h), each
// outline's lines kept with it until its points change. Boxes are compared inclusively: edges that
// merely touch can count as crossing. The boxes come with the world outlines (the geometry pass
// moves them along with the points, any other writer recomputes them), so they are never older than
// the outlines. The order of the search is the plain one, so the same segment is reported.
//
// This holds only while the side-of-line products cannot wrap around in 32 bits; outlines
// spread farther apart than that (never in a bout) take the plain search instead.
#include "fighter/collision.h"

// The wide vectors of the edge crossing test live only inside inlined functions, so GCC's
// note that they pass differently with and without AVX concerns no call that is made.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "fighter/fighter.h"
#include "fighter/move_kind.h"
#include "fighter/multi_isa.h"
#include "fighter/outline_bounds.h"
#include "fighter/outline_cross.h"

#include <algorithm>
#include <bit>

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

// The search below is inlined into each instruction-set build of CollideGroup.
#define BRAWLINO_INLINE [[gnu::always_inline]] inline

/// The outline's edge lines, made when they were not kept.
BRAWLINO_INLINE const outline_cross::Lines& LinesOf(const WorldOutline& outline)
{
    if (!outline.HasLines())
        outline_cross::MakeLines(outline.points(), outline.LinesToMake());
    return outline.Lines();
}

/// The box around one fighter's segments first..last.
BRAWLINO_INLINE BoxLanes BoxOfSegments(const CFighter& fighter, int32_t first, int32_t last)
{
    BoxLanes all = fighter.m_segments[first].m_world.Box();
    for (int32_t j = first + 1; j <= last; ++j)
        all = Union(all, fighter.m_segments[j].m_world.Box());
    return all;
}

/// The boxes around each of the opponent's body groups and around the whole body: an own
/// segment is compared with a group's three segments only when it meets the group.
struct OpponentBoxes {
    std::array<BoxLanes, kBodyGroups> group;
    BoxLanes all;
    BRAWLINO_INLINE explicit OpponentBoxes(const CFighter& opponent)
    {
        for (int32_t g = 0; g < kBodyGroups; ++g)
            group[static_cast<size_t>(g)] = BoxOfSegments(opponent, 3 * g, 3 * g + 2);
        all = group[0];
        for (size_t g = 1; g < kBodyGroups; ++g)
            all = Union(all, group[g]);
    }
};

/// The plain search for one own segment, all boxes within the exact spread: opponent
/// segments whose boxes miss its box are skipped, the rest compared lowest first.
BRAWLINO_INLINE bool PrunedSegmentHitsBody(const WorldOutline& mine, const CFighter& opponent,
                                           OpponentBoxes& theirs, int32_t& hitCode)
{
    const BoxLanes box = mine.Box();
    if (!Meet(box, theirs.all))
        return false;
    for (int32_t g = 0; g < kBodyGroups; ++g) {
        if (!Meet(box, theirs.group[static_cast<size_t>(g)]))
            continue;
        for (int32_t j = 3 * g; j < 3 * g + 3; ++j) {
            const WorldOutline& outline = opponent.m_segments[j].m_world;
            if (!Meet(box, outline.Box()))
                continue;
            if (outline_cross::Cross(LinesOf(mine), LinesOf(outline))) {
                hitCode = j;
                return true;
            }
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
    return SideOfLine(p1, p2, p3) * SideOfLine(p1, p2, p4) <= 0 &&
           SideOfLine(p3, p4, p1) * SideOfLine(p3, p4, p2) <= 0;
}

bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                     int32_t& hitCode)
{
    // Lowest opponent segment first, so trunk, neck and head win over any limb.
    const WorldOutline& mine = self.m_segments[segment].m_world;
    OpponentBoxes theirs(opponent);
    // Wrapped products can make edges far apart "cross": no skipping then.
    if (!Exact(Union(mine.Box(), theirs.all)))
        return PlainSegmentHitsBody(mine, opponent, hitCode);
    return PrunedSegmentHitsBody(mine, opponent, theirs, hitCode);
}

// The box tests are shorter with SSE4.1's minima, maxima and tests for zero.
BRAWLINO_MULTI_ISA bool CollideGroup(const CFighter& self, const CFighter& opponent, int32_t part,
                                     int32_t& hitCode)
{
    hitCode = -1;
    bool contact = false;
    const int32_t group = part / 3;
    // A body move tests all fifteen, feet first; a limb move its own three in order.
    const int32_t first = group == 0 ? kBodyParts - 1 : 3 * group;
    const int32_t last = group == 0 ? 0 : 3 * group + 2;
    const int32_t step = group == 0 ? -1 : 1;

    const BoxLanes mineAll = BoxOfSegments(self, std::min(first, last), std::max(first, last));
    OpponentBoxes theirs(opponent);
    const bool exact = Exact(Union(mineAll, theirs.all));
    if (exact && !Meet(mineAll, theirs.all))
        return false;  // the usual case: out of each other's reach

    for (int32_t i = first;; i += step) {
        const WorldOutline& outline = self.m_segments[i].m_world;
        const bool hits = exact ? PrunedSegmentHitsBody(outline, opponent, theirs, hitCode)
                                : PlainSegmentHitsBody(outline, opponent, hitCode);
        if (hits) {
            contact = true;
            if (IsScoringHit(hitCode))
                return true;
        }
        if (i == last)
            break;
    }
    return contact;
}
