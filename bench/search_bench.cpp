// The counter-program search: candidates evaluated per second on one thread and on every
// core, and the share of the time spent inside bouts (the rest is breeding and selection).
#include "match/search.h"
#include "programs/player_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <thread>

namespace {

void BM_Search(benchmark::State& state)
{
    CProgramSet target;
    LoadPlayerFile(std::string(BRAWLINO_SAMPLES_DIR) + "/tree.prg", target);
    SearchOptions options;
    options.generations = 30;
    options.jobs = static_cast<int32_t>(state.range(0));
    SearchResult last;
    int64_t candidates = 0;
    double boutSeconds = 0;
    double seconds = 0;
    for (auto _ : state) {
        last = RunSearch(target, {}, options);
        candidates += last.candidates;
        boutSeconds += last.boutSeconds;
        seconds += last.seconds;
    }
    state.counters["candidates/s"] =
        benchmark::Counter(static_cast<double>(candidates), benchmark::Counter::kIsRate);
    // Time inside bouts over the threads' whole time.
    state.counters["in_bouts"] = boutSeconds / (seconds * static_cast<double>(options.jobs));
    state.counters["bouts/candidate"] =
        static_cast<double>(last.bouts) / static_cast<double>(last.candidates);
}
BENCHMARK(BM_Search)
    ->Arg(1)
    ->Arg(static_cast<int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
