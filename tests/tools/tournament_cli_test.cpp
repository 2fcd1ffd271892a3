// brawlino-tournament as players and scripts use it: every bout as brawlino-bout plays it,
// the same output whatever the jobs, slices merged (also through GNU parallel) as one run,
// damaged files left out, and the merges and options it refuses.
#include "tool_process.h"

#include "programs/program_file.h"
#include "random_sets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tool_test;

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// A folder with the samples and a few random programs, removed at the end.
class TournamentCli : public ::testing::Test {
protected:
    // Gives every test its own folder. The programs lie in the subfolder "field", while stderr and
    // slice files go beside it, so a tournament over `m_field` does not come across the tests' own
    // output.
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tournament_cli_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left, since `copy_file`
        // fails on a file that already exists.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "field");
        for (const auto& entry : fs::directory_iterator(BRAWLINO_SAMPLES_DIR))
            fs::copy_file(entry.path(), m_dir / "field" / entry.path().filename());
        // The fixed seed makes the four random sets the same in each run, so a failure can be
        // repeated.
        std::mt19937 rng(2024);
        for (int i = 0; i < 4; ++i) {
            const std::string name =
                (m_dir / "field" / ("random" + std::to_string(i) + ".prg")).string();
            // A fatal failure in `SetUp` makes the framework skip the test body, so no test runs
            // on an incomplete field.
            ASSERT_TRUE(SaveProgramFile(RandomFightingSet(rng), name).ok());
        }
        m_field = (m_dir / "field").string();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Shares its stderr path with `Bout`, so calls must follow one another and not overlap.
    // Earlier results stay usable because tests compare the text kept in `Result`.
    Result Tournament(const std::vector<std::string>& args)
    {
        return RunShell(Command(BRAWLINO_TOURNAMENT, args), m_dir / "stderr.txt");
    }
    Result Bout(const std::vector<std::string>& args)
    {
        return RunShell(Command(BRAWLINO_BOUT, args), m_dir / "stderr.txt");
    }
    /// Runs the slices K/3 into files named after `prefix` and returns their names.
    std::vector<std::string> ThreeShards(const std::string& prefix,
                                         const std::vector<std::string>& args)
    {
        // Slices are numbered from 1. With the prefix "shard" the files are shard1.jsonl to
        // shard3.jsonl, returned in that order, so index 2 holds slice 3/3.
        std::vector<std::string> files;
        for (int k = 1; k <= 3; ++k) {
            std::vector<std::string> all = {"--shard", std::to_string(k) + "/3"};
            all.insert(all.end(), args.begin(), args.end());
            const Result r = Tournament(all);
            // The non-fatal check is needed here: the framework's fatal assertions return without
            // a value, which a function returning a vector cannot do.
            EXPECT_EQ(r.status, 0) << r.err;
            files.push_back((m_dir / (prefix + std::to_string(k) + ".jsonl")).string());
            std::ofstream(files.back()) << r.out;
        }
        return files;
    }

    fs::path m_dir;
    // The folder with the programs as a string, ready to be an argument or the start of a
    // program's name in the output.
    std::string m_field;
};

// Recomputes the tournament independently: each listed bout is played again by the single-bout
// tool, then the standings are rebuilt from those bouts and compared, numbers first and order
// last.
TEST_F(TournamentCli, EveryOrderedPairPlaysOnceAsTheRunnerPlaysItAndTheStandingsAddUp)
{
    // Two endless programs meet the tick limit.
    fs::copy_file(m_field + "/endless.prg", m_field + "/endless-too.prg");
    const Result r = Tournament({"--json", "--max-ticks", "300", m_field, ":default"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A damaged file is reported on stderr but does not make the run fail.
    EXPECT_NE(r.err.find("cut-short.prg: cut short after 1 of 9 programs (left out)"),
              std::string::npos)
        << r.err;
    const Json doc = Json::parse(r.out);

    std::set<std::string> programs;
    for (const Json& s : doc["standings"])
        programs.insert(s["program"].get<std::string>());
    ASSERT_EQ(programs.size(), 10u);  // five samples, four random, the default set
    EXPECT_EQ(programs.count(m_field + "/cut-short.prg"), 0u);
    EXPECT_EQ(programs.count(":default"), 1u);

    // The pairs are ordered, so A against B and B against A are two entries; a failed insertion
    // means that a bout was listed twice.
    std::set<std::pair<std::string, std::string>> pairs;
    std::map<std::string, std::array<int64_t, 7>> tally;  // bouts, w, d, l, points, for, against
    int tickLimited = 0;
    for (const Json& b : doc["bouts"]) {
        const std::string p1 = b["p1"];
        const std::string p2 = b["p2"];
        EXPECT_NE(p1, p2);
        EXPECT_TRUE(pairs.insert({p1, p2}).second) << p1 << " vs " << p2 << " twice";
        // The same limit as the tournament's, or the endless bouts would end differently.
        const Result single = Bout({"--json", "--max-ticks", "300", p1, p2});
        ASSERT_EQ(single.status, 0) << single.err;
        Json expected = Json::parse(single.out);
        // The single-bout result does not name its players, so the names are added before the
        // objects are compared. Key order plays no part in that comparison.
        expected["p1"] = p1;
        expected["p2"] = p2;
        EXPECT_EQ(b, expected) << p1 << " vs " << p2;
        // The comparison counts as 0 or 1, so this counts the bouts that ran into the limit.
        tickLimited += b["reason"] == "tick-limit";
        const int winner = b["winner"];
        for (int side = 0; side < 2; ++side) {
            // The first access to a name creates its seven counters as zeros. Both sides of the
            // bout are booked in this loop; with winner 2, side 0 gets a loss and side 1 a win.
            auto& t = tally[side == 0 ? p1 : p2];
            const int64_t own = b["hits"][side];
            const int64_t other = b["hits"][1 - side];
            t[0] += 1;
            t[1] += winner == side + 1;
            t[2] += winner == 0;
            t[3] += winner != 0 && winner != side + 1;
            // Two points for a win, one for a draw, none for a loss.
            t[4] += winner == side + 1 ? 2 : winner == 0 ? 1 : 0;
            t[5] += own;
            t[6] += other;
        }
    }
    // Ten programs each meet the nine others as player 1, which makes 90 bouts. With no duplicates
    // and no program meeting itself, the count proves that none is missing.
    EXPECT_EQ(pairs.size(), 10u * 9u);
    // The endless program and its copy meet twice, once in each order.
    EXPECT_GE(tickLimited, 2) << "the endless programs should meet the tick limit";

    // Points and hit difference are negated so that plain ascending order puts the larger first:
    // 12 points at +3 becomes (-12, -3, name) and comes before 12 points at +1, which is (-12, -1,
    // name). Equal numbers fall back to the name.
    std::vector<std::tuple<int64_t, int64_t, std::string>> order;
    for (const Json& s : doc["standings"]) {
        const auto& t = tally[s["program"]];
        // The fields are listed in the order of the tally's counters, so the two arrays compare
        // directly.
        const std::array<int64_t, 7> line = {s["bouts"],       s["wins"],   s["draws"],
                                             s["losses"],      s["points"], s["hits_for"],
                                             s["hits_against"]};
        EXPECT_EQ(line, t) << s["program"];
        order.emplace_back(-t[4], -(t[5] - t[6]), s["program"]);
    }
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// With two jobs bouts may finish in another order, yet both stdout and stderr must match the
// one-job run byte for byte, in all three formats.
TEST_F(TournamentCli, OutputIsTheSameWhateverTheJobs)
{
    for (const char* format : {"--json", "--csv", "--matrix"}) {
        const Result one = Tournament({format, "--jobs", "1", "--max-ticks", "2000", m_field});
        const Result two = Tournament({format, "--jobs", "2", "--max-ticks", "2000", m_field});
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.out, two.out) << format;
        EXPECT_EQ(one.err, two.err) << format;
    }
}

// The slices are played once and merged once per format, so one set of slice files must hold
// enough for all three.
TEST_F(TournamentCli, ThreeShardsMergedAreTheSingleRun)
{
    const std::vector<std::string> args = {"--max-ticks", "2000", m_field, ":default"};
    const std::vector<std::string> shards = ThreeShards("shard", args);
    for (const char* format : {"--json", "--csv", "--matrix"}) {
        std::vector<std::string> single = {format};
        single.insert(single.end(), args.begin(), args.end());
        const Result whole = Tournament(single);
        std::vector<std::string> merge = {"merge", format};
        // Handing the files over as 3, 2, 1 shows that the merge orders the bouts itself.
        merge.insert(merge.end(), shards.rbegin(), shards.rend());  // any order
        const Result merged = Tournament(merge);
        ASSERT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(merged.out, whole.out) << format;
        EXPECT_EQ(merged.err, whole.err) << format;  // the damaged file, listed once
    }
}

// Runs the slices as separate processes through the shell, once into three files and once into one
// shared stream, and expects the result of an undivided run both times.
TEST_F(TournamentCli, ThreeShardsThroughGnuParallelMergedAreTheSingleRun)
{
    // `command -v` fails when the program is not found; the test is then skipped, not failed.
    if (RunShell("command -v parallel", m_dir / "stderr.txt").status != 0)
        GTEST_SKIP() << "GNU parallel is not installed (scripts/deps.sh installs it)";
    // `{}` stays outside the quoted parts for GNU parallel to replace with 1, 2 or 3, so the first
    // job plays slice 1/3.
    const std::string tool =
        Quote(BRAWLINO_TOURNAMENT) + " --quiet --max-ticks 2000 --shard {}/3 " + Quote(m_field);
    // Just the fixed start of the path is quoted. The `*` added to it later must stay unquoted, or
    // the shell would not expand it to the three files.
    const std::string files = Quote((m_dir / "shard-").string());
    const std::string stream = Quote((m_dir / "all.jsonl").string());
    const Result whole = Tournament({"--json", "--max-ticks", "2000", m_field});
    const struct {
        const char* how;
        std::string spread;
        std::string shards;
    } ways[] = {
        // A file per slice, as on local cores.
        {"files", "parallel --will-cite " + tool + " '>' " + files + "{}.jsonl ::: 1 2 3",
         files + "*.jsonl"},
        // The jobs' output gathered in one stream, as from --sshlogin hosts.
        {"one stream", "parallel --will-cite " + tool + " ::: 1 2 3 >" + stream, stream},
    };
    for (const auto& way : ways) {
        const Result spread = RunShell(way.spread, m_dir / "stderr.txt");
        ASSERT_EQ(spread.status, 0) << way.how << ": " << spread.err;
        // The slice names are appended as raw shell text, outside the argument list, so that the
        // file pattern can expand.
        const Result merged =
            RunShell(Command(BRAWLINO_TOURNAMENT, {"merge", "--json"}) + " " + way.shards,
                     m_dir / "stderr.txt");
        ASSERT_EQ(merged.status, 0) << way.how << ": " << merged.err;
        EXPECT_EQ(merged.out, whole.out) << way.how;
    }
}

// The damaged program and the default set make two bouts, one in each order, and both must match
// what the single-bout tool gives for the same file with the same option.
TEST_F(TournamentCli, DamagedFilesAcceptedPlayAsTheRunnerPlaysThem)
{
    const std::string cut = m_field + "/cut-short.prg";
    const Result r = Tournament({"--json", "--accept-damaged", cut, ":default"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cut short after 1 of 9 programs (played as loaded)"), std::string::npos);
    const Json doc = Json::parse(r.out);
    ASSERT_EQ(doc["bouts"].size(), 2u);
    for (const Json& b : doc["bouts"]) {
        // The tournament above was given no limit, so the one used here is written out; the
        // results must still be equal.
        const Result single = Bout({"--json", "--accept-damaged", "--max-ticks", "10000",
                                    b["p1"].get<std::string>(), b["p2"].get<std::string>()});
        Json expected = Json::parse(single.out);
        expected["p1"] = b["p1"];
        expected["p2"] = b["p2"];
        EXPECT_EQ(b, expected);
    }
}

// Builds one good set of slices and mixes in one foreign or broken piece at a time, so each
// refusal has a single cause.
TEST_F(TournamentCli, MergesOfShardsThatDoNotMakeOneTournamentAreRefused)
{
    const std::vector<std::string> good = ThreeShards("good", {"--max-ticks", "500", m_field});
    // Differs from the good slices in the tick limit alone, so only the rules clash when one is
    // mixed in.
    const std::vector<std::string> otherTicks =
        ThreeShards("ticks", {"--max-ticks", "400", m_field});
    const std::string cut = (m_dir / "cut.jsonl").string();
    {
        // Half of a real slice: its beginning is valid, and the damage shows only where the text
        // breaks off.
        const std::string whole = ReadFile(good[2]);
        std::ofstream(cut) << whole.substr(0, whole.size() / 2);  // ends inside a line
    }
    const std::string twoSlices = (m_dir / "two.jsonl").string();
    // A valid slice of the same field under the same limit, but cut for two slices instead of
    // three.
    std::ofstream(twoSlices) << Tournament({"--shard", "2/2", "--max-ticks", "500", m_field}).out;
    const std::string notShard = m_field + "/tree.prg";

    const struct {
        std::vector<std::string> files;
        const char* message;
    } cases[] = {
        {{good[0], good[1]}, "missing slices of 3: 3"},
        {{good[0], good[1], good[1], good[2]}, "slice 2/3 is given more than once"},
        {{good[0], otherTicks[1], good[2]}, "played under different rules"},
        {{good[0], twoSlices, good[2]}, "different numbers of slices"},
        {{good[0], good[1], cut}, "cut.jsonl: line "},
        {{good[0], notShard}, "tree.prg: line 1: bad JSON"},
        {{good[0], good[1], (m_dir / "none.jsonl").string()}, "none.jsonl: cannot open"},
    };
    for (const auto& c : cases) {
        // A refused merge must print nothing on stdout, so a script cannot mistake part of a
        // result for a whole one.
        std::vector<std::string> args = {"merge"};
        args.insert(args.end(), c.files.begin(), c.files.end());
        const Result r = Tournament(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected " << c.message << "\n"
                                                            << r.err;
    }

    // Another file set: one program fewer, or the same names with other programs inside.
    fs::remove(m_field + "/random3.prg");
    // The good slices were written before the file was removed and still describe the old field,
    // so they can be mixed with slices of the changed one.
    const std::vector<std::string> fewer = ThreeShards("fewer", {"--max-ticks", "500", m_field});
    // Another seed than the one in `SetUp`, so random3.prg returns under its old name with other
    // contents; comparing names would not notice the difference.
    std::mt19937 rng(7);
    ASSERT_TRUE(SaveProgramFile(RandomFightingSet(rng), m_field + "/random3.prg").ok());
    const std::vector<std::string> changed =
        ThreeShards("changed", {"--max-ticks", "500", m_field});
    for (const auto& other : {fewer, changed}) {
        // Slices 1, 2 and 3 of 3 are all there and share one limit, so the program files are all
        // that can be objected to.
        const Result r = Tournament({"merge", good[0], good[1], other[2]});
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("played different program files"), std::string::npos) << r.err;
    }
}

// A table of command lines refused before any result is printed. The messages are fragments, so
// the rest of their wording can change.
TEST_F(TournamentCli, WrongOptionsAndTooFewProgramsExitTwo)
{
    const std::string tree = m_field + "/tree.prg";
    const std::string cut = m_field + "/cut-short.prg";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{tree}, "fewer than two programs to play"},
        {{tree, cut}, "fewer than two programs to play"},
        {{tree, tree}, "fewer than two programs to play"},
        {{}, "FILE|DIR is required"},
        {{"--shard", "4/3", tree, ":default"}, "4/3 is not K/N"},
        {{"--shard", "1/2", "--json", tree, ":default"}, "excludes"},
        {{"--jobs", "0", tree, ":default"}, "--jobs"},
        {{"--max-ticks", "0", tree, ":default"}, "--max-ticks"},
        {{"--csv", "--json", tree, ":default"}, "excludes"},
        {{"merge"}, "SHARD is required"},
        {{"merge", "--jobs", "2", tree}, "--jobs is not for merge"},
    };
    for (const auto& c : cases) {
        const Result r = Tournament(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected " << c.message << "\n"
                                                            << r.err;
    }
}

}  // namespace
