// What recording costs a bout at speed 0, and how long seeking in a long recording takes:
// one tick's poses, cursors, sets and hits, as the timeline shows them.
#include "ratio_report.h"

#include "fighter/speed.h"
#include "match/bout.h"
#include "match/game_world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

class TickCounter : public CSilentBoutDisplay {
public:
    void TickDone(const TickRecord& record) override { m_ticks = record.m_tick; }
    int64_t m_ticks = 0;
};

/// Whole bouts through the runner's code path at speed 0, with or without recording.
void Bout(benchmark::State& state, const std::string& player1, const std::string& player2,
          int64_t tickLimit, bool record)
{
    g_nSpeed = 0;
    GameWorld world;
    world.PlaceFighters();
    const std::string samples = std::string(BRAWLINO_SAMPLES_DIR) + "/";
    if ((!player1.empty() && !world.m_set1.Load(samples + player1)) ||
        (!player2.empty() && !world.m_set2.Load(samples + player2))) {
        state.SkipWithError("cannot load a sample");
        return;
    }
    TickCounter display;
    CBout bout(world, display);
    bout.SetTickLimit(tickLimit);
    bout.SetRecording(record);
    int64_t ticks = 0;
    for (auto _ : state) {
        bout.RunHere();
        ticks += display.m_ticks;
    }
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}

/// A recording of 100,000 ticks of the endless sample against itself, made once.
const CBoutRecording& LongRecording()
{
    static const CBoutRecording recording = [] {
        g_nSpeed = 0;
        GameWorld world;
        world.PlaceFighters();
        const std::string endless = std::string(BRAWLINO_SAMPLES_DIR) + "/endless.prg";
        world.m_set1.Load(endless);
        world.m_set2.Load(endless);
        CSilentBoutDisplay display;
        CBout bout(world, display);
        bout.SetTickLimit(100'000);
        bout.RunHere();
        return bout.Recording();
    }();
    return recording;
}

/// Everything the timeline takes from the recording for one tick: both poses put into
/// fighters with their outlines, cursors, the sets of that tick and the hits so far.
void Seek(benchmark::State& state)
{
    const CBoutRecording& recording = LongRecording();
    if (recording.TickCount() != 100'000) {
        state.SkipWithError("the endless bout did not run 100,000 ticks");
        return;
    }
    GameWorld world;
    world.PlaceFighters();
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<int64_t> anyTick(0, recording.TickCount());
    for (auto _ : state) {
        const int64_t t = anyTick(rng);
        const TickState tick = recording.Tick(t);
        tick.m_players[0].m_pose.ApplyTo(world.m_fighter1);
        tick.m_players[1].m_pose.ApplyTo(world.m_fighter2);
        world.m_fighter1.UpdateGeometry();
        world.m_fighter2.UpdateGeometry();
        world.m_set1 = recording.SetAt(0, t);
        world.m_set2 = recording.SetAt(1, t);
        benchmark::DoNotOptimize(recording.HitsUpTo(0, t) + recording.HitsUpTo(1, t));
        benchmark::DoNotOptimize(world.m_set1.m_programs.data());
    }
    state.counters["MB held"] = static_cast<double>(recording.TickBytes()) / 1e6;
}

struct BoutCase {
    const char* name;
    const char* player1;
    const char* player2;
    int64_t ticks;
};

constexpr BoutCase kBouts[] = {
    {"default_sets", "", "", 300},
    {"kicker_vs_tree", "kicker.prg", "tree.prg", 300},
    {"tree_vs_tree", "tree.prg", "tree.prg", 300},
    {"endless_3000_ticks", "endless.prg", "endless.prg", 3000},
};

}  // namespace

int main(int argc, char** argv)
{
    std::vector<bench::Ratio> ratios;
    for (const BoutCase& b : kBouts) {
        const std::string name = std::string("Bout/") + b.name;
        for (const bool record : {true, false}) {
            benchmark::RegisterBenchmark((name + (record ? "/recorded" : "/unrecorded")).c_str(),
                                         [b, record](benchmark::State& s) {
                                             Bout(s, b.player1, b.player2, b.ticks, record);
                                         })
                ->Unit(benchmark::kMillisecond);
        }
        ratios.push_back({std::string("recording's cost, ") + b.name, name + "/recorded",
                          name + "/unrecorded", bench::Compare::WithinFactor, 1.05,
                          bench::Clock::Cpu, {}});
    }
    benchmark::RegisterBenchmark("Seek/100000_ticks", &Seek)->Unit(benchmark::kMicrosecond);
    return bench::RunWithRatios(argc, argv, ratios);
}
