// Edge crossing, the side-of-line rule and the order in which a moving group is tested.
#include "fighter/collision.h"
#include "fighter/fighter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

struct SideCase {
    const char* name;
    Point a, b, c;
    int32_t side;
};

TEST(SideOfLine, PointOnTheLineCountsAsNegative)
{
    const SideCase cases[] = {
        {"below the line (y down)", {0, 0}, {10, 0}, {5, 5}, 1},
        {"above the line", {0, 0}, {10, 0}, {5, -5}, -1},
        {"on the line", {0, 0}, {10, 0}, {5, 0}, -1},
        {"beyond the end, on the line", {0, 0}, {10, 0}, {20, 0}, -1},
        {"degenerate line", {3, 3}, {3, 3}, {7, 9}, -1},
        {"reversed line flips the side", {10, 0}, {0, 0}, {5, -5}, 1},
        // The products wrap in 32 bits: 50000 * 50000 turns negative.
        {"products in 32 bits", {0, 0}, {50000, 0}, {0, 50000}, -1},
    };
    for (const SideCase& c : cases)
        EXPECT_EQ(SideOfLine(c.a, c.b, c.c), c.side) << c.name;
}

struct CrossCase {
    const char* name;
    Point p1, p2, p3, p4;
    bool crosses;
};

TEST(EdgesCross, CrossingTouchingCollinearAndParallel)
{
    const CrossCase cases[] = {
        {"proper crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"disjoint", {0, 0}, {10, 0}, {20, -5}, {20, 5}, false},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
        {"identical", {0, 0}, {10, 0}, {0, 0}, {10, 0}, false},
        // Touching depends on which side the rest lies: the point on a line counts as -1, so
        // it crosses only when the other end lies on the +1 side.
        {"shared end, other end on + side", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
        {"shared end, other end on - side", {0, 0}, {10, 0}, {10, 0}, {10, -10}, false},
        {"T-junction from the + side", {0, 0}, {10, 0}, {5, 0}, {5, 10}, true},
        {"T-junction from the - side", {0, 0}, {10, 0}, {5, 0}, {5, -10}, false},
        {"stem short of the bar", {0, 0}, {10, 0}, {5, 1}, {5, 10}, false},
    };
    for (const CrossCase& c : cases) {
        EXPECT_EQ(EdgesCross(c.p1, c.p2, c.p3, c.p4), c.crosses) << c.name;
    }
}

/// A small pointed hexagon centred on c, shaped like a segment outline.
std::array<Point, 6> Hexagon(Point c)
{
    return {{{c.x, c.y - 5},
             {c.x + 3, c.y - 3},
             {c.x + 3, c.y + 3},
             {c.x, c.y + 5},
             {c.x - 3, c.y + 3},
             {c.x - 3, c.y - 3}}};
}

/// Two fighters whose world outlines are set by hand: every segment parked alone, far from
/// every other, so only the contacts a test arranges exist.
struct Parked {
    CFighter self;
    CFighter opponent;

    Parked()
    {
        for (int32_t i = 0; i < kBodyParts; ++i) {
            self.m_segments[i].m_world = Hexagon({100 * i, 1000});
            opponent.m_segments[i].m_world = Hexagon({100 * i, 2000});
        }
    }

    /// Moves self's segment `mine` onto the opponent's segment `theirs`, edges crossing.
    void Touch(int32_t mine, int32_t theirs)
    {
        const Point c = opponent.m_segments[theirs].m_world[0];
        self.m_segments[mine].m_world = Hexagon({c.x + 2, c.y + 5});
    }
};

TEST(SegmentHitsBody, ReportsLowestOpponentSegment)
{
    Parked f;
    CFighter& self = f.self;
    CFighter& opponent = f.opponent;
    int32_t hit = 77;
    EXPECT_FALSE(SegmentHitsBody(self, opponent, 4, hit));
    EXPECT_EQ(hit, 77) << "no contact leaves the code alone";

    // The opponent's rear forearm lies right next to its head; the forearm touches both.
    opponent.m_segments[7].m_world = Hexagon({204, 2000});
    f.Touch(4, 2);
    EXPECT_TRUE(SegmentHitsBody(self, opponent, 4, hit));
    EXPECT_EQ(hit, 2);
}

TEST(SegmentHitsBody, SegmentWhollyInsideIsNoContact)
{
    Parked f;
    CFighter& self = f.self;
    CFighter& opponent = f.opponent;
    // Self's hand sits inside the opponent's trunk without any edge crossing.
    opponent.m_segments[0].m_world = {
        {{0, 1900}, {-7, 1905}, {-7, 1995}, {0, 2000}, {7, 1995}, {7, 1905}}};
    self.m_segments[5].m_world = Hexagon({0, 1950});
    int32_t hit = -1;
    EXPECT_FALSE(SegmentHitsBody(self, opponent, 5, hit));
    EXPECT_FALSE(CollideGroup(self, opponent, 5, hit));
    EXPECT_EQ(hit, -1);
}

struct GroupCase {
    const char* name;
    int32_t part;
    std::initializer_list<std::pair<int32_t, int32_t>> touches;  // (own, opponent's)
    bool contact;
    int32_t hit;
};

TEST(CollideGroup, OrderOfOwnSegmentsDecidesTheCode)
{
    const GroupCase cases[] = {
        {"body, nothing touches", 1, {}, false, -1},
        // A body move tests 14 down to 0: the last limb contact found is own segment 3's.
        {"body, limbs only", 0, {{3, 9}, {12, 11}}, true, 9},
        // ... and it stops at the first trunk, neck or head contact, from 14 down.
        {"body stops at first scoring contact", 2, {{14, 4}, {5, 1}, {0, 0}}, true, 1},
        {"body, foot on head", 0, {{14, 2}}, true, 2},
        // A limb move tests its own three in order 3g, 3g+1, 3g+2.
        {"limb, limbs only", 4, {{3, 9}, {5, 12}}, true, 12},
        {"limb stops at scoring contact", 5, {{3, 1}, {5, 12}}, true, 1},
        {"limb, scoring contact after limb", 3, {{3, 12}, {4, 0}, {5, 13}}, true, 0},
        {"limb ignores other groups", 3, {{6, 0}, {0, 0}, {14, 2}}, false, -1},
        {"rear leg", 13, {{12, 7}, {14, 6}}, true, 6},
    };
    for (const GroupCase& c : cases) {
        Parked f;
        for (const auto& [mine, theirs] : c.touches)
            f.Touch(mine, theirs);
        int32_t hit = 99;
        EXPECT_EQ(CollideGroup(f.self, f.opponent, c.part, hit), c.contact) << c.name;
        EXPECT_EQ(hit, c.hit) << c.name;
    }
}

}  // namespace
