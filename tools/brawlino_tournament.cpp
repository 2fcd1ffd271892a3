// brawlino-tournament: every program against every other, on both sides, on all cores;
// slices of the bout list for other machines, and the merge of their results.
#include "command_line.h"
#include "match/entrants.h"
#include "match/shard_merge.h"
#include "match/standings.h"
#include "match/tournament.h"
#include "shard_file.h"
#include "tournament_report.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Command-line front end for running or merging a tournament. After parsing, main hands over to
// Merge or Play, whose return value is the exit status: 0, 1 when standard output failed, 2 for
// refused input. Play gathers entrants and either streams bouts as shard lines or adds them to
// standings; Merge reads such lines back into the same kind of standings, and both finish in
// WriteReport. Results go to standard output, while progress, damaged files and errors go to
// standard error, so the output stays parseable.
constexpr const char* kTool = "brawlino-tournament";
constexpr const char* kVersion = "brawlino-tournament " BRAWLINO_VERSION;
constexpr int kUsageError = 2;

/// Bouts done, bouts per second and time left on one line of standard error.
class ProgressBar {
public:
    // Redraws in place: the carriage return goes back to the line start and no newline follows.
    // The rate is the average since construction. With 50 of 200 bouts done after 10 seconds, it
    // shows 7 of 30 marks, 5 bouts/s and 0:30 left.
    void Show(int64_t done, int64_t total)
    {
        constexpr int kWidth = 30;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        // Multiplying before dividing keeps the integer fraction from being 0 until the last bout.
        // A total of 0 draws a full bar instead of dividing by zero. done must not exceed total,
        // or the dot count below turns negative and becomes huge as size_t.
        const int filled = total > 0 ? static_cast<int>(kWidth * done / total) : kWidth;
        std::string line = "\r[" + std::string(static_cast<size_t>(filled), '#') +
                           std::string(static_cast<size_t>(kWidth - filled), '.') + "] " +
                           std::to_string(done) + "/" + std::to_string(total) + " bouts, " +
                           std::to_string(static_cast<int64_t>(rate)) + " bouts/s";
        if (rate > 0) {
            const auto left = static_cast<int64_t>(static_cast<double>(total - done) / rate);
            // Minutes are not split into hours: 3725 seconds reads 62:05.
            line += ", " + std::to_string(left / 60) + ":" + (left % 60 < 10 ? "0" : "") +
                    std::to_string(left % 60) + " left";
        }
        // The escape sequence erases the tail of a longer previous line.
        std::cerr << line << "\x1b[K" << std::flush;
        m_shown = true;
    }
    // Writes nothing unless a bar was drawn, so a quiet or redirected run gets no escape bytes.
    void Clear()
    {
        if (m_shown)
            std::cerr << "\r\x1b[K" << std::flush;
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_shown = false;
};

struct Options {
    std::vector<std::string> inputs;
    int64_t maxTicks = kTournamentMaxTicks;
    int32_t jobs = 1;
    bool csv = false;
    bool json = false;
    bool matrix = false;
    bool quiet = false;
    bool acceptDamaged = false;
    // The raw K/N text, parsed in main after the command line is accepted; empty means the whole
    // tournament.
    std::string shard;
    std::vector<std::string> shardFiles;  ///< for merge
};

ReportFormat FormatOf(const Options& o)
{
    return o.json ? ReportFormat::Json : o.csv ? ReportFormat::Csv : ReportFormat::Text;
}

// Flushes first, because a buffered write may fail only then. SIGPIPE is ignored by
// ParseCommandLine, so a reader that has gone also ends here with status 1.
int Finish()
{
    std::cout.flush();
    if (!std::cout) {
        std::cerr << kTool << ": cannot write the results\n";
        return 1;
    }
    return 0;
}

void ListDamaged(const std::vector<DamagedFile>& damaged)
{
    for (const DamagedFile& d : damaged)
        std::cerr << kTool << ": " << d.name << ": " << d.reason
                  << (d.played ? " (played as loaded)" : " (left out)") << '\n';
}

// A null shard plays every bout and prints a report; otherwise only that slice is played and
// written as JSON lines. All refusals come before the first write to standard output, so a refused
// run leaves it empty.
int Play(const Options& o, const Shard* shard)
{
    EntrantList list = GatherEntrants(o.inputs, o.acceptDamaged);
    ListDamaged(list.damaged);
    if (list.entrants.size() < 2) {
        std::cerr << kTool << ": fewer than two programs to play\n";
        return kUsageError;
    }
    if (list.entrants.size() > static_cast<size_t>(kMaxEntrants)) {
        std::cerr << kTool << ": " << list.entrants.size() << " programs, more than the "
                  << kMaxEntrants << " a tournament takes\n";
        return kUsageError;
    }
    const int64_t boutCount = BoutCount(static_cast<int64_t>(list.entrants.size()));
    // With more slices than bouts, at least one slice would have nothing to play.
    if (shard != nullptr && shard->count > boutCount) {
        std::cerr << kTool << ": --shard: " << o.shard << " makes more slices than the "
                  << boutCount << " bouts\n";
        return kUsageError;
    }
    // Kept in the order of list.entrants, so one index serves both.
    std::vector<std::string> names;
    for (const Entrant& e : list.entrants)
        names.push_back(e.name);

    TournamentRun run;
    run.maxTicks = o.maxTicks;
    run.jobs = o.jobs;
    ProgressBar bar;
    // The callback holds bar by reference, which is sound because bar outlives both RunTournament
    // calls.
    if (!o.quiet && ::isatty(STDERR_FILENO))
        run.progress = [&bar](int64_t done, int64_t total) { bar.Show(done, total); };

    if (shard != nullptr) {
        run.shard = *shard;
        ShardHeader header;
        header.shard = *shard;
        header.maxTicks = o.maxTicks;
        header.acceptDamaged = o.acceptDamaged;
        header.programs = names;
        // Must stay parallel to header.programs: WriteShardHeader reads both with one index.
        for (const Entrant& e : list.entrants)
            header.fingerprints.push_back(e.fingerprint);
        header.damaged = list.damaged;
        // The header has to precede the bouts, which the callback below writes as they are
        // delivered without keeping them.
        WriteShardHeader(std::cout, header);
        RunTournament(list.entrants, run,
                      [&](const BoutRecord& bout) { WriteShardBout(std::cout, bout, names); });
        bar.Clear();
        return Finish();
    }

    CStandings standings(static_cast<int32_t>(names.size()), o.matrix);
    std::vector<BoutRecord> bouts;  // kept only for the JSON form, which lists them
    RunTournament(list.entrants, run, [&](const BoutRecord& bout) {
        standings.Add(bout.pairing, bout.result);
        if (o.json)
            bouts.push_back(bout);
    });
    // Cleared before the report, which would otherwise start on the bar's line when both streams
    // share a terminal.
    bar.Clear();
    WriteReport(std::cout, FormatOf(o), {names, standings, bouts, o.matrix});
    return Finish();
}

// Rebuilds the standings from recorded bouts without playing any. Nothing is printed to standard
// output unless every file was read and CheckShards found no problem.
int Merge(const Options& o)
{
    std::vector<ShardPart> parts;
    bool readable = true;
    for (const std::string& path : o.shardFiles) {
        std::string error;
        if (!ReadShardFile(path, parts, error)) {
            std::cerr << kTool << ": " << path << ": " << error << '\n';
            // Carries on with the other files so that one run names every unreadable one.
            readable = false;
        }
    }
    if (!readable)
        return kUsageError;
    const std::vector<std::string> problems = CheckShards(parts);
    if (problems.size() == 1) {
        std::cerr << kTool << ": " << problems.front() << "; not merged\n";
        return kUsageError;
    }
    for (const std::string& p : problems)
        std::cerr << kTool << ": " << p << '\n';
    if (!problems.empty()) {
        std::cerr << kTool << ": not merged\n";
        return kUsageError;
    }

    // The first part's header supplies the names and damaged files for the whole merged run.
    const ShardHeader& header = parts.front().header;
    ListDamaged(header.damaged);
    CStandings standings(static_cast<int32_t>(header.programs.size()), o.matrix);
    std::vector<BoutRecord> bouts = MergeShards(parts);
    for (const BoutRecord& bout : bouts)
        standings.Add(bout.pairing, bout.result);
    if (!o.json)
        bouts.clear();
    WriteReport(std::cout, FormatOf(o), {header.programs, standings, bouts, o.matrix});
    return Finish();
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Plays a round robin of Brawlino programs: every program against every "
                 "other, on both sides, each bout as brawlino-bout plays it, and prints the "
                 "standings."};
    app.set_version_flag("--version", kVersion);
    Options o;
    // hardware_concurrency may return 0 when the core count is unknown; at least one job is
    // needed.
    o.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    auto* csv = app.add_flag("--csv", o.csv, "print the standings as CSV");
    auto* json = app.add_flag("--json", o.json, "print standings and bouts as one JSON object");
    csv->excludes(json);
    auto* matrix = app.add_flag("--matrix", o.matrix, "add the head-to-head table");
    app.add_flag("-q,--quiet", o.quiet, "no progress bar");
    auto* maxTicks =
        app.add_option("--max-ticks", o.maxTicks, "finish a bout after this many ticks")
            ->check(WholeNumberIn(int64_t{1}, INT64_MAX))
            ->capture_default_str();
    auto* jobs = app.add_option("-j,--jobs", o.jobs, "bouts played at once (default: all cores)")
                     ->check(WholeNumberIn(1, 4096));
    auto* accept = app.add_flag("--accept-damaged", o.acceptDamaged,
                                "play files that do not load whole with what loaded");
    auto* shard = app.add_option("--shard", o.shard,
                                 "play only slice K of N of the bouts and write them as JSON lines")
                      ->type_name("K/N");
    // A slice is always written as JSON lines, so the report options are refused here and belong
    // to the merge.
    shard->excludes(csv)->excludes(json)->excludes(matrix);
    app.add_option("FILE|DIR", o.inputs,
                   "program files (.prg, or .brawl text), folders of .prg files, or :default");

    CLI::App* merge = app.add_subcommand(
        "merge", "combine the results of all N slices into the standings of one run");
    // Lets options of the main command follow the subcommand, as in "merge --csv a b".
    merge->fallthrough();
    merge
        ->add_option("SHARD", o.shardFiles,
                     "files of the slices' JSON lines (one or more slices each)")
        ->required();
    app.require_subcommand(0, 1);

    // Runs inside ParseCommandLine's try block, so what it throws is printed as a usage error with
    // status 2. FILE|DIR cannot simply be marked required, since merge takes none.
    const auto check = [&] {
        if (merge->parsed()) {
            // Tests whether the option was given, not its value: jobs and maxTicks hold defaults
            // even when absent.
            for (const CLI::Option* opt : {maxTicks, jobs, accept, shard}) {
                if (opt->count() > 0)
                    throw CLI::ValidationError(opt->get_name() + " is not for merge");
            }
            if (!o.inputs.empty())
                throw CLI::ValidationError("merge takes only shard files");
        } else if (o.inputs.empty()) {
            throw CLI::RequiredError("FILE|DIR");
        }
    };
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv, kTool, check))
        return *status;

    if (merge->parsed())
        return Merge(o);
    if (!o.shard.empty()) {
        const std::optional<Shard> slice = ParseShard(o.shard);
        if (!slice) {
            std::cerr << kTool << ": --shard: " << o.shard << " is not K/N with 1 <= K <= N\n";
            return kUsageError;
        }
        // The pointer refers to the local slice, which lives until Play returns.
        return Play(o, &*slice);
    }
    return Play(o, nullptr);
}
