// The counter-program search: candidates stay sets the editor could make, grafts copy whole
// subtrees, fitness orders as promised, and a run is the same whatever the jobs.
#include "match/search.h"
#include "program_builders.h"
#include "programs/program_invariants.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <vector>

namespace {

using namespace test;

// Seed and tick limit are fixed, so runs built here differ only in generations and jobs. With 0
// generations the caller must set seconds to end the run.
SearchOptions Small(int64_t generations, int32_t jobs)
{
    SearchOptions o;
    o.generations = generations;
    o.population = 8;
    o.jobs = jobs;
    o.maxTicks = 300;
    o.seed = 7;
    return o;
}

TEST(SearchEdits, ManyGenerationsOfEditsKeepEverySetWellFormedAndWithinLimits)
{
    const SearchLimits limits{10, 12};
    std::vector<CProgramSet> sets(6);
    for (int64_t generation = 0; generation < 3000; ++generation) {
        for (size_t i = 0; i < sets.size(); ++i) {
            CSearchRng rng = CSearchRng::Stream(3, generation, static_cast<int64_t>(i));
            CProgramSet& set = sets[i];
            // Sets are edited in place around a ring. For the last, i = 5, the partner is set 0,
            // already edited in this generation; the others cross with a neighbour as the previous
            // generation left it.
            if (rng.Below(4) == 0)
                set = Crossover(set, sets[(i + 1) % sets.size()], rng, limits);
            MutateSet(set, rng, limits);
            // ASSERT, since a broken set would be bred into its neighbours and later failures
            // would say nothing about the edit that caused them.
            ASSERT_EQ(BreachOfInvariants(set), nullptr) << "generation " << generation;
            ASSERT_TRUE(WithinLimits(set, limits)) << "generation " << generation;
        }
    }
    // The edits reached the limits and came back: the sets are not stuck as they began.
    for (const CProgramSet& set : sets)
        EXPECT_NE(set.Programs(), CProgramSet().Programs());
}

TEST(SearchEdits, GraftCopiesTheWholeSubtreeWithItsIfStatesAsTheLastDescendant)
{
    const CProgramSet from = MakeSet({
        {0, {1}, {}},
        {0, {2, 3}, Join({If(2, MK_BLOCK), Move(4, MK_UP)})},
        {1, {}, Join({Move(0, MK_BACK), If(7, MK_RETURN)})},
        {1, {}, If(9, MK_ATTACK)},
    });
    CProgramSet into;  // the default set: nine programs
    // Program 1 of the source goes under program 2 with its children 2 and 3. The copies are
    // appended, so 1, 2, 3 become 9, 10, 11, and the descendants {2, 3} must be renumbered to {10,
    // 11}.
    ASSERT_TRUE(GraftSubtree(into, 2, from, 1, SearchLimits{}));
    ASSERT_EQ(BreachOfInvariants(into), nullptr);
    ASSERT_EQ(into.Programs().size(), 12u);
    EXPECT_EQ(into.Programs()[2].m_descendants, (std::vector<int32_t>{6, 7, 9}));
    for (int32_t k = 0; k < 3; ++k) {
        const CProgram& copy = into.Programs()[static_cast<size_t>(9 + k)];
        EXPECT_EQ(copy.m_cells, from.Programs()[static_cast<size_t>(1 + k)].m_cells) << k;
    }
    EXPECT_EQ(into.Programs()[9].m_descendants, (std::vector<int32_t>{10, 11}));

    // Too big for the limits: nothing changes.
    CProgramSet small;
    // Nine programs and three copies make 12, one over the 11 allowed, and a refused graft must
    // leave no part of a copy behind.
    EXPECT_FALSE(GraftSubtree(small, 1, from, 1, SearchLimits{11, 30}));
    EXPECT_EQ(small, CProgramSet());
}

TEST(SearchProgressShare, GenerationsWhenTheyEndTheRunElseTimeElseNothing)
{
    // Row by row: 5 of 20 generations is 0.25, although 4 of 5 seconds would be 0.8; 2 of 8
    // seconds is 0.25; 9 of 8 seconds would be 1.125 and is held at 1; with both limits 0 there is
    // no divisor and the share is 0.
    const struct {
        int64_t generations;
        double seconds;
        int64_t generation;
        double spent;
        double share;
    } cases[] = {
        {20, 5, 5, 4, 0.25},  // generations end it: the time does not count
        {0, 8, 5, 2, 0.25},   // the clock ends it
        {0, 8, 5, 9, 1.0},    // a generation that ends past the budget
        {0, 0, 5, 2, 0.0},    // neither: nothing to measure against
    };
    for (const auto& c : cases) {
        SearchOptions options;
        options.generations = c.generations;
        options.seconds = c.seconds;
        SearchProgress progress;
        progress.generation = c.generation;
        progress.seconds = c.spent;
        EXPECT_DOUBLE_EQ(ShareDone(options, progress), c.share)
            << c.generations << " " << c.seconds;
    }
}

TEST(SearchFitness, GamesThenPoolThenHitsThenFewerCells)
{
    struct Case {
        Fitness better;
        Fitness worse;
    };
    // Each better row wins on one field while the fields after it favour the worse row. In the
    // first, an award of 1 beats 0 in spite of -2 against 2, -5 against 9 and 90 cells against 2.
    const Case cases[] = {
        {{1, -2, -5, 90}, {0, 2, 9, 2}},
        {{0, 1, -5, 90}, {0, 0, 9, 2}},
        {{0, 0, 3, 90}, {0, 0, 2, 2}},
        {{0, 0, 3, 10}, {0, 0, 3, 12}},
    };
    for (const Case& c : cases) {
        EXPECT_GT(c.better, c.worse);
        EXPECT_LT(c.worse, c.better);
    }
}

TEST(SearchFitness, ABoutTheTickLimitFinishesCountsAsLost)
{
    // After one move, two IF-programs that hold for ever alternate: played against itself,
    // neither side ends the bout and nobody hits.
    const CProgramSet endless = MakeSet({
        {0, {1, 2, 3}, {}},
        {0, {}, Move(0, MK_RETURN)},
        {0, {}, Join({If(0, MK_RETURN), Move(0, MK_RETURN)})},
        {0, {}, Join({If(0, MK_RETURN), Move(0, MK_RETURN)})},
    });
    const CProgramSet& idle = endless;
    CHeadlessBouts bouts;
    BoutTally tally;
    const Fitness f =
        EvaluateCandidate(bouts, endless, idle, {idle}, SearchSides::Both, 200, tally);
    // One opponent met from both sides is two bouts, each scored -1, so both awards are -2. The
    // four bouts are two for the target and two for the pool.
    EXPECT_EQ(f.targetAward, -2);
    EXPECT_EQ(f.poolAward, -2);
    EXPECT_EQ(tally.bouts, 4);
    EXPECT_EQ(f.cells, 12);
    EXPECT_EQ(f.hitDifference, 0);
}

TEST(Search, TheSameRunWhateverTheJobs)
{
    CProgramSet target;
    target.InsertMove(1, -1, MK_ATTACK, 4);
    const std::vector<CProgramSet> pool{WithCells(Move(9, MK_UP))};
    const SearchResult one = RunSearch(target, pool, Small(2, 1));
    const SearchResult three = RunSearch(target, pool, Small(2, 3));
    EXPECT_EQ(one.best, three.best);
    EXPECT_EQ(one.fitness, three.fitness);
    EXPECT_EQ(one.bouts, three.bouts);
    EXPECT_EQ(one.generations, 2);
    EXPECT_FALSE(one.endedEarly);
    EXPECT_EQ(BreachOfInvariants(one.best), nullptr);
    // Every candidate plays the target and the pool on both sides; another seed, another run.
    EXPECT_EQ(one.bouts, one.candidates * 4);

    SearchOptions other = Small(1, 1);
    other.seed = 8;
    EXPECT_NE(RunSearch(target, pool, other).best, RunSearch(target, pool, Small(1, 1)).best);
}

TEST(Search, ItsBestNeverFaresWorseThanTheTargetItself)
{
    // The target is in the first population, and the best only improves.
    const CProgramSet target = WithCells(Join({Move(0, MK_ATTACK), Move(4, MK_ATTACK)}));
    std::vector<Fitness> bests;
    SearchOptions o = Small(6, 2);
    // The callback appends without a lock, so it counts on reports coming one at a time even with
    // two jobs.
    o.progress = [&](const SearchProgress& p) { bests.push_back(p.best); };
    const SearchResult r = RunSearch(target, {}, o);
    // Six generations give seven reports: the first population is reported too, before any
    // breeding.
    ASSERT_EQ(bests.size(), 7u);
    for (size_t i = 1; i < bests.size(); ++i)
        EXPECT_GE(bests[i], bests[i - 1]);
    CHeadlessBouts bouts;
    BoutTally tally;
    // The yardstick must be on the search's own terms: 300 ticks as in Small, both sides and an
    // empty pool.
    EXPECT_GE(r.fitness,
              EvaluateCandidate(bouts, target, target, {}, SearchSides::Both, 300, tally));
}

TEST(Search, AStopOrTheTimeBudgetEndsItEarlyWithAWellFormedBest)
{
    std::stop_source stop;
    SearchOptions o = Small(1000, 2);
    o.stop = stop.get_token();
    // The stop is asked from inside the run, at the report of generation 2 of 1000; no generation
    // after it may be counted.
    o.progress = [&](const SearchProgress& p) {
        if (p.generation == 2)
            stop.request_stop();
    };
    const SearchResult stopped = RunSearch(CProgramSet(), {}, o);
    EXPECT_TRUE(stopped.endedEarly);
    EXPECT_EQ(stopped.generations, 2);
    EXPECT_EQ(BreachOfInvariants(stopped.best), nullptr);

    SearchOptions timed = Small(0, 2);
    timed.seconds = 0.05;
    const SearchResult r = RunSearch(CProgramSet(), {}, timed);
    EXPECT_TRUE(r.endedEarly);
    EXPECT_EQ(BreachOfInvariants(r.best), nullptr);
}

TEST(Search, ADamagedTargetIsPlayedButNotBredFrom)
{
    // Program 0 lists descendants 1 and 5, but only programs 0 and 1 exist. Bred from, the set
    // could pass that link on, and the best would breach the invariants.
    CProgramSet damaged = MakeSet({{0, {1, 5}, {}}, {0, {}, {{3, -1, 0}}}});
    const SearchResult r = RunSearch(damaged, {}, Small(2, 1));
    EXPECT_EQ(BreachOfInvariants(r.best), nullptr);
    EXPECT_GT(r.bouts, 0);
}

}  // namespace
