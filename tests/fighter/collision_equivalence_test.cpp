// The pruned collision test against the plain one (every edge against every edge): the same
// contact, the same hit code and the same segment, over many random and adversarial poses.
#include "fighter/collision.h"
#include "fighter/fighter.h"
#include "fighter/move.h"
#include "reference_collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kUntouched = 77;

/// What the comparisons met, so each generator can show that it reached its cases.
struct Tally {
    int poses = 0;
    int groupContacts = 0;
    int scoringContacts = 0;
    int limbOnlyContacts = 0;
    int segmentContacts = 0;
    int segmentMisses = 0;
};

std::string Describe(const CFighter& f)
{
    std::ostringstream out;
    out << "hips " << f.m_x << "," << f.m_y << " outlines";
    for (const CBodySegment& s : f.m_segments) {
        out << " [";
        for (const Point& p : s.m_world)
            out << p.x << "," << p.y << " ";
        out << "]";
    }
    return out.str();
}

/// Every part's group test and every segment's test, one way round; false on a mismatch.
::testing::AssertionResult SameOneWay(const CFighter& self, const CFighter& opponent, Tally& tally)
{
    for (int32_t part = 0; part < kBodyParts; ++part) {
        int32_t fast = kUntouched;
        int32_t plain = kUntouched;
        const bool fastContact = CollideGroup(self, opponent, part, fast);
        const bool plainContact = reference::CollideGroup(self, opponent, part, plain);
        if (fastContact != plainContact || fast != plain) {
            return ::testing::AssertionFailure()
                   << "CollideGroup part " << part << ": " << fastContact << "/" << fast
                   << " instead of " << plainContact << "/" << plain;
        }
        if (plainContact) {
            ++tally.groupContacts;
            ++(plain <= BP_HEAD ? tally.scoringContacts : tally.limbOnlyContacts);
        }
    }
    for (int32_t segment = 0; segment < kBodyParts; ++segment) {
        int32_t fast = kUntouched;
        int32_t plain = kUntouched;
        const bool fastContact = SegmentHitsBody(self, opponent, segment, fast);
        const bool plainContact = reference::SegmentHitsBody(self, opponent, segment, plain);
        if (fastContact != plainContact || fast != plain) {
            return ::testing::AssertionFailure()
                   << "SegmentHitsBody segment " << segment << ": " << fastContact << "/" << fast
                   << " instead of " << plainContact << "/" << plain;
        }
        ++(plainContact ? tally.segmentContacts : tally.segmentMisses);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Same(const CFighter& a, const CFighter& b, Tally& tally)
{
    ++tally.poses;
    for (const auto& [self, opponent] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        ::testing::AssertionResult r = SameOneWay(*self, *opponent, tally);
        if (!r)
            return r << "\nself " << Describe(*self) << "\nopponent " << Describe(*opponent);
    }
    return ::testing::AssertionSuccess();
}

/// Player 1 facing right and player 2 facing left, as in every bout.
struct Pair {
    CFighter a;
    CFighter b;
    Pair() { b.Mirror(); }
};

int32_t Uniform(std::mt19937& rng, int32_t low, int32_t high)
{
    return std::uniform_int_distribution<int32_t>(low, high)(rng);
}

/// Any angle a drag could leave (within limits), any a damaged state might hold, or extreme.
void RandomPose(std::mt19937& rng, CFighter& f)
{
    const uint32_t style = rng() % 4;
    for (CBodySegment& s : f.m_segments) {
        switch (style) {
        case 0:
            s.m_angle = Uniform(rng, std::min(s.m_minAngle, s.m_maxAngle),
                                std::max(s.m_minAngle, s.m_maxAngle));
            break;
        case 1:
            s.m_angle = Uniform(rng, -360, 360);
            break;
        case 2:
            s.m_angle = Uniform(rng, -2000, 2000);
            break;
        default:
            s.m_angle = Uniform(rng, -500000000, 500000000);
            break;
        }
    }
}

TEST(CollisionEquivalence, RandomBodiesAnywhereInTheArena)
{
    std::mt19937 rng(2026);
    Tally tally;
    for (int i = 0; i < 1000; ++i) {
        Pair p;
        RandomPose(rng, p.a);
        RandomPose(rng, p.b);
        p.a.m_x = Uniform(rng, 0, 600);
        p.a.m_y = Uniform(rng, 0, 600);
        p.b.m_x = Uniform(rng, 0, 600);
        p.b.m_y = Uniform(rng, 0, 600);
        p.a.UpdateWorldPolygons();
        p.b.UpdateWorldPolygons();
        ASSERT_TRUE(Same(p.a, p.b, tally)) << "pose " << i;
    }
    EXPECT_GT(tally.scoringContacts, 100);
    EXPECT_GT(tally.limbOnlyContacts, 100);
    EXPECT_GT(tally.segmentMisses, 1000);
}

TEST(CollisionEquivalence, BodiesCloseTogetherFromApartToOverlapping)
{
    std::mt19937 rng(17);
    Tally tally;
    for (int i = 0; i < 1000; ++i) {
        Pair p;
        if (i % 3 != 0) {
            RandomPose(rng, p.a);
            RandomPose(rng, p.b);
        } else {
            p.a.ResetPosture();
            p.b.ResetPosture();
        }
        p.a.m_x = Uniform(rng, 50, 550);
        p.a.m_y = Uniform(rng, 150, 250);
        // From out of reach, through the first touch, to hips on top of each other.
        p.b.m_x = p.a.m_x + Uniform(rng, -10, 260);
        p.b.m_y = Uniform(rng, 150, 250);
        p.a.UpdateWorldPolygons();
        p.b.UpdateWorldPolygons();
        ASSERT_TRUE(Same(p.a, p.b, tally)) << "pose " << i;
    }
    EXPECT_GT(tally.scoringContacts, 100);
    EXPECT_GT(tally.limbOnlyContacts, 100);
}

TEST(CollisionEquivalence, FirstTouchAsTheFightersWalkTogether)
{
    // Every hip distance in single pixels, so each first touch is met exactly.
    Tally tally;
    for (int32_t kind = 0; kind < 2; ++kind) {
        for (int32_t dx = 0; dx <= 260; ++dx) {
            Pair p;
            p.a.ResetPosture();
            p.b.ResetPosture();
            if (kind == 1) {
                for (int32_t part : {BP_FRONT_UPPER_ARM, BP_FRONT_THIGH})
                    p.a.m_segments[part].m_angle = -90;
            }
            p.a.m_x = 150;
            p.b.m_x = 150 + dx;
            p.a.m_y = p.b.m_y = 150;
            p.a.UpdateWorldPolygons();
            p.b.UpdateWorldPolygons();
            ASSERT_TRUE(Same(p.a, p.b, tally)) << "distance " << dx;
        }
    }
    EXPECT_GT(tally.groupContacts, 100);
}

TEST(CollisionEquivalence, WhatEarlierTestsFoundNeverChangesAnAnswer)
{
    // The same two fighters through thousands of small steps, so that each pair's memory of
    // the test before mostly still holds and sometimes no longer does: arms and legs turning
    // by a degree or two, hips moving by a pixel, now and then a jump to another pose or an
    // outline written straight in, and copies that start without any memory.
    std::mt19937 rng(28);
    Tally tally;
    Pair p;
    p.a.ResetPosture();
    p.b.ResetPosture();
    p.a.m_x = 200;
    p.b.m_x = 260;
    p.a.m_y = p.b.m_y = 150;
    for (int i = 0; i < 1500; ++i) {
        CFighter& f = rng() % 2 == 0 ? p.a : p.b;
        const auto what = static_cast<uint32_t>(rng() % 100);
        if (what < 70) {
            CBodySegment& s = f.m_segments[rng() % kBodyParts];
            s.m_angle += Uniform(rng, -2, 2);
        } else if (what < 90) {
            f.m_x = std::clamp(f.m_x + Uniform(rng, -1, 1), 150, 320);
            f.m_y = std::clamp(f.m_y + Uniform(rng, -1, 1), 140, 260);
        } else if (what < 96) {
            RandomPose(rng, f);
            for (CBodySegment& s : f.m_segments)
                s.m_angle = std::clamp(s.m_angle, -200, 200);
        } else {
            f.UpdateGeometry();
            WorldOutline::Points outline = f.m_segments[rng() % kBodyParts].m_world;
            for (Point& v : outline)
                v = {v.x + Uniform(rng, -3, 3), v.y + Uniform(rng, -3, 3)};
            f.m_segments[rng() % kBodyParts].m_world = outline;
            ASSERT_TRUE(Same(p.a, p.b, tally)) << "step " << i;
            continue;
        }
        p.a.UpdateGeometry();
        p.b.UpdateGeometry();
        ASSERT_TRUE(Same(p.a, p.b, tally)) << "step " << i;
        if (i % 500 == 0) {
            const CFighter copy = p.a;
            ASSERT_TRUE(Same(copy, p.b, tally)) << "copy at step " << i;
        }
    }
    EXPECT_GT(tally.scoringContacts, 500);
    EXPECT_GT(tally.limbOnlyContacts, 500);
    EXPECT_GT(tally.segmentMisses, 10000);
}

/// The plain answers of every part's group test, both ways round.
std::array<std::pair<bool, int32_t>, 2 * kBodyParts> PlainAnswers(const CFighter& a,
                                                                  const CFighter& b)
{
    std::array<std::pair<bool, int32_t>, 2 * kBodyParts> answers;
    for (int32_t part = 0; part < kBodyParts; ++part) {
        auto& [contact, hit] = answers[static_cast<size_t>(part)];
        contact = reference::CollideGroup(a, b, part, hit);
        auto& [contactBack, hitBack] = answers[static_cast<size_t>(kBodyParts + part)];
        contactBack = reference::CollideGroup(b, a, part, hitBack);
    }
    return answers;
}

TEST(CollisionEquivalence, PosesMetBeforeAnswerOnlyForTheirOwnOutlines)
{
    // Two fighters loop through a few poses each, as looping programs do, so that every test
    // meets a pose tested before; between the rounds one opponent segment is moved by a
    // pixel, or a segment out of reach is written in over the other's limb, which the answer
    // of the pose as it was must not cover.
    std::mt19937 rng(9);
    Tally tally;
    int changedAnswers = 0;
    Pair p;
    p.a.m_x = 200;
    p.b.m_x = 250;
    p.a.m_y = p.b.m_y = 150;
    constexpr int kPoses = 6;
    std::array<std::array<int32_t, kBodyParts>, 2 * kPoses> poses;
    for (auto& pose : poses) {
        for (size_t i = 0; i < pose.size(); ++i) {
            const CBodySegment& s = p.a.m_segments[i];
            pose[i] = Uniform(rng, std::min(s.m_minAngle, s.m_maxAngle),
                              std::max(s.m_minAngle, s.m_maxAngle));
        }
    }
    const auto place = [&p, &poses](int k) {
        for (int32_t i = 0; i < kBodyParts; ++i) {
            p.a.m_segments[i].m_angle = poses[static_cast<size_t>(k)][i];
            p.b.m_segments[i].m_angle = -poses[static_cast<size_t>(kPoses + k)][i];
        }
        p.a.UpdateGeometry();
        p.b.UpdateGeometry();
    };
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < kPoses; ++k) {
            place(k);
            ASSERT_TRUE(Same(p.a, p.b, tally)) << "round " << round << " pose " << k;
            const auto before = PlainAnswers(p.a, p.b);
            CFighter& moved = rng() % 2 == 0 ? p.a : p.b;
            const CFighter& other = &moved == &p.a ? p.b : p.a;
            const auto j = static_cast<int32_t>(rng() % kBodyParts);
            WorldOutline::Points outline = moved.m_segments[j].m_world;
            if (round % 2 == 0) {
                const Point by{Uniform(rng, -1, 1), rng() % 2 == 0 ? -1 : 1};
                for (Point& v : outline)
                    v = {v.x + by.x, v.y + by.y};
            } else {
                outline = other.m_segments[rng() % kBodyParts].m_world;
                outline[rng() % outline.size()].x += 1;
            }
            moved.m_segments[j].m_world = outline;
            ASSERT_TRUE(Same(p.a, p.b, tally)) << "round " << round << " pose " << k << " moved";
            changedAnswers += PlainAnswers(p.a, p.b) != before ? 1 : 0;
            moved.UpdateWorldPolygons();
            ASSERT_TRUE(Same(p.a, p.b, tally)) << "round " << round << " pose " << k << " back";
        }
    }
    EXPECT_GT(tally.scoringContacts, 500);
    EXPECT_GT(tally.limbOnlyContacts, 500);
    EXPECT_GT(changedAnswers, 40);
}

/// Outlines written straight into the world points on a tiny grid: shared corners, edges on
/// one line, edges meeting end to end, boxes that share only a side, outlines inside others
/// and outlines shrunk to a point are all frequent there.
void GridOutlines(std::mt19937& rng, CFighter& f, int32_t size, int32_t spread)
{
    for (CBodySegment& s : f.m_segments) {
        const Point base{Uniform(rng, 0, spread), Uniform(rng, 0, spread)};
        const uint32_t shape = rng() % 8;
        WorldOutline::Points outline;
        for (Point& v : outline) {
            if (shape == 0)
                v = base;  // a point
            else if (shape == 1)
                v = {base.x + Uniform(rng, 0, size), base.y};  // a flat line
            else
                v = {base.x + Uniform(rng, 0, size), base.y + Uniform(rng, 0, size)};
        }
        s.m_world = outline;
    }
}

TEST(CollisionEquivalence, OutlinesOnATinyGridTouchingAndCollinear)
{
    std::mt19937 rng(5);
    Tally tally;
    for (int i = 0; i < 2000; ++i) {
        CFighter a;
        CFighter b;
        const int32_t size = Uniform(rng, 1, 6);
        const int32_t spread = Uniform(rng, 0, 60);
        GridOutlines(rng, a, size, spread);
        GridOutlines(rng, b, size, spread);
        ASSERT_TRUE(Same(a, b, tally)) << "case " << i;
    }
    EXPECT_GT(tally.limbOnlyContacts, 100);
    EXPECT_GT(tally.segmentMisses, 1000);
}

TEST(CollisionEquivalence, OutlinesCopiedAndShiftedByOnePixel)
{
    // The opponent wears self's outlines, moved by at most one pixel: edges on one line,
    // shared corners and boxes sharing only a side, in real segment shapes.
    std::mt19937 rng(3);
    Tally tally;
    for (int i = 0; i < 1000; ++i) {
        Pair p;
        RandomPose(rng, p.a);
        p.a.m_x = Uniform(rng, 50, 550);
        p.a.m_y = Uniform(rng, 150, 250);
        p.a.UpdateWorldPolygons();
        const Point shift{Uniform(rng, -1, 1), Uniform(rng, -1, 1)};
        for (int32_t j = 0; j < kBodyParts; ++j) {
            const int32_t from = rng() % 2 == 0 ? j : Uniform(rng, 0, kBodyParts - 1);
            WorldOutline::Points outline;
            for (int32_t k = 0; k < CBodySegment::kVertices; ++k) {
                const Point v = p.a.m_segments[from].m_world[k];
                outline[k] = {v.x + shift.x, v.y + shift.y};
            }
            p.b.m_segments[j].m_world = outline;
        }
        ASSERT_TRUE(Same(p.a, p.b, tally)) << "case " << i;
    }
    EXPECT_GT(tally.groupContacts, 100);
}

/// Every segment's outline written straight into the world points, x and y of each point
/// from `coordinate`.
template <typename Coordinate>
void ScatteredOutlines(CFighter& f, Coordinate coordinate)
{
    for (CBodySegment& s : f.m_segments) {
        WorldOutline::Points outline;
        for (Point& v : outline)
            v = {coordinate(), coordinate()};
        s.m_world = outline;
    }
}

TEST(CollisionEquivalence, FarFlungOutlinesWhoseProductsWrap)
{
    // Beyond a spread of 46,340 pixels the side-of-line products wrap in 32 bits and edges
    // far apart can "cross"; the result must still be the plain one.
    std::mt19937 rng(9);
    Tally tally;
    const int32_t limits[] = {46000, 46340, 46341, 70000, 2000000000};
    for (int i = 0; i < 2500; ++i) {
        CFighter a;
        CFighter b;
        const int32_t limit = limits[i % 5];
        const auto coordinate = [&] { return Uniform(rng, -limit / 2, limit / 2); };
        ScatteredOutlines(a, coordinate);
        ScatteredOutlines(b, coordinate);
        ASSERT_TRUE(Same(a, b, tally)) << "case " << i;
    }
    EXPECT_GT(tally.groupContacts, 100);
}

TEST(CollisionEquivalence, OutlinesAtTheEndsOfTheCoordinateRange)
{
    // Boxes keep the right and bottom edges negated: an edge at -2^31 must not wrap into
    // a box that looks small and lets far-flung outlines be pruned.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t values[] = {kMin, kMin + 1, -1, 0, 1, 2, kMax - 1, kMax};
    std::mt19937 rng(17);
    Tally tally;
    for (int i = 0; i < 3000; ++i) {
        CFighter a;
        CFighter b;
        const auto coordinate = [&] { return values[rng() % 8]; };
        ScatteredOutlines(a, coordinate);
        ScatteredOutlines(b, coordinate);
        ASSERT_TRUE(Same(a, b, tally)) << "case " << i;
    }
    EXPECT_GT(tally.groupContacts, 100);
}

/// A lone pointed hexagon; every other segment parked far away.
void Park(CFighter& f, int32_t y)
{
    for (int32_t i = 0; i < kBodyParts; ++i) {
        const Point c{1000 + 100 * i, y};
        f.m_segments[i].m_world = {{{c.x, c.y - 5},
                                    {c.x + 3, c.y - 3},
                                    {c.x + 3, c.y + 3},
                                    {c.x, c.y + 5},
                                    {c.x - 3, c.y + 3},
                                    {c.x - 3, c.y - 3}}};
    }
}

struct TouchCase {
    const char* name;
    std::array<Point, 6> mine;
    std::array<Point, 6> theirs;
    bool contact;
};

TEST(CollisionEquivalence, BoxesThatOnlyShareASideAreStillTested)
{
    // The opponent's segment ends on the line x = 10; self's begins there. Whether a touch
    // counts depends on which way round the opponent's outline runs.
    const std::array<Point, 6> wall{{{0, 10}, {0, 20}, {10, 20}, {10, 10}, {10, 0}, {0, 0}}};
    const std::array<Point, 6> wallOtherWay{
        {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {0, 20}, {0, 10}}};
    const std::array<Point, 6> arrow{{{10, 10}, {15, 5}, {20, 5}, {25, 10}, {20, 15}, {15, 15}}};
    const TouchCase cases[] = {
        {"corner on the middle of a side", arrow, wall, true},
        {"corner on the middle of a side, other way round", arrow, wallOtherWay, false},
        {"corner on a corner",
         {{{10, 20}, {15, 25}, {20, 25}, {25, 30}, {20, 30}, {15, 30}}},
         wall,
         true},
        {"side along a side",
         {{{10, 5}, {15, 5}, {15, 15}, {10, 15}, {10, 12}, {10, 8}}},
         wall,
         true},
        {"one pixel apart",
         {{{11, 10}, {15, 5}, {20, 5}, {25, 10}, {20, 15}, {15, 15}}},
         wall,
         false},
    };
    for (const TouchCase& c : cases) {
        for (int32_t theirsIndex : {0, 2, 7, 14}) {
            CFighter self;
            CFighter opponent;
            Park(self, 500);
            Park(opponent, 900);
            self.m_segments[BP_FRONT_HAND].m_world = c.mine;
            opponent.m_segments[theirsIndex].m_world = c.theirs;
            int32_t plain = kUntouched;
            ASSERT_EQ(reference::SegmentHitsBody(self, opponent, BP_FRONT_HAND, plain), c.contact)
                << c.name << ": the case must show what it says";
            Tally tally;
            EXPECT_TRUE(Same(self, opponent, tally)) << c.name;
        }
    }
}

}  // namespace
