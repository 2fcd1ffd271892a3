// The checked-in trigonometry table and the joint-reusing geometry pass give the plain
// computation with this machine's libm to the bit, for every degree in the table and for poses
// no bout reaches.
#include "fighter/fighter.h"
#include "reference_collision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

uint64_t Bits(double v)
{
    return std::bit_cast<uint64_t>(v);
}

TEST(TrigTable, EveryDegreeIsBitIdenticalToTheFormula)
{
    // A little beyond both ends too, where the direct formula takes over.
    for (int32_t a = kTrigTableFirst - 50; a <= kTrigTableLast + 50; ++a) {
        const double r = std::atan(1.0) * a / 45;
        const DegreeTrig t = TrigOfDegrees(a);
        ASSERT_EQ(Bits(t.cs), Bits(std::cos(r))) << "cos of " << a;
        ASSERT_EQ(Bits(t.sn), Bits(std::sin(r))) << "sin of " << a;
    }
    for (int32_t a : {kInt32Min, kInt32Min + 1, -1000000007, 1000000007, kInt32Max}) {
        const double r = std::atan(1.0) * a / 45;
        EXPECT_EQ(Bits(TrigOfDegrees(a).cs), Bits(std::cos(r))) << a;
        EXPECT_EQ(Bits(TrigOfDegrees(a).sn), Bits(std::sin(r))) << a;
    }
}

TEST(TrigTable, ReachesBeyondAnyAngleSumOfTheBody)
{
    // A hand or a foot turns by the sum of four angles; a replay file holds each in
    // -512 .. 511, and a bout or a drag keeps them far smaller.
    EXPECT_LE(kTrigTableFirst, -4 * 512);
    EXPECT_GE(kTrigTableLast, 4 * 511);
}

TEST(FloorToInt32, MatchesFloorAcrossSignsHalvesAndRangeEnds)
{
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             -0.5,
                             1.0,
                             -1.0,
                             2.5,
                             -2.5,
                             1e-300,
                             -1e-300,
                             0.49999999999999994,
                             -0.49999999999999994,
                             123456.99999999999,
                             -123456.00000000001,
                             2147483647.0,
                             2147483647.75,
                             -2147483647.5,
                             -2147483648.0,
                             -2147483647.0};
    for (double v : values)
        EXPECT_EQ(FloorToInt32(v), static_cast<int32_t>(std::floor(v))) << v;
}

TEST(RotatePoint, MatchesTheDirectFormulaForAnyPointAngleAndOffset)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int32_t> coord(-3000, 3000);
    std::uniform_int_distribution<int32_t> near(-2000, 2000);
    std::uniform_int_distribution<int32_t> wide(-200000000, 200000000);
    for (int i = 0; i < 200000; ++i) {
        const Point p{coord(rng), coord(rng)};
        const Point c = i % 3 == 0 ? Point{} : Point{coord(rng), coord(rng)};
        const int32_t angle = i % 10 == 0 ? wide(rng) : near(rng);
        const int32_t ox = i % 2 == 0 ? 0 : coord(rng);
        const int32_t oy = i % 2 == 0 ? 0 : coord(rng);
        ASSERT_EQ(RotatePoint(p, c, angle, ox, oy), reference::RotatePoint(p, c, angle, ox, oy))
            << p.x << "," << p.y << " about " << c.x << "," << c.y << " by " << angle;
    }
}

/// Angles as a bout leaves them, as drags and damaged states might, and far beyond (kept
/// small enough that the sum of four never overflows).
int32_t RandomAngle(std::mt19937& rng, const CBodySegment& s)
{
    switch (rng() % 4) {
    case 0:
        return std::uniform_int_distribution<int32_t>(std::min(s.m_minAngle, s.m_maxAngle),
                                                      std::max(s.m_minAngle, s.m_maxAngle))(rng);
    case 1:
        return std::uniform_int_distribution<int32_t>(-400, 400)(rng);
    case 2:
        return std::uniform_int_distribution<int32_t>(-1500, 1500)(rng);
    default:
        return std::uniform_int_distribution<int32_t>(-500000000, 500000000)(rng);
    }
}

TEST(GeometryPass, MatchesThePlainPassForRandomPoses)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int32_t> hip(-1000, 1600);
    for (int pose = 0; pose < 5000; ++pose) {
        CFighter f;
        if (pose % 2 == 1)
            f.Mirror();
        f.m_x = hip(rng);
        f.m_y = hip(rng);
        for (CBodySegment& s : f.m_segments)
            s.m_angle = RandomAngle(rng, s);

        CFighter plain = f;
        reference::UpdateWorldPolygons(plain);
        CFighter whole = f;
        whole.UpdateWorldPolygons();
        CFighter single = f;
        for (int32_t i = kBodyParts - 1; i >= 0; --i)  // children first: nothing reused
            single.ComputeWorldPolygon(i);
        for (int32_t i = 0; i < kBodyParts; ++i) {
            ASSERT_EQ(whole.m_segments[i].m_world, plain.m_segments[i].m_world)
                << "pose " << pose << " part " << i;
            ASSERT_EQ(single.m_segments[i].m_world, plain.m_segments[i].m_world)
                << "pose " << pose << " part " << i;
        }
    }
}

bool SameLanes(BoxLanes a, BoxLanes b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

/// The box of the points as boxes are kept: left, top, -right, -bottom.
template <typename Points>
BoxLanes PlainBox(const Points& points)
{
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const Point& p : points) {
        left = std::min<int64_t>(left, p.x);
        top = std::min<int64_t>(top, p.y);
        right = std::max<int64_t>(right, p.x);
        bottom = std::max<int64_t>(bottom, p.y);
    }
    const auto negated = [](int64_t v) {
        return static_cast<int32_t>(std::min<int64_t>(-v, INT32_MAX));
    };
    return BoxLanes{static_cast<int32_t>(left), static_cast<int32_t>(top), negated(right),
                    negated(bottom)};
}

/// The plain pass on a copy, compared segment by segment; the box that comes with each
/// outline must be that of its points.
::testing::AssertionResult MatchesPlainPass(const CFighter& f)
{
    CFighter plain = f;
    reference::UpdateWorldPolygons(plain);
    for (int32_t i = 0; i < kBodyParts; ++i) {
        const WorldOutline& world = f.m_segments[i].m_world;
        if (world != plain.m_segments[i].m_world)
            return ::testing::AssertionFailure() << "part " << i << " differs";
        if (!SameLanes(world.Box(), PlainBox(world.points())))
            return ::testing::AssertionFailure() << "part " << i << ": box of other points";
    }
    return ::testing::AssertionSuccess();
}

TEST(WorldOutline, BoxesBelongToWhateverPointsWereWritten)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const int32_t values[] = {kMin, kMin + 1, -536870912, -7, 0, 3, 536870912, kMax - 1, kMax};
    std::mt19937 rng(31);
    CFighter f;
    for (int i = 0; i < 20000; ++i) {
        WorldOutline::Points points;
        for (Point& p : points) {
            p = i % 2 == 0 ? Point{values[rng() % 9], values[rng() % 9]}
                           : Point{static_cast<int32_t>(rng()), static_cast<int32_t>(rng())};
        }
        CBodySegment& s = f.m_segments[i % kBodyParts];
        if (i % 3 == 0)
            s.m_world = points;
        else
            s.m_world.Set(static_cast<size_t>(i % 6), points[0]);
        ASSERT_TRUE(SameLanes(s.m_world.Box(), PlainBox(s.m_world.points()))) << "case " << i;
    }
}

TEST(GeometryPass, FollowsEveryChangeBetweenPasses)
{
    // One fighter through a long run of changes, as a bout, drags, mirroring, copies and
    // hand-written outlines make them: what an earlier pass left must never leak into a
    // later one.
    std::mt19937 rng(23);
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    CFighter f;
    f.m_x = 150;
    f.m_y = 150;
    for (int step = 0; step < 20000; ++step) {
        switch (pick(0, 9)) {
        case 0:
            f.m_x += pick(-1, 1);
            f.m_y += pick(-1, 1);
            break;
        case 1:
        case 2:
            f.m_segments[pick(0, 14)].m_angle += pick(-1, 1);
            break;
        case 3:
            f.m_segments[pick(0, 14)].m_angle = pick(-800, 800);
            break;
        case 4:
            f.Mirror();
            break;
        case 5:
            f.m_segments[pick(0, 14)].m_world.Fill({pick(-9, 9), pick(-9, 9)});
            break;
        case 6: {
            const CFighter copy = f;
            f = copy;
            break;
        }
        case 7:
            f.ResetPosture();
            break;
        default:
            break;
        }
        if (pick(0, 3) == 0) {
            for (int32_t i = kBodyParts - 1; i >= 0; --i)
                f.ComputeWorldPolygon(i);
        } else {
            f.UpdateWorldPolygons();
        }
        ASSERT_TRUE(MatchesPlainPass(f)) << "step " << step;
    }
}

TEST(GeometryPass, UpdateFollowsEveryChangeOfThePose)
{
    // Between passes over the changed groups the fighter changes through its own methods, as
    // in a bout (motion steps of every part and kind, limbs held, walks, crouches, steps that
    // hit their limits, drags of any part including the trunk, resets, mirroring, copies),
    // and through direct writes of angles and hips, as a drag or a load from another thread
    // makes. Unusual links make every such pass a whole one.
    std::mt19937 rng(29);
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    for (int run = 0; run < 4; ++run) {
        CFighter f;
        CFighter opponent;
        if (run % 2 == 1)
            f.Mirror();
        f.m_x = 300;
        f.m_y = 150;
        if (run == 3) {
            // The neck on the rear hand: a rear-arm step moves the head too.
            f.m_segments[BP_NECK].m_parent = &f.m_segments[BP_REAR_HAND];
            f.m_segments[BP_NECK].m_attachVertex = 5;
        }
        f.UpdateWorldPolygons();
        for (int step = 0; step < 5000; ++step) {
            switch (pick(0, 13)) {
            case 0:
                f.m_selectedPart = pick(0, 14);
                f.DragRotate(pick(-30, 30));
                break;
            case 1:
                if (pick(0, 20) == 0)
                    f.ResetPosture();
                break;
            case 2:
                if (pick(0, 50) == 0)
                    f.Mirror();
                break;
            case 3:
                if (pick(0, 20) == 0) {
                    const CFighter copy = f;
                    f = copy;
                }
                break;
            case 4:
                if (pick(0, 1) == 0)
                    f.m_segments[static_cast<size_t>(pick(0, 14))].m_angle += pick(-3, 3);
                else
                    (pick(0, 1) == 0 ? f.m_x : f.m_y) += pick(-2, 2);
                break;
            default:
                (void)f.StepMotion(pick(0, 14), pick(0, 4), opponent, f.m_x);
                break;
            }
            f.UpdateGeometry();
            ASSERT_TRUE(MatchesPlainPass(f)) << "run " << run << " step " << step;
        }
    }
}

TEST(GeometryPass, TurnsKeptByEarlierFightersNeverLeakIntoLaterOnes)
{
    // Fighters keep turned outlines by segment and angle; the memory of a fighter that went
    // away may come back to the next one, whose turns must start empty all the same.
    for (int generation = 0; generation < 6; ++generation) {
        CFighter f;
        if (generation % 2 == 1)
            f.Mirror();  // another trunk outline at the same angles
        f.m_x = 200;
        f.m_y = 150;
        for (int32_t angle = -300; angle <= 300; angle += 7) {
            for (int32_t part : {BP_TRUNK, BP_FRONT_UPPER_ARM, BP_REAR_SHIN})
                f.m_segments[part].m_angle = angle + 13 * generation;
            f.UpdateWorldPolygons();
            ASSERT_TRUE(MatchesPlainPass(f)) << "generation " << generation << " angle " << angle;
        }
    }
}

TEST(GeometryPass, UnusualLinksTakeTheLongWayWithTheSameResult)
{
    // Parents and attach vertices other than the skeleton's: a hand on the trunk, an arm on a
    // foot (a parent after its child in the array), the neck on the rear hand.
    const struct {
        int32_t part;
        int32_t parent;
        int32_t attachVertex;
    } links[] = {{BP_FRONT_HAND, BP_TRUNK, 2},
                 {BP_FRONT_UPPER_ARM, BP_REAR_FOOT, 3},
                 {BP_NECK, BP_REAR_HAND, 5},
                 {BP_REAR_SHIN, BP_REAR_THIGH, 0}};
    for (const auto& link : links) {
        CFighter f;
        f.Mirror();
        f.m_x = 321;
        f.m_y = 123;
        f.m_segments[link.part].m_parent = &f.m_segments[link.parent];
        f.m_segments[link.part].m_attachVertex = link.attachVertex;
        f.UpdateWorldPolygons();
        EXPECT_TRUE(MatchesPlainPass(f)) << "part " << link.part;
        const CFighter copy = f;
        EXPECT_TRUE(MatchesPlainPass(copy)) << "copy, part " << link.part;
    }
}

TEST(GeometryPass, IgnoresOutlinesLeftFromEarlierPasses)
{
    CFighter f;
    f.m_x = 150;
    f.m_y = 150;
    CFighter plain = f;
    reference::UpdateWorldPolygons(plain);
    for (CBodySegment& s : f.m_segments)
        s.m_world.Fill({9999, -9999});
    f.UpdateWorldPolygons();
    for (int32_t i = 0; i < kBodyParts; ++i)
        EXPECT_EQ(f.m_segments[i].m_world, plain.m_segments[i].m_world) << "part " << i;
}

}  // namespace
