// The arena's picking against the rule it had when Qt worked it out: a region made from each
// outline (even-odd). Every point of the arena, in poses from the start spots to limbs at their
// limits and fighters overlapping, picks the same part.
#include "fighter/pick.h"
#include "match/game_world.h"

#include <QPoint>
#include <QPolygon>
#include <QRegion>

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

constexpr int kArenaWidth = 567;
constexpr int kArenaHeight = 275;

/// Each part's region of both fighters, as the arena made them.
using Regions = std::array<std::array<QRegion, kBodyParts>, 2>;

Regions RegionsOf(const CFighter& fighter1, const CFighter& fighter2)
{
    Regions regions;
    const CFighter* fighters[2] = {&fighter1, &fighter2};
    for (size_t player = 0; player < 2; ++player) {
        for (size_t part = 0; part < kBodyParts; ++part) {
            QPolygon polygon;
            for (const Point& p : fighters[player]->m_segments[part].MakeRegion())
                polygon << QPoint(p.x, p.y);
            regions[player][part] = QRegion(polygon, Qt::OddEvenFill);
        }
    }
    return regions;
}

/// Higher part numbers first; at equal numbers player 1 before player 2.
PickedPart RegionPick(const Regions& regions, QPoint point)
{
    for (int32_t part = kBodyParts - 1; part >= 0; --part) {
        for (int32_t player = 0; player < 2; ++player) {
            if (regions[static_cast<size_t>(player)][static_cast<size_t>(part)].contains(point))
                return {player, part};
        }
    }
    return {};
}

/// Every angle somewhere in its limits (or at one of them), the hips anywhere near the arena.
void Pose(CFighter& fighter, std::mt19937& random, bool limits)
{
    for (CBodySegment& s : fighter.m_segments) {
        std::uniform_int_distribution<int32_t> angle(s.m_minAngle, s.m_maxAngle);
        s.m_angle = limits ? (random() % 2 == 0 ? s.m_minAngle : s.m_maxAngle) : angle(random);
    }
    fighter.m_x = std::uniform_int_distribution<int32_t>(-20, kArenaWidth + 20)(random);
    fighter.m_y = std::uniform_int_distribution<int32_t>(60, 240)(random);
    fighter.UpdateWorldPolygons();
}

TEST(Pick, EveryPointOfTheArenaPicksWhatTheRegionsPicked)
{
    GameWorld world;
    world.PlaceFighters();
    CFighter& f1 = world.m_fighter1;
    CFighter& f2 = world.m_fighter2;
    f1.UpdateWorldPolygons();
    f2.UpdateWorldPolygons();
    std::mt19937 random(7);
    int picked = 0;
    for (int pose = 0; pose < 24; ++pose) {
        if (pose > 0) {
            Pose(f1, random, pose % 4 == 1);
            Pose(f2, random, pose % 4 == 2);
            if (pose % 3 == 0) {
                // One on top of the other: the order decides.
                f2.m_x = f1.m_x + static_cast<int32_t>(random() % 30);
                f2.m_y = f1.m_y;
                f2.UpdateWorldPolygons();
            }
        }
        // Every pixel at the start spots; every third row and column in the other poses,
        // whose outlines lie on no common grid.
        const Regions regions = RegionsOf(f1, f2);
        const int step = pose == 0 ? 1 : 3;
        for (int y = -2; y < kArenaHeight + 2; y += step) {
            for (int x = -2 + pose % step; x < kArenaWidth + 2; x += step) {
                const PickedPart expected = RegionPick(regions, QPoint(x, y));
                const PickedPart got = PickBodyPart(f1, f2, {x, y});
                ASSERT_EQ(got, expected)
                    << "pose " << pose << " at " << x << ", " << y << ": player " << got.player
                    << " part " << got.part << " instead of " << expected.player << " part "
                    << expected.part;
                picked += got.player >= 0 ? 1 : 0;
            }
        }
    }
    EXPECT_GT(picked, 10000) << "the grid falls on the fighters";
}

}  // namespace
