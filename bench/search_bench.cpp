// The counter-program search: candidates evaluated per second with one job and with two,
// and the share of the time spent inside bouts (the rest is breeding and selection). Each
// run takes over a second even with two jobs on a fast core, so that two jobs measure
// scaling, not start-up; the summary prints two jobs against one.
#include "match/search.h"
#include "programs/player_file.h"
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_Search(benchmark::State& state)
{
    CProgramSet target;
    LoadPlayerFile(std::string(BRAWLINO_SAMPLES_DIR) + "/tree.prg", target);
    SearchOptions options;
    options.generations = 160;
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
BENCHMARK(BM_Search)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv,
                                {{"search, 2 jobs vs 1 (wall)",
                                  "BM_Search/2/iterations:3/real_time",
                                  "BM_Search/1/iterations:3/real_time",
                                  bench::Compare::FasterBy,
                                  1.8,
                                  bench::Clock::Real,
                                  {}}});
}
