// Tournaments: the in-process runner against a shell script that runs brawlino-bout for
// every ordered pair of the same field; one job against two; how far memory rises as the
// field (and the number of bouts) grows.
#include "match/standings.h"
#include "match/tournament.h"
#include "programs/program_file.h"
#include "random_sets.h"
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves the declaration of this to the program; Run passes it on so that children get the
// benchmark's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Command and RunnerLoop count their bouts as BoutCount(20), so a change here or in the list of
// samples has to be carried over to them.
constexpr int kFieldRandom = 16;  // beside the four whole samples: 20 programs, 380 bouts

/// A folder of program files: the whole samples and `random` seeded random programs.
std::string MakeField(const std::string& name, int random, bool samples)
{
    const fs::path dir = fs::temp_directory_path() / ("brawlino_bench_" + name);
    // A folder left by an earlier run would add its programs to the field, and copy_file throws
    // when its target already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (samples) {
        for (const char* s : {"boxer.prg", "endless.prg", "kicker.prg", "tree.prg"})
            fs::copy_file(fs::path(BRAWLINO_SAMPLES_DIR) / s, dir / s);
    }
    // The fixed seed starts afresh for each field, so runs are compared on the same programs.
    std::mt19937 rng(2026);
    for (int i = 0; i < random; ++i) {
        const std::string file = (dir / ("random" + std::to_string(i) + ".prg")).string();
        if (!SaveProgramFile(RandomFightingSet(rng), file).ok())
            std::abort();
    }
    return dir.string();
}

// A field whose tournament takes over a second even with two jobs on a fast core, so that
// two jobs measure how the work scales rather than the threads' start (240 programs, 57,360
// bouts).
constexpr int kScalingRandom = 236;

const std::string& ScalingField()
{
    static const std::string field = MakeField("scaling", kScalingRandom, true);
    return field;
}

const std::string& Field()
{
    // Built on the first call and then shared, so the in-process runs, the command and the script
    // all play the same folder.
    static const std::string field = MakeField("field", kFieldRandom, true);
    return field;
}

struct Child {
    // Stays -1 when the spawn or the wait fails, and Run also gives -1 for a child ended by a
    // signal, so one test against 0 catches every failure.
    int status = -1;
};

/// Runs a command (no shell) with its output thrown away; its exit status.
Child Run(const std::vector<std::string>& args)
{
    // The pointers lead into the strings of `args`, which outlive the call. The cast only
    // satisfies the signature: posix_spawn does not write to the arguments.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child alone, so the benchmark's own report still reaches the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child child;
    pid_t pid = 0;
    // Unlike posix_spawnp this does not search PATH, so args[0] has to be a path. Waiting here
    // reaps the child and puts its whole life inside the measured time.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid)
            child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Wraps a word in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// The shell script a user would write: brawlino-bout --json for every ordered pair.
std::string RunnerScript(const std::string& field)
{
    const EntrantList list = GatherEntrants({field}, false);
    const auto n = static_cast<int64_t>(list.entrants.size());
    // Beside the folder and not in it, so the script is never among the field's own files.
    const std::string script = field + ".sh";
    std::ofstream out(script);
    // One line per bout number, which PairingAt turns into an ordered pair: 20 entrants give 20 *
    // 19 = 380 lines, hence 380 processes.
    for (int64_t i = 0; i < BoutCount(n); ++i) {
        const Pairing p = PairingAt(i, n);
        out << Quote(BRAWLINO_BOUT) << " --json --max-ticks 10000 "
            << Quote(list.entrants[static_cast<size_t>(p.p1)].name) << ' '
            << Quote(list.entrants[static_cast<size_t>(p.p2)].name) << '\n';
    }
    // The stream closes on return, so the script is fully written before a shell reads it.
    return script;
}

// `bouts` is the count for one iteration. The rate divides by the measured time: 380 bouts over 3
// iterations in 2 seconds show as 570 per second.
void SetBouts(benchmark::State& state, int64_t bouts)
{
    state.counters["bouts/s"] =
        benchmark::Counter(static_cast<double>(bouts) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

/// What the tool does without its printing: load the field, play, sum the standings.
void InProcess(benchmark::State& state, int32_t jobs, const std::string& field)
{
    int64_t bouts = 0;
    for (auto _ : state) {
        const EntrantList list = GatherEntrants({field}, false);
        CStandings standings(static_cast<int32_t>(list.entrants.size()));
        TournamentRun run;
        run.jobs = jobs;
        bouts = RunTournament(list.entrants, run,
                              [&](const BoutRecord& r) { standings.Add(r.pairing, r.result); });
        benchmark::DoNotOptimize(standings);
    }
    SetBouts(state, bouts);
}

// Times the whole tool as a child process, so process start and the writing of its JSON count here
// but not in InProcess.
void Command(benchmark::State& state, int32_t jobs)
{
    for (auto _ : state) {
        if (Run({BRAWLINO_TOURNAMENT, "--quiet", "--jobs", std::to_string(jobs), "--json", Field()})
                .status != 0)
            state.SkipWithError("brawlino-tournament failed");
    }
    SetBouts(state, BoutCount(20));
}

void RunnerLoop(benchmark::State& state)
{
    // Written before the loop, so only the shell and the bouts it starts are timed.
    const std::string script = RunnerScript(Field());
    for (auto _ : state) {
        if (Run({"/bin/sh", script}).status != 0)
            state.SkipWithError("the script failed");
    }
    SetBouts(state, BoutCount(20));
}

// Reads one field of this process's status. The key includes its colon; stol skips the blanks
// after it and stops at the unit, so "VmHWM:    5120 kB" gives 5120. A key that is not found gives
// -1.
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    }
    return -1;
}

/// How far the peak memory rises above what was resident before while a tournament of
/// `programs` random programs runs in process, summing the standings (nothing kept per bout)
/// or also keeping every bout as the JSON form does. The peak is reset first (clear_refs).
void MemoryGrowth(benchmark::State& state, int programs, bool keepBouts)
{
    const std::string field = MakeField("memory" + std::to_string(programs), programs, false);
    long growth = 0;
    for (auto _ : state) {
        const EntrantList list = GatherEntrants({field}, false);
        // Comes after the entrants are loaded, so they belong to the baseline. The temporary
        // stream closes at the end of the statement, which pushes the write out before the memory
        // is read.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS:");
        CStandings standings(static_cast<int32_t>(list.entrants.size()));
        std::vector<BoutRecord> bouts;
        TournamentRun run;
        RunTournament(list.entrants, run, [&](const BoutRecord& r) {
            standings.Add(r.pairing, r.result);
            if (keepBouts)
                bouts.push_back(r);
        });
        // Keeps the records from being optimized away; they are still alive when the peak is read.
        benchmark::DoNotOptimize(bouts.data());
        growth = StatusKb("VmHWM:") - before;
    }
    state.counters["bouts"] = static_cast<double>(BoutCount(programs));
    state.counters["growth_kb"] = static_cast<double>(growth);
    fs::remove_all(field);
}

std::vector<bench::Ratio> RegisterAll()
{
    using bench::Clock;
    using bench::Compare;
    for (int32_t jobs : {1, 2}) {
        const std::string suffix = "/jobs:" + std::to_string(jobs);
        benchmark::RegisterBenchmark(("Tournament/in_process" + suffix).c_str(),
                                     [jobs](benchmark::State& s) { InProcess(s, jobs, Field()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(
            ("Tournament/scaling" + suffix).c_str(),
            [jobs](benchmark::State& s) { InProcess(s, jobs, ScalingField()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("Tournament/command" + suffix).c_str(),
                                     [jobs](benchmark::State& s) { Command(s, jobs); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Tournament/runner_loop", RunnerLoop)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    for (bool keepBouts : {false, true}) {
        for (int programs : {10, 40, 160}) {
            const std::string name = std::string("Tournament/memory/") +
                                     (keepBouts ? "bouts_kept" : "standings") +
                                     "/programs:" + std::to_string(programs);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [programs, keepBouts](benchmark::State& s) {
                                             MemoryGrowth(s, programs, keepBouts);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
        }
    }

    // Benchmark names carry "/real_time" when timed by the wall clock.
    const auto real = [](const std::string& name) { return name + "/real_time"; };
    return {
        {"tournament --jobs 1 vs brawlino-bout loop",
         real("Tournament/command/jobs:1"),
         real("Tournament/runner_loop"),
         Compare::FasterBy,
         5,
         Clock::Real,
         {}},
        {"in process, 1 job vs brawlino-bout loop",
         real("Tournament/in_process/jobs:1"),
         real("Tournament/runner_loop"),
         Compare::FasterBy,
         0,
         Clock::Real,
         {}},
        {"tournament --jobs 2 vs --jobs 1",
         real("Tournament/command/jobs:2"),
         real("Tournament/command/jobs:1"),
         Compare::FasterBy,
         0,
         Clock::Real,
         {}},
        {"in process, 2 jobs vs 1",
         real("Tournament/in_process/jobs:2"),
         real("Tournament/in_process/jobs:1"),
         Compare::FasterBy,
         0,
         Clock::Real,
         {}},
        {"57,360 bouts in process, 2 jobs vs 1",
         "Tournament/scaling/jobs:2/iterations:1/real_time",
         "Tournament/scaling/jobs:1/iterations:1/real_time",
         Compare::FasterBy,
         1.8,
         Clock::Real,
         {}},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    // As an argument, RegisterAll finishes before RunWithRatios starts, so every benchmark is
    // registered by then.
    return bench::RunWithRatios(argc, argv, RegisterAll());
}
