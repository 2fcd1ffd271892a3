// What recording costs a bout at speed 0, and how long seeking in a long recording takes:
// one tick's poses, cursors, sets and hits, as the timeline shows them.
#include "ratio_report.h"

#include "match/bout.h"
#include "match/game_world.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Whole bouts through the runner's code path at speed 0, with and without recording, taken
/// in turns within each iteration so that both meet the same load of a shared machine. The
/// counters give each one's CPU time per bout and the cost of recording in per cent.
void RecordingCost(benchmark::State& state, const std::string& player1, const std::string& player2,
                   int64_t tickLimit)
{
    GameWorld start;
    const std::string samples = std::string(BRAWLINO_SAMPLES_DIR) + "/";
    if ((!player1.empty() && !start.m_set1.Load(samples + player1)) ||
        (!player2.empty() && !start.m_set2.Load(samples + player2))) {
        state.SkipWithError("cannot load a sample");
        return;
    }
    GameWorld worlds[2];
    CSilentBoutDisplay display;
    std::unique_ptr<CBout> bouts[2];
    for (int k = 0; k < 2; ++k) {
        worlds[k].PlaceFighters();
        bouts[k] = std::make_unique<CBout>(worlds[k], display);
        bouts[k]->SetTickLimit(tickLimit);
        bouts[k]->SetRecording(k == 0);
    }
    double seconds[2] = {0, 0};
    int64_t turn = 0;
    for (auto _ : state) {
        for (int n = 0; n < 2; ++n) {
            const int k = static_cast<int>((turn + n) % 2);
            worlds[k].m_set1 = start.m_set1;
            worlds[k].m_set2 = start.m_set2;
            const double t0 = ThreadCpuSeconds();
            bouts[k]->RunHere();
            seconds[k] += ThreadCpuSeconds() - t0;
        }
        ++turn;
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["recorded us"] = seconds[0] / runs * 1e6;
    state.counters["unrecorded us"] = seconds[1] / runs * 1e6;
    state.counters["cost %"] = (seconds[0] / seconds[1] - 1) * 100;
}

/// A recording of 100,000 ticks of the endless sample against itself, made once.
const CBoutRecording& LongRecording()
{
    static const CBoutRecording recording = [] {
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
        benchmark::DoNotOptimize(world.m_set1.Programs().data());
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
    for (const BoutCase& b : kBouts) {
        benchmark::RegisterBenchmark(
            (std::string("RecordingCost/") + b.name).c_str(),
            [b](benchmark::State& s) { RecordingCost(s, b.player1, b.player2, b.ticks); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Seek/100000_ticks", &Seek)->Unit(benchmark::kMicrosecond);
    // Recording may cost at most 5 % of a bout; a seek must fit in a frame (16 ms).
    return bench::RunWithSummary(argc, argv, [](const bench::CollectingReporter& reporter) {
        bool met = true;
        std::printf("\n%-40s %12s %10s  %s\n", "figure", "value", "target", "met");
        for (const BoutCase& b : kBouts) {
            const auto* f = reporter.Find(std::string("RecordingCost/") + b.name);
            if (f == nullptr || f->counters.count("cost %") == 0)
                continue;
            const double cost = f->counters.at("cost %");
            met = met && cost <= 5.0;
            std::printf("%-40s %11.2f%% %9s  %s\n",
                        (std::string("recording's cost, ") + b.name).c_str(), cost, "<= 5%",
                        cost <= 5.0 ? "yes" : "NO");
        }
        if (const auto* f = reporter.Find("Seek/100000_ticks")) {
            const double ms = f->realSeconds * 1e3;
            met = met && ms < 16.0;
            std::printf("%-40s %9.4f ms %10s  %s\n", "seek in 100,000 ticks", ms, "< 16 ms",
                        ms < 16.0 ? "yes" : "NO");
        }
        if (!met)
            std::printf("Some targets were missed.\n");
        return met;
    });
}
