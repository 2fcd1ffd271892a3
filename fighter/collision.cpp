// Contact between a fighter's moving body group and the opponent: outline edges crossing.
//
// Two edges that cross share a point, so the boxes of the outlines they belong to meet. Each
// own segment's box is compared with the boxes of all fifteen opponent segments at once; the
// pairs whose boxes meet are asked first what they showed last time (ContactMemory): the edge
// pair that crossed, checked alone, or a line that kept them apart, checked against the twelve
// points. A step moves the outlines by a pixel or two, so that answers nine pairs in ten; the
// rest have all 36 edge pairs compared at once (outline_cross.h), each outline's lines kept
// with it until its points change. Boxes are compared inclusively: edges that merely touch can
// count as crossing. The boxes come with the world outlines (the geometry pass moves them
// along with the points, any other writer recomputes them), so they are never older than the
// outlines. The order of the search is the plain one, so the same segment is reported.
//
// This holds only while the side-of-line products cannot wrap around in 32 bits; outlines
// spread farther apart than that (never in a bout) take the plain search instead, which
// neither reads nor writes the memory.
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

using outline_cross::Int8;
using outline_cross::UInt8;

// The helpers below are functions, not lambdas: a lambda the compiler leaves out of line is
// built for the baseline instruction set, not for the build of CollideGroup that calls it, and
// takes 32-byte vectors differently from it.

/// Lane k of the box in all eight lanes, straight from memory.
BRAWLINO_INLINE UInt8 Broadcast(const BoxLanes& box, int k)
{
    const auto v = static_cast<uint32_t>(box[k]);
    return UInt8{v, v, v, v, v, v, v, v};
}

/// a + b, wrapping.
BRAWLINO_INLINE Int8 Gap(UInt8 a, Int8 b)
{
    return __builtin_bit_cast(Int8, a + __builtin_bit_cast(UInt8, b));
}

BRAWLINO_INLINE Int8 Max8(Int8 a, Int8 b)
{
    return a > b ? a : b;
}

/// The opponent's segment boxes lane by lane, segments 0..7 and 8..15 (15 repeats 14), with
/// the box around them all: one own box is compared with all fifteen at once.
struct OpponentBoxes {
    std::array<Int8, 2> left;
    std::array<Int8, 2> top;
    std::array<Int8, 2> negRight;
    std::array<Int8, 2> negBottom;
    BoxLanes all;

    BRAWLINO_INLINE explicit OpponentBoxes(const CFighter& opponent)
        : all(BoxOfSegments(opponent, 0, kBodyParts - 1))
    {}

    /// The columns, once the opponent is known to be within reach.
    BRAWLINO_INLINE void Fill(const CFighter& opponent)
    {
        const auto& segments = opponent.m_segments;
        for (size_t h = 0; h < 2; ++h) {
            const auto j = static_cast<int32_t>(8 * h);
            // Boxes q and q + 4 side by side: transposing within each half leaves 0..7 in order.
            std::array<Int8, 4> rows;
            for (int32_t q = 0; q < 4; ++q)
                rows[static_cast<size_t>(q)] = __builtin_shufflevector(
                    segments[j + q].m_world.Box(),
                    segments[std::min(j + q + 4, kBodyParts - 1)].m_world.Box(), 0, 1, 2, 3, 4, 5,
                    6, 7);
            const Int8 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 8, 1, 9, 4, 12, 5, 13);
            const Int8 t1 = __builtin_shufflevector(rows[0], rows[1], 2, 10, 3, 11, 6, 14, 7, 15);
            const Int8 t2 = __builtin_shufflevector(rows[2], rows[3], 0, 8, 1, 9, 4, 12, 5, 13);
            const Int8 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 10, 3, 11, 6, 14, 7, 15);
            left[h] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
            top[h] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
            negRight[h] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
            negBottom[h] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
        }
    }

    /// The opponent segments whose boxes meet `box` (bit j for segment j), as Meet decides.
    BRAWLINO_INLINE uint32_t Meeting(const BoxLanes& box) const
    {
        const UInt8 l = Broadcast(box, 0);
        const UInt8 t = Broadcast(box, 1);
        const UInt8 nr = Broadcast(box, 2);
        const UInt8 nb = Broadcast(box, 3);
        uint32_t apart = 0;
        for (size_t h = 0; h < 2; ++h) {
            // Some gap above zero: the boxes miss.
            const Int8 widest = Max8(Max8(Gap(l, negRight[h]), Gap(t, negBottom[h])),
                                     Max8(Gap(nr, left[h]), Gap(nb, top[h])));
            apart |= outline_cross::LaneBits(widest > 0) << (8 * h);
        }
        return ~apart & ((1u << kBodyParts) - 1);
    }
};

/// Whether the edge pair that the pair's memory names still crosses.
BRAWLINO_INLINE bool CrossingHolds(const WorldOutline& mine, const WorldOutline& theirs,
                                   uint8_t crossing)
{
    return crossing != 0 &&
           outline_cross::EdgePairCrosses(mine.points(), theirs.points(), crossing);
}

/// Whether what the pair's memory says keeps the outlines apart still holds.
BRAWLINO_INLINE bool StillApart(const WorldOutline& mine, const outline_cross::PointRows& mineRows,
                                const WorldOutline& theirs, uint8_t apart)
{
    using namespace outline_cross;
    if (apart == 0)
        return false;
    const bool theirsOwn = (apart & ContactMemory::kTheirs) != 0;
    if ((apart & ContactMemory::kEnclosed) != 0) {
        return theirsOwn ? NeverStraddled(LinesOf(theirs), LinesOf(mine))
                         : NeverStraddled(LinesOf(mine), LinesOf(theirs));
    }
    // One check whoever owns the line: the owner is chosen, not branched on.
    const PointRows theirsRows = RowsOf(theirs.points());
    return Apart(theirsOwn ? theirs.points() : mine.points(), theirsOwn ? theirsRows : mineRows,
                 theirsOwn ? mineRows : theirsRows, apart);
}

/// Whether two outlines whose boxes meet have crossing edges: from what the pair showed last
/// time where that still holds, else from all 36 edge pairs, remembering what they showed.
BRAWLINO_INLINE bool PairCrosses(const WorldOutline& mine, const outline_cross::PointRows& mineRows,
                                 const WorldOutline& theirs, ContactMemory::Pair& memo)
{
    using namespace outline_cross;
    const uint8_t crossing = memo.crossing;
    const uint8_t apart = memo.apart;
    if (memo.crossedLast) {
        if (CrossingHolds(mine, theirs, crossing))
            return true;
        if (StillApart(mine, mineRows, theirs, apart)) {
            memo.crossedLast = false;
            return false;
        }
    } else {
        if (StillApart(mine, mineRows, theirs, apart))
            return false;
        if (CrossingHolds(mine, theirs, crossing)) {
            memo.crossedLast = true;
            return true;
        }
    }
    const Lines& mineLines = LinesOf(mine);
    const Lines& theirsLines = LinesOf(theirs);
    const int pair = CrossingPair(mineLines, theirsLines);
    memo.crossedLast = pair >= 0;
    if (pair >= 0) {
        memo.crossing = static_cast<uint8_t>(ContactMemory::kKnown | pair);
        return true;
    }
    if (memo.skipLooks != 0) {
        --memo.skipLooks;
        return false;
    }
    memo.apart = LineApart(mine.points(), mineLines, theirs.points(), theirsLines);
    if (memo.apart == 0)
        memo.skipLooks = ContactMemory::kLooksSkipped;
    return false;
}

/// The plain search for one own segment, all boxes within the exact spread: opponent
/// segments whose boxes miss its box are skipped, the rest compared lowest first.
BRAWLINO_INLINE bool PrunedSegmentHitsBody(const CFighter& self, int32_t segment,
                                           const CFighter& opponent, const OpponentBoxes& theirs,
                                           int32_t& hitCode)
{
    const WorldOutline& mine = self.m_segments[segment].m_world;
    // Most own segments of a body move are out of the opponent's reach: one box says so.
    if (!Meet(mine.Box(), theirs.all))
        return false;
    std::array<ContactMemory::Pair, kBodyParts>& memory =
        self.m_contacts.pairs[static_cast<size_t>(segment)];
    // Read once: the memory's byte writes would otherwise have the points read again.
    const outline_cross::PointRows mineRows = outline_cross::RowsOf(mine.points());
    for (uint32_t meeting = theirs.Meeting(mine.Box()); meeting != 0; meeting &= meeting - 1) {
        const int32_t j = std::countr_zero(meeting);
        if (PairCrosses(mine, mineRows, opponent.m_segments[j].m_world,
                        memory[static_cast<size_t>(j)])) {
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
    theirs.Fill(opponent);
    return PrunedSegmentHitsBody(self, segment, opponent, theirs, hitCode);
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

    CollisionMemo::Ask ask(self.m_memo, group, contact, hitCode);
    // The pose expected next is compared before any box is made: it is nearly always the one.
    if (ask.Awake() && ask.RecallExpected(self.m_segments.data(), opponent.m_segments.data()))
        return contact;

    const BoxLanes mineAll = BoxOfSegments(self, std::min(first, last), std::max(first, last));
    OpponentBoxes theirs(opponent);
    const bool exact = Exact(Union(mineAll, theirs.all));
    if (exact && !Meet(mineAll, theirs.all))
        return false;  // the usual case: out of each other's reach
    // Filled outside the exact spread too, where nothing reads it: the memo's paths below hide
    // from the compiler that only an exact test reads the columns.
    theirs.Fill(opponent);
    // A repeat of a pose met before is answered from the memo; any other test's answer is
    // remembered when it returns.
    if (exact && ask.Asking() &&
        ask.Recall(self.m_segments.data(), opponent.m_segments.data(), theirs.Meeting(mineAll)))
        return contact;

    for (int32_t i = first;; i += step) {
        const bool hits = exact
                              ? PrunedSegmentHitsBody(self, i, opponent, theirs, hitCode)
                              : PlainSegmentHitsBody(self.m_segments[i].m_world, opponent, hitCode);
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
