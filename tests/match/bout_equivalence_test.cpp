// Whole bouts of random programs play out tick for tick the same with the pruned collision
// test and the memoised geometry pass as with the plain ones.
#include "fighter/move.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "random_sets.h"
#include "reference_collision.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Plays each pair of random program sets twice, once with the default kernels and once with the
// reference ones, and compares the logs. TickLog flattens each tick's steps and each redraw's
// poses into two integer lists, so one vector comparison covers a whole bout. PlayBout builds a
// new world per run because the fighters move in it.
class TickLog : public CSilentBoutDisplay {
public:
    void RedrawArena(const CFighter& f1, const CFighter& f2) override
    {
        // The hips and every segment's tip tell the poses apart cheaply.
        m_poses.push_back(f1.m_x);
        m_poses.push_back(f2.m_x);
        for (const CFighter* f : {&f1, &f2}) {
            for (const CBodySegment& s : f->m_segments) {
                m_poses.push_back(s.m_world[3].x);
                m_poses.push_back(s.m_world[3].y);
            }
        }
    }
    void TickDone(const TickRecord& r) override
    {
        for (const StepRecord& s : r.m_steps) {
            m_ticks.insert(m_ticks.end(),
                           {s.m_played, s.m_program, s.m_part, s.m_kind, s.m_hit, s.m_end});
        }
    }

    std::vector<int32_t> m_ticks;
    std::vector<int32_t> m_poses;
};

TickLog PlayBout(const CProgramSet& set1, const CProgramSet& set2, const MoveKernels& kernels)
{
    GameWorld world;
    // The limit of 120 ticks set below ends programs that would loop without end.
    world.PlaceFighters();
    world.m_set1 = set1;
    world.m_set2 = set2;
    TickLog log;
    CBout bout(world, log);
    bout.SetTickLimit(120);
    bout.SetKernels(kernels);
    bout.RunHere();
    // The hit totals go last, after the bout has ended, so the test can read them back from the
    // list's end.
    log.m_ticks.push_back(bout.m_nHits1);
    log.m_ticks.push_back(bout.m_nHits2);
    return log;
}

TEST(BoutEquivalence, RandomProgramsPlayTheSameTicksAsWithThePlainCore)
{
    std::mt19937 rng(99);
    // Two logs without a single hit would also be equal, so the sum over the 12 bouts shows that
    // collisions really occurred.
    int hits = 0;
    for (int bout = 0; bout < 12; ++bout) {
        const CProgramSet set1 = RandomFightingSet(rng);
        const CProgramSet set2 = RandomFightingSet(rng);
        const TickLog fast = PlayBout(set1, set2, {});
        const TickLog plain =
            PlayBout(set1, set2, {&reference::CollideGroup, &reference::UpdateWorldPolygons});
        ASSERT_EQ(fast.m_ticks, plain.m_ticks) << "bout " << bout;
        ASSERT_EQ(fast.m_poses, plain.m_poses) << "bout " << bout;
        hits += plain.m_ticks.end()[-1] + plain.m_ticks.end()[-2];
    }
    EXPECT_GT(hits, 0) << "the bouts should score";
}

}  // namespace
