// Whole bouts at speed 0 through the runner's code path: ticks and motion steps per second.
#include "app/bout.h"
#include "app/game_world.h"
#include "counting_display.h"
#include "fighter/speed.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An empty player name skips the load and keeps the program set a new GameWorld starts with.
void RunBouts(benchmark::State& state, const std::string& player1, const std::string& player2)
{
    // A global, not restored on return, so it stays 0 for the cases that follow.
    g_nSpeed = 0;
    int64_t ticks = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        // World, loading and bout are rebuilt inside the timed loop, so the rates include that
        // cost.
        GameWorld world;
        world.PlaceFighters();
        if (!player1.empty() && !world.m_set1.Load(std::string(BRAWLINO_SAMPLES_DIR) + "/" + player1))
            state.SkipWithError("cannot load player 1");
        if (!player2.empty() && !world.m_set2.Load(std::string(BRAWLINO_SAMPLES_DIR) + "/" + player2))
            state.SkipWithError("cannot load player 2");
        CountingDisplay display;
        CBout bout(world, display);
        bout.SetTickLimit(300);
        bout.RunHere();
        // The display is new for each bout, so its last tick number and redraw count can simply be
        // added up.
        ticks += display.m_ticks;
        steps += display.m_redraws;
    }
    // kIsRate divides the total by the measured time: 3000 ticks in 0.5 s show as 6000.
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(RunBouts, default_sets, std::string(), std::string())->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunBouts, boxer_vs_boxer, std::string("boxer.prg"), std::string("boxer.prg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunBouts, tree_vs_kicker, std::string("tree.prg"), std::string("kicker.prg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunBouts, tree_vs_tree, std::string("tree.prg"), std::string("tree.prg"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunBouts, endless_300_ticks, std::string("endless.prg"), std::string("endless.prg"))->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it must stand outside the unnamed namespace.
BENCHMARK_MAIN();
