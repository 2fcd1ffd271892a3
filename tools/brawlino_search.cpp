// brawlino-search: the computer writes a program that beats the given one, on all cores.
#include "command_line.h"
#include "match/entrants.h"
#include "match/headless_bout.h"
#include "match/search.h"
#include "programs/player_file.h"
#include "stop_signals.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kTool = "brawlino-search";
constexpr const char* kVersion = "brawlino-search " BRAWLINO_VERSION;
// Also returned when a program file does not load; status 1 is kept for a result or summary that
// could not be written.
constexpr int kUsageError = 2;
/// The summary plays as brawlino-bout does by default.
constexpr int64_t kBoutMaxTicks = 100000;

/// Loads a program file, program text or :default; one line on standard error when it fails.
bool LoadSet(const std::string& path, CProgramSet& set)
{
    // The set is left exactly as the caller constructed it, so a caller must hand over a fresh one
    // for :default to mean the default set.
    if (path == kDefaultSetName)
        return true;
    const PlayerFileReport report = LoadPlayerFile(path, set);
    if (report.ok())
        return true;
    std::cerr << kTool << ": " << report.message << '\n';
    return false;
}

std::string Signed(int32_t n)
{
    // std::to_string already writes the minus sign, so only positive numbers need one added: 3
    // gives "+3", 0 gives "0", -2 gives "-2".
    return (n > 0 ? "+" : "") + std::to_string(n);
}

// The pool's award is left out when there is no pool, since it would say nothing about the search.
std::string Describe(const Fitness& f, bool pool)
{
    std::string text = "games " + Signed(f.targetAward);
    if (pool)
        text += ", pool " + Signed(f.poolAward);
    return text + ", hits " + Signed(f.hitDifference) + ", " + std::to_string(f.cells) + " cells";
}

/// "as player 1 wins 3 : 1" from the searched program's point of view.
std::string Side(const CProgramSet& best, const CProgramSet& target, int player)
{
    // The order of the arguments decides who plays as player 1, so the searched program goes
    // second when `player` is 2.
    const BoutResult r = player == 1 ? PlayHeadlessBout(best, target, kBoutMaxTicks)
                                     : PlayHeadlessBout(target, best, kBoutMaxTicks);
    // `player` must be 1 or 2. For 1 the indices are 0 (mine) and 1 (theirs); for 2 they are 1 and
    // 0.
    const int32_t mine = r.hits[static_cast<size_t>(player - 1)];
    const int32_t theirs = r.hits[static_cast<size_t>(2 - player)];
    const char* verb = mine > theirs ? "wins" : mine < theirs ? "loses" : "draws";
    std::string text = "as player " + std::to_string(player) + " " + verb + " " +
                       std::to_string(mine) + " : " + std::to_string(theirs);
    if (r.reason == BoutEnd::TickLimit)
        text += " (tick limit)";
    return text;
}

/// A search ended by a signal: the best program so far written, one line said, 128 + signal.
int Stopped(const SearchResult& result, const std::string& output, int sig)
{
    // sigabbrev_np gives the name without its prefix, INT for SIGINT, hence the SIG put in front.
    const std::string by = std::string("stopped by SIG") + sigabbrev_np(sig);
    // With no candidate played there is no best program to keep, so a file already at the output
    // path stays untouched.
    if (result.candidates == 0) {
        std::cerr << kTool << ": " << by << " before the first generation ended; nothing written\n";
        // The shell's convention for a process ended by a signal: SIGINT, number 2, gives 130. A
        // failed save below keeps this status too, and only the message tells the difference.
        return 128 + sig;
    }
    const SaveReport saved = SavePlayerFile(result.best, output);
    if (!saved.ok()) {
        std::cerr << kTool << ": " << by << "; " << output << ": " << DescribeSaveReport(saved)
                  << '\n';
        return 128 + sig;
    }
    std::cerr << kTool << ": " << by << " after " << result.generations
              << " generations; the best program so far is in " << output << '\n';
    return 128 + sig;
}

}  // namespace

// The steps run in a fixed order: parse, load every set, search, save, then play the summary
// bouts. A bad input file therefore ends the run before any search time is spent.
int main(int argc, char** argv)
{
    CLI::App app{"Searches for a program that beats the given one: an evolutionary search "
                 "over program sets that plays every candidate against it, on all cores, and "
                 "writes the best it found.\n"
                 "The same target, options, --seed and --generations give the same program "
                 "whatever --jobs is. A run that --seconds ends depends on the machine's speed "
                 "and is not reproducible."};
    app.set_version_flag("--version", kVersion);
    std::string against;
    std::string side = "both";
    std::string output;
    std::vector<std::string> poolFiles;
    bool quiet = false;
    SearchOptions options;
    // hardware_concurrency may return 0 when the number of cores is unknown; the search still gets
    // one thread then.
    options.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_option("--against", against, "the program to beat: a file (.prg or .brawl) or :default")
        ->required();
    app.add_option("--side", side, "the side the new program plays on: 1, 2 or both")
        ->check(CLI::IsMember({"1", "2", "both"}))
        ->capture_default_str();
    auto* generations =
        app.add_option("--generations", options.generations, "generations to breed (reproducible)")
            ->check(WholeNumberIn(int64_t{1}, int64_t{1} << 40))
            ->capture_default_str();
    auto* seconds = app.add_option("--seconds", options.seconds,
                                   "search for this long instead (not reproducible)")
                        ->check(NumberIn(0.001, 1e9));
    // Giving both options is a command line error, so just one of them ends the search.
    generations->excludes(seconds);
    app.add_option("--seed", options.seed, "seed of the search")
        ->check(WholeNumberIn(uint64_t{0}, UINT64_MAX))
        ->capture_default_str();
    app.add_option("-j,--jobs", options.jobs, "threads playing bouts (default: all cores)")
        ->check(WholeNumberIn(1, 4096));
    app.add_option("--pool", poolFiles, "other programs the new one should beat as well")
        ->expected(1, -1);
    app.add_option("--population", options.population, "candidates per generation")
        ->check(WholeNumberIn(2, 100000))
        ->capture_default_str();
    // A search ends (its time, a signal) between generations, never inside a bout: its bouts
    // must end, at most as long as the summary's.
    app.add_option("--max-ticks", options.maxTicks,
                   "finish a search bout after this many ticks; it counts as lost")
        ->check(WholeNumberIn(int64_t{1}, kBoutMaxTicks))
        ->capture_default_str();
    app.add_flag("-q,--quiet", quiet, "no progress line");
    app.add_option("-o,--output", output, "where to write the best program (.brawl: as text)")
        ->required();

    if (const std::optional<int> status = ParseCommandLine(app, argc, argv, kTool))
        return *status;
    // options.generations holds its default even when --generations is not given, so it must be
    // cleared for the time to decide. The progress line also reads 0 as "no total to show".
    if (seconds->count() > 0)
        options.generations = 0;
    // IsMember has already refused other words, so what remains here is "both".
    options.sides = side == "1"   ? SearchSides::First
                    : side == "2" ? SearchSides::Second
                                  : SearchSides::Both;

    CProgramSet target;
    if (!LoadSet(against, target))
        return kUsageError;
    std::vector<CProgramSet> pool;
    for (const std::string& file : poolFiles) {
        // Each set is constructed in the vector and loaded in place, which also gives LoadSet the
        // fresh set that :default relies on.
        pool.emplace_back();
        if (!LoadSet(file, pool.back()))
            return kUsageError;
    }

    // The progress line redraws itself with control codes, which would only litter a log file or a
    // pipe.
    const bool showProgress = !quiet && ::isatty(STDERR_FILENO);
    bool shown = false;
    if (showProgress) {
        // The callback holds references to main's locals, so they must live until RunSearch
        // returns. It sets `shown` so that the line is wiped only if one was drawn.
        options.progress = [&](const SearchProgress& p) {
            // No time may have passed at the first report, and the test avoids a division by zero.
            // 250 bouts in 0.5 seconds show as 500 bouts/s.
            const double rate = p.seconds > 0 ? static_cast<double>(p.bouts) / p.seconds : 0;
            std::string line = "\rgeneration " + std::to_string(p.generation);
            if (options.generations > 0)
                line += "/" + std::to_string(options.generations);
            line += ", best: " + Describe(p.best, !pool.empty()) + ", " +
                    std::to_string(static_cast<int64_t>(rate)) + " bouts/s";
            // The line starts with a carriage return and so overwrites the previous one; the
            // escape code erases what a longer previous line left behind.
            std::cerr << line << "\x1b[K" << std::flush;
            shown = true;
        };
    }

    // Must outlive the search: its token goes into the options, and it is asked afterwards which
    // signal came, if any.
    CStopSignals signals;
    options.stop = signals.Token();
    const SearchResult result = RunSearch(target, pool, options);
    if (shown)
        std::cerr << "\r\x1b[K" << std::flush;
    // Asked before the ordinary save, because Stopped does its own saving and returns a different
    // status.
    if (const int sig = signals.Signal(); sig != 0)
        return Stopped(result, output, sig);

    // Saved before the summary is played and printed, so a lost summary does not lose the program.
    const SaveReport saved = SavePlayerFile(result.best, output);
    if (!saved.ok()) {
        std::cerr << kTool << ": " << output << ": " << DescribeSaveReport(saved) << '\n';
        return 1;
    }
    // Both sides are played here whatever --side said, so a program bred for one side also shows
    // how it does on the other.
    std::cout << against << ": " << Side(result.best, target, 1) << ", "
              << Side(result.best, target, 2) << " (" << result.best.Programs().size() - 1
              << " programs, " << result.fitness.cells << " cells, " << result.generations
              << " generations, " << result.bouts << " bouts)\n";
    // Buffered output can fail as late as the flush, so the stream is tested only after it.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << kTool << ": cannot write to standard output (the program is in " << output
                  << ")\n";
        return 1;
    }
    return 0;
}
