// The skeleton as built, mirroring and the geometry pass, pinned by the documented outlines.
#include "fighter/fighter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Outline = std::array<Point, 6>;

// Hips go in before the pass, because world outlines are built from the position and angles held
// when it runs. Returning by value is fine, since a copied fighter links to its own segments.
CFighter Player1()
{
    CFighter f;
    f.m_x = kPlayer1Hips.x;
    f.m_y = kPlayer1Hips.y;
    f.UpdateWorldPolygons();
    return f;
}

CFighter Player2()
{
    CFighter f;
    f.Mirror();
    f.m_x = kPlayer2Hips.x;
    f.m_y = kPlayer2Hips.y;
    f.UpdateWorldPolygons();
    return f;
}

// Hands back a copy of the six points, so a result stays as it was when the fighter later moves.
Outline World(const CFighter& f, int part)
{
    return f.m_segments[part].m_world;
}

TEST(Skeleton, OddWidthsAndShortLengthsTruncate)
{
    const CFighter f;
    // Vertex 0 is the joint at the origin and vertex 3 the far end, here 100 pixels up since y
    // grows downward. The long sides stop 5 pixels short of both ends, which makes the tips
    // pointed; the neck and feet below have flat ends instead.
    EXPECT_EQ(f.m_segments[BP_TRUNK].m_local,
              (Outline{{{0, 0}, {-7, -5}, {-7, -95}, {0, -100}, {7, -95}, {7, -5}}}));
    EXPECT_EQ(f.m_segments[BP_NECK].m_local,
              (Outline{{{0, 0}, {-2, 0}, {-2, -6}, {0, -6}, {2, -6}, {2, 0}}}));
    for (int foot : {BP_FRONT_FOOT, BP_REAR_FOOT})
        EXPECT_EQ(f.m_segments[foot].m_local,
                  (Outline{{{0, 0}, {3, 0}, {3, 10}, {0, 10}, {-3, 10}, {-3, 0}}}));
    // Thighs are 6 pixels wide.
    EXPECT_EQ(f.m_segments[BP_FRONT_THIGH].m_local[1].x - f.m_segments[BP_FRONT_THIGH].m_local[4].x,
              6);
}

TEST(Skeleton, ConstructionStateAndLinks)
{
    const CFighter f;
    EXPECT_EQ(f.m_posture, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    // 1000 lies outside the segment indices 0 to 14, so a new fighter starts with no segment
    // selected.
    EXPECT_EQ(f.m_selectedPart, 1000);
    EXPECT_FALSE(f.m_moving);
    EXPECT_EQ(f.m_x, 0);
    EXPECT_EQ(f.m_y, 0);
    EXPECT_FALSE(f.FacesLeft());
    EXPECT_EQ(f.m_segments[BP_TRUNK].m_parent, nullptr);
    EXPECT_EQ(f.m_segments[BP_FRONT_FOOT].m_parent, &f.m_segments[BP_FRONT_SHIN]);
    for (int i = 0; i < kBodyParts; ++i)
        EXPECT_EQ(f.m_parts[i], &f.m_segments[i]);
}

TEST(Geometry, Player1AsBuilt)
{
    const CFighter f = Player1();
    // The trunk is unrotated, so each world point is the local one plus the hips: (-7, -95) +
    // (150, 150) = (143, 55).
    EXPECT_EQ(World(f, BP_TRUNK),
              (Outline{{{150, 150}, {143, 145}, {143, 55}, {150, 50}, {157, 55}, {157, 145}}}));
    // The head's joint follows from the chain: hips at 150, less 100 for the trunk and 6 for the
    // neck, gives y 44.
    EXPECT_EQ(World(f, BP_HEAD),
              (Outline{{{150, 44}, {144, 43}, {144, 25}, {150, 24}, {156, 25}, {156, 43}}}));
    EXPECT_EQ(World(f, BP_FRONT_HAND),
              (Outline{{{223, 79}, {222, 76}, {226, 74}, {228, 77}, {229, 80}, {224, 82}}}));
    EXPECT_EQ(World(f, BP_FRONT_FOOT)[3], (Point{177, 264}));
    // Together the feet span y 261..269: the front foot reaches up to 261, the rear to 262.
    EXPECT_EQ(World(f, BP_FRONT_FOOT),
              (Outline{{{167, 265}, {167, 262}, {177, 261}, {177, 264}, {177, 267}, {167, 268}}}));
    EXPECT_EQ(World(f, BP_REAR_FOOT),
              (Outline{{{133, 265}, {133, 262}, {143, 263}, {143, 266}, {143, 269}, {133, 268}}}));
}

TEST(Geometry, Player2Mirrored)
{
    const CFighter f = Player2();
    EXPECT_TRUE(f.FacesLeft());
    EXPECT_EQ(World(f, BP_TRUNK),
              (Outline{{{400, 150}, {407, 145}, {407, 55}, {400, 50}, {393, 55}, {393, 145}}}));
    // The hand's joint reflects exactly: 73 pixels ahead of the hips at 150 becomes 400 - 73 =
    // 327. Its side vertices trade places, though: vertex 1 here mirrors player 1's vertex 5,
    // (224, 82) becoming (326, 82), while the trunk above keeps its vertex order.
    EXPECT_EQ(World(f, BP_FRONT_HAND),
              (Outline{{{327, 79}, {326, 82}, {321, 80}, {322, 77}, {324, 74}, {328, 76}}}));
}

TEST(Geometry, ChildJointIsParentsAttachVertex)
{
    CFighter f = Player1();
    f.m_segments[BP_TRUNK].m_angle = 17;
    f.m_segments[BP_FRONT_UPPER_ARM].m_angle = -33;
    f.UpdateWorldPolygons();
    // Starts at 1 because the trunk is the root and has no parent to compare with.
    for (int i = 1; i < kBodyParts; ++i) {
        const CBodySegment& s = f.m_segments[i];
        EXPECT_EQ(s.m_world[0], s.m_parent->m_world[s.m_attachVertex]) << "part " << i;
    }
    // A single segment's pass computes its chain afresh, whatever the stored parents hold.
    CFighter g = f;
    // With every stored outline collapsed to (0, 0), a hand placed from its parent's stored vertex
    // would land at the origin and fail the comparison with f.
    for (CBodySegment& s : g.m_segments)
        s.m_world.Fill({});
    g.ComputeWorldPolygon(BP_FRONT_HAND);
    EXPECT_EQ(g.m_segments[BP_FRONT_HAND].m_world, f.m_segments[BP_FRONT_HAND].m_world);
}

TEST(Geometry, MirroringTwiceRestoresTheFighter)
{
    CFighter f;
    const CFighter built = f;
    f.Mirror();
    // The state after one mirroring is checked too, since a Mirror that did nothing would also
    // pass the round trip.
    EXPECT_EQ(f.m_segments[BP_FRONT_UPPER_ARM].m_angle, 25);
    EXPECT_EQ(f.m_segments[BP_FRONT_UPPER_ARM].m_maxAngle, 180);
    EXPECT_EQ(f.m_segments[BP_FRONT_UPPER_ARM].m_minAngle, -90);
    f.Mirror();
    for (int i = 0; i < kBodyParts; ++i) {
        EXPECT_EQ(f.m_segments[i].m_local, built.m_segments[i].m_local);
        EXPECT_EQ(f.m_segments[i].m_angle, built.m_segments[i].m_angle);
        EXPECT_EQ(f.m_segments[i].m_maxAngle, built.m_segments[i].m_maxAngle);
        EXPECT_EQ(f.m_segments[i].m_minAngle, built.m_segments[i].m_minAngle);
    }
}

TEST(Geometry, CopiesAreIndependent)
{
    CFighter a = Player1();
    CFighter b = a;
    b.m_segments[BP_TRUNK].m_angle = 40;
    b.UpdateWorldPolygons();
    // Parent pointers must lead into the copy's own array; otherwise b's neck would hang from a's
    // trunk. Assignment is checked separately below, m_parts included.
    EXPECT_EQ(b.m_segments[BP_NECK].m_parent, &b.m_segments[BP_TRUNK]);
    EXPECT_NE(b.m_segments[BP_HEAD].m_world, a.m_segments[BP_HEAD].m_world);
    a = b;
    EXPECT_EQ(a.m_segments[BP_NECK].m_parent, &a.m_segments[BP_TRUNK]);
    EXPECT_EQ(a.m_parts[3], &a.m_segments[3]);
}

TEST(Geometry, MakeRegionClosesTheOutline)
{
    const CFighter f = Player1();
    const auto region = f.m_segments[BP_HEAD].MakeRegion();
    EXPECT_EQ(region.front(), region.back());
    // Outline vertices keep their indices in the region, with the closing point repeated at the
    // end.
    EXPECT_EQ(region[3], World(f, BP_HEAD)[3]);
}

// p is turned about c by angle degrees, then shifted by (ox, oy): at angle 0, (5, 5) with offset
// (10, -20) gives (15, -15) whatever c is.
struct RotateCase {
    Point p;
    Point c;
    int angle;
    int ox;
    int oy;
    Point expected;
};

TEST(RotatePoint, RoundsHalvesTowardPositiveInfinity)
{
    // Truncation would turn 8.66 into 8 and 1.9999999999999998 into 1; adding a half and flooring
    // gives 9 and 2, and takes -3.46 to -3.
    const std::vector<RotateCase> cases = {
        {{5, 0}, {0, 0}, 90, 0, 0, {0, 5}},  // clockwise on screen
        {{5, 0}, {0, 0}, -90, 0, 0, {0, -5}},
        {{10, 0}, {0, 0}, 60, 0, 0, {5, 9}},   // 5.0000000001 and 8.66
        {{3, 0}, {0, 0}, 60, 0, 0, {2, 3}},    // 1.5 -> 2, 2.598 -> 3
        {{-5, 0}, {0, 0}, 180, 0, 0, {5, 0}},  // sin 180 is a hair above zero
        {{0, -4}, {0, 0}, 30, 0, 0, {2, -3}},  // 1.9999999999999998, -3.46
        {{5, 5}, {1, 1}, 0, 10, -20, {15, -15}},
        {{2, 0}, {1, 0}, 180, 0, 0, {0, 0}},
    };
    for (const RotateCase& c : cases) {
        EXPECT_EQ(RotatePoint(c.p, c.c, c.angle, c.ox, c.oy), c.expected)
            << c.p.x << "," << c.p.y << " by " << c.angle;
    }
}

}  // namespace
