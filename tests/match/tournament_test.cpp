// Round robins in one process: the bout list and its slices, results independent of the
// number of jobs, standings, the checks that shards make one tournament, and entrants.
#include "match/shard_merge.h"
#include "match/standings.h"
#include "match/tournament.h"
#include "programs/program_file.h"
#include "random_sets.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The default set comes last, so the list holds count + 1 entrants: 6 gives 7 and, with every
// ordered pair played, 42 bouts. Fingerprints stay 0 here; ThreeSlices works them out from the
// sets.
std::vector<Entrant> RandomEntrants(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<Entrant> entrants;
    for (int i = 0; i < count; ++i)
        entrants.push_back({"p" + std::to_string(i), RandomFightingSet(rng), 0});
    entrants.push_back({kDefaultSetName, CProgramSet(), 0});
    return entrants;
}

// Returns the records in the order the sink received them, so callers can check order as well as
// content. Tests that compare with single bouts or fill in shard headers rely on the default of
// 300 ticks.
std::vector<BoutRecord> Play(const std::vector<Entrant>& entrants, int32_t jobs, Shard shard = {},
                             int64_t maxTicks = 300)
{
    TournamentRun run;
    run.jobs = jobs;
    run.shard = shard;
    run.maxTicks = maxTicks;
    std::vector<BoutRecord> records;
    const int64_t handed =
        RunTournament(entrants, run, [&](const BoutRecord& r) { records.push_back(r); });
    EXPECT_EQ(handed, static_cast<int64_t>(records.size()));
    return records;
}

// Compares position by position: the same records in another order are not the same.
bool SameRecords(const std::vector<BoutRecord>& a, const std::vector<BoutRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].index != b[i].index || !(a[i].pairing == b[i].pairing) ||
            !(a[i].result == b[i].result))
            return false;
    }
    return true;
}

TEST(BoutList, EveryOrderedPairOfDistinctProgramsOnceAndSlicesShareItOut)
{
    for (int64_t n : {2, 3, 7}) {
        std::set<std::pair<int32_t, int32_t>> pairs;
        for (int64_t i = 0; i < BoutCount(n); ++i) {
            const Pairing p = PairingAt(i, n);
            EXPECT_NE(p.p1, p.p2);
            EXPECT_TRUE(p.p1 >= 0 && p.p1 < n && p.p2 >= 0 && p.p2 < n);
            pairs.insert({p.p1, p.p2});
        }
        // With p1 and p2 distinct and both below n, no more than n * (n - 1) pairs exist, 6 for n
        // = 3. A set of that size therefore holds all of them.
        EXPECT_EQ(static_cast<int64_t>(pairs.size()), n * (n - 1)) << n << " programs";
        // Fifty slices outnumber the bouts for each n here, which are 2, 6 and 42, so some slices
        // must come out empty and the sizes still add up.
        for (int64_t count : {1, 3, 5, 50}) {
            int64_t sizes = 0;
            for (int64_t k = 1; k <= count; ++k) {
                const Shard shard{k, count};
                sizes += shard.SizeOf(BoutCount(n));
                for (int64_t j = 0; j < shard.SizeOf(BoutCount(n)); ++j)
                    EXPECT_TRUE(shard.Contains(shard.BoutAt(j)));
            }
            EXPECT_EQ(sizes, BoutCount(n)) << n << " programs, " << count << " slices";
        }
    }
    EXPECT_EQ(BoutCount(1), 0);
}

TEST(BoutList, ShardTextIsKOfN)
{
    // Slices count from 1, so 0/3 is refused as well as 4/3. The whole text must be used up: 1/3x
    // starts well and still fails.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {{"1/1", true},  {"3/3", true}, {"2/10", true}, {"0/3", false},  {"4/3", false},
                 {"1/0", false}, {"1", false},  {"a/3", false}, {"1/3x", false}, {"-1/3", false},
                 {"/3", false},  {"1/", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseShard(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(*ParseShard("2/10"), (Shard{2, 10}));
}

TEST(Tournament, ResultsAreTheHeadlessBoutsInListOrderWhateverTheJobs)
{
    const std::vector<Entrant> entrants = RandomEntrants(6, 7);
    const std::vector<BoutRecord> one = Play(entrants, 1);
    ASSERT_EQ(static_cast<int64_t>(one.size()), BoutCount(7));
    int hits = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].index, static_cast<int64_t>(i));
        const Pairing p = one[i].pairing;
        // Each record must equal the same bout played alone, so nothing a worker keeps between
        // bouts may leak into the next.
        EXPECT_EQ(one[i].result, PlayHeadlessBout(entrants[p.p1].set, entrants[p.p2].set, 300))
            << "bout " << i;
        hits += one[i].result.hits[0] + one[i].result.hits[1];
    }
    EXPECT_GT(hits, 0) << "the programs should score";
    for (int32_t jobs : {2, 3, 8})
        EXPECT_TRUE(SameRecords(Play(entrants, jobs), one)) << jobs << " jobs";
}

TEST(Tournament, MoreBoutsThanTheResultWindowStillComeInOrder)
{
    // 42 bouts through windows of a few slots: the slots are reused many times over and the
    // workers wait for room whenever one bout holds up those after it.
    const std::vector<Entrant> entrants = RandomEntrants(6, 13);
    const std::vector<BoutRecord> one = Play(entrants, 1);
    for (int32_t jobs : {2, 3}) {
        for (int64_t window : {1, 2, 5}) {
            TournamentRun run;
            run.jobs = jobs;
            run.maxTicks = 300;
            run.windowPerJob = window;
            std::vector<BoutRecord> records;
            RunTournament(entrants, run, [&](const BoutRecord& r) { records.push_back(r); });
            EXPECT_TRUE(SameRecords(records, one)) << jobs << " jobs, window " << window;
        }
    }
}

TEST(Tournament, SlicesTogetherAreTheWholeRun)
{
    const std::vector<Entrant> entrants = RandomEntrants(4, 11);
    // Four random sets and the default make 5 entrants and 20 bouts, which 3 slices cannot share
    // equally.
    const std::vector<BoutRecord> whole = Play(entrants, 2);
    // Records carry their index in the whole list, not in their slice, so the map sorts the slices
    // back together and an emplace that fails reveals a bout played twice.
    std::map<int64_t, BoutRecord> merged;
    for (int64_t k = 1; k <= 3; ++k) {
        for (const BoutRecord& r : Play(entrants, 2, {k, 3}))
            EXPECT_TRUE(merged.emplace(r.index, r).second) << "bout " << r.index << " twice";
    }
    std::vector<BoutRecord> inOrder;
    for (const auto& [index, r] : merged)
        inOrder.push_back(r);
    EXPECT_TRUE(SameRecords(inOrder, whole));
}

TEST(Tournament, StopEndsTheRunWithTheBoutsSoFarInOrder)
{
    const std::vector<Entrant> entrants = RandomEntrants(6, 3);
    for (int32_t jobs : {1, 2}) {
        std::stop_source stop;
        TournamentRun run;
        run.jobs = jobs;
        run.stop = stop.get_token();
        std::vector<BoutRecord> records;
        // The fifth record asks for the stop from within the sink and is itself counted. With two
        // jobs later bouts may already be finished, yet exactly 5 may come out.
        const int64_t handed = RunTournament(entrants, run, [&](const BoutRecord& r) {
            records.push_back(r);
            if (records.size() == 5)
                stop.request_stop();
        });
        // Nothing is handed out after the stop, even of results already played.
        EXPECT_EQ(handed, 5) << jobs << " jobs";
        for (size_t i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].index, static_cast<int64_t>(i));
    }
}

TEST(Tournament, ASinkThatThrowsEndsTheRunWithoutWaitingForTheWindow)
{
    // Windows of one slot: the workers are waiting for room when the sink fails, and must be
    // let go for the run to end.
    const std::vector<Entrant> entrants = RandomEntrants(6, 5);
    for (int32_t jobs : {1, 2, 3}) {
        TournamentRun run;
        run.jobs = jobs;
        run.maxTicks = 300;
        run.windowPerJob = 1;
        int handed = 0;
        // The exception has to reach the caller through RunTournament. If a waiting worker were
        // never woken, this test would hang rather than report a failure.
        EXPECT_THROW(RunTournament(entrants, run,
                                   [&](const BoutRecord&) {
                                       // The count goes up before the throw, so a total of 3
                                       // includes the failing call and leaves no room for another.
                                       if (++handed == 3)
                                           throw std::runtime_error("the output failed");
                                   }),
                     std::runtime_error)
            << jobs << " jobs";
        EXPECT_EQ(handed, 3) << jobs << " jobs";
    }
}

TEST(Standings, CountAndSortByPointsThenHitDifferenceThenName)
{
    // Programs 0 "c", 1 "a", 2 "b".
    const std::vector<std::string> names = {"c", "a", "b"};
    // A result holds the ticks, the hits of p1 and p2, the winner and how the bout ended. The
    // winner is 1 for p1, 2 for p2 and 0 for a draw, so pairing {2, 0} with winner 2 is won by
    // program 0. The bout at the tick limit counts as a draw here.
    const struct {
        Pairing pairing;
        BoutResult result;
    } bouts[] = {
        {{0, 1}, {10, {3, 1}, 1, BoutEnd::ProgramEnd}},
        {{1, 0}, {10, {2, 2}, 0, BoutEnd::ProgramEnd}},
        {{1, 2}, {10, {1, 0}, 1, BoutEnd::ProgramEnd}},
        {{2, 1}, {99, {0, 0}, 0, BoutEnd::TickLimit}},
        {{0, 2}, {10, {0, 4}, 2, BoutEnd::ProgramEnd}},
        {{2, 0}, {10, {1, 3}, 2, BoutEnd::ProgramEnd}},
    };
    CStandings standings(3, true);
    for (const auto& b : bouts)
        standings.Add(b.pairing, b.result);
    // c: W D L W, hits 3+2+0+3 for, 1+2+4+1 against.
    // a: L D W D, hits 1+2+1+0 for, 3+2+0+0 against.
    // b: L D L W, hits 0+0+4+1 for, 1+0+0+3 against.
    const std::vector<Standing> expected = {
        {0, 4, 2, 1, 1, 5, 8, 8},
        {1, 4, 1, 2, 1, 4, 4, 5},
        {2, 4, 1, 1, 2, 3, 5, 4},
    };
    // A win earns 2 points and a draw 1: c has 2 * 2 + 1 = 5, a has 2 + 1 + 1 = 4, b has 2 + 1 =
    // 3.
    EXPECT_EQ(standings.Sorted(names), expected);
    // Points the first program took from the second over both their bouts: c won one and drew one
    // against a, 2 + 1 = 3, which leaves a with 1.
    EXPECT_EQ(standings.PointsAgainst(0, 1), 3);
    EXPECT_EQ(standings.PointsAgainst(1, 0), 1);
    EXPECT_EQ(standings.PointsAgainst(2, 0), 2);

    // Equal points: the hit difference decides, then the name.
    CStandings tied(3);
    // Three draws give each program 2 points and a hit difference of 0, so only the names are
    // left: a, b, c, which are programs 1, 2, 0.
    tied.Add({0, 1}, {5, {1, 1}, 0, BoutEnd::ProgramEnd});
    tied.Add({2, 1}, {5, {2, 2}, 0, BoutEnd::ProgramEnd});
    tied.Add({0, 2}, {5, {0, 0}, 0, BoutEnd::ProgramEnd});
    std::vector<int32_t> order;
    for (const Standing& s : tied.Sorted(names))
        order.push_back(s.program);
    EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));  // a and b (2 draws) by name, c
    CStandings byHits(3);
    // Differences are +3 for b, +1 for c and -4 for a, which lost both bouts.
    byHits.Add({0, 1}, {5, {1, 0}, 1, BoutEnd::ProgramEnd});
    byHits.Add({2, 1}, {5, {3, 0}, 1, BoutEnd::ProgramEnd});
    order.clear();
    for (const Standing& s : byHits.Sorted(names))
        order.push_back(s.program);
    // b and c won once each; b by more hits.
    EXPECT_EQ(order, (std::vector<int32_t>{2, 0, 1}));
}

/// The three slices of a small tournament, as shard files would carry them.
std::vector<ShardPart> ThreeSlices(const std::vector<Entrant>& entrants)
{
    std::vector<ShardPart> parts;
    for (int64_t k = 1; k <= 3; ++k) {
        ShardPart part;
        part.source = "s" + std::to_string(k);
        part.header.shard = {k, 3};
        part.header.maxTicks = 300;
        // Each slice lists all the entrants, not just those in its own bouts, since pairings are
        // indices into the whole list.
        for (const Entrant& e : entrants) {
            part.header.programs.push_back(e.name);
            part.header.fingerprints.push_back(FingerprintOf(e.set));
        }
        part.bouts = Play(entrants, 1, {k, 3});
        parts.push_back(std::move(part));
    }
    return parts;
}

TEST(ShardMerge, FittingSlicesMergeToTheWholeRunAndEveryMisfitIsNamed)
{
    const std::vector<Entrant> entrants = RandomEntrants(3, 21);
    const std::vector<ShardPart> good = ThreeSlices(entrants);
    ASSERT_TRUE(CheckShards(good).empty());
    EXPECT_TRUE(SameRecords(MergeShards(good), Play(entrants, 1)));

    using Change = void (*)(std::vector<ShardPart>&);
    // The lambdas capture nothing, so they convert to the plain function pointer Change. Flipping
    // one bit of a fingerprint leaves the names equal, so only the fingerprint can tell the sets
    // apart.
    const struct {
        const char* what;
        Change change;
        const char* message;
    } cases[] = {
        {"a slice missing", [](auto& p) { p.erase(p.begin() + 1); }, "missing slices of 3: 2"},
        {"a slice twice", [](auto& p) { p.push_back(p[0]); }, "slice 1/3 is given more than once"},
        {"another program", [](auto& p) { p[2].header.programs[0] = "x"; },
         "played different program files"},
        {"another set of the same name", [](auto& p) { p[1].header.fingerprints[1] ^= 1; },
         "played different program files"},
        {"another tick limit", [](auto& p) { p[1].header.maxTicks = 10; }, "different rules"},
        {"damaged files accepted", [](auto& p) { p[0].header.acceptDamaged = true; },
         "different rules"},
        {"another N",
         [](auto& p) {
             // Only N changes: 3 is a valid slice of 4 too, so the misfit shows only against the
             // other parts.
             p[2].header.shard = {3, 4};
         },
         "different numbers of slices"},
        {"a bout cut off", [](auto& p) { p[0].bouts.pop_back(); }, "s1: slice 1/3 has"},
        {"a bout twice", [](auto& p) { p[0].bouts.push_back(p[0].bouts[0]); }, "is given twice"},
        {"a bout of another slice", [](auto& p) { p[0].bouts.push_back(p[1].bouts[0]); },
         "is not in slice 1/3"},
        {"a bout with other programs",
         [](auto& p) { std::swap(p[2].bouts[0].pairing.p1, p[2].bouts[0].pairing.p2); },
         "names other programs"},
    };
    for (const auto& c : cases) {
        std::vector<ShardPart> parts = good;
        c.change(parts);
        const std::vector<std::string> problems = CheckShards(parts);
        std::string all;
        // One change can break more than one rule, so the expected message is looked for among all
        // the problems, not as the only one.
        for (const std::string& p : problems)
            all += p + "\n";
        EXPECT_NE(all.find(c.message), std::string::npos) << c.what << ":\n" << all;
    }
    EXPECT_FALSE(CheckShards({}).empty());
}

TEST(Entrants, FilesFoldersAndTheDefaultSetInOrderDamagedOnesListed)
{
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all clears what an ended process with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("entrants_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "club" / "juniors");
    std::mt19937 rng(1);
    const CProgramSet a = RandomFightingSet(rng);
    const CProgramSet b = RandomFightingSet(rng);
    ASSERT_TRUE(SaveProgramFile(a, (dir / "club" / "zed.prg").string()).ok());
    ASSERT_TRUE(SaveProgramFile(b, (dir / "club" / "juniors" / "amy.PRG").string()).ok());
    ASSERT_TRUE(SaveProgramFile(b, (dir / "loose.bin").string()).ok());
    fs::copy_file(std::string(BRAWLINO_SAMPLES_DIR) + "/cut-short.prg", dir / "club" / "cut.prg");
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the folder is read.
        std::ofstream(dir / "club" / "notes.txt") << "not a program";
    }

    const std::string club = (dir / "club").string();
    const std::string loose = (dir / "loose.bin").string();
    const std::string missing = (dir / "missing.prg").string();
    // zed.prg is reached twice, through its folder and by name, and must enter once.
    const std::vector<std::string> args = {club, ":default", loose, club + "/zed.prg", missing};

    const EntrantList left = GatherEntrants(args, false);
    std::vector<std::string> names;
    for (const Entrant& e : left.entrants)
        names.push_back(e.name);
    // Arguments keep their order, and files within a folder come sorted by path, so
    // juniors/amy.PRG stands before zed.prg.
    EXPECT_EQ(names, (std::vector<std::string>{club + "/juniors/amy.PRG", club + "/zed.prg",
                                               ":default", loose}));
    EXPECT_EQ(left.entrants[0].set, b);
    EXPECT_EQ(left.entrants[1].set, a);
    // amy.PRG and loose.bin both hold b: equal sets have equal fingerprints whatever the file, and
    // both still enter.
    EXPECT_EQ(left.entrants[0].fingerprint, left.entrants[3].fingerprint);
    EXPECT_NE(left.entrants[0].fingerprint, left.entrants[1].fingerprint);
    ASSERT_EQ(left.damaged.size(), 2u);
    EXPECT_EQ(left.damaged[0].name, club + "/cut.prg");
    EXPECT_EQ(left.damaged[0].reason, "cut short after 1 of 9 programs");
    EXPECT_EQ(left.damaged[1].name, missing);
    EXPECT_NE(left.damaged[1].reason.find("cannot open"), std::string::npos);

    // Accepted, a damaged file plays with the records read; a file that did not load at all
    // is never played as the default set.
    const EntrantList played = GatherEntrants(args, true);
    std::vector<std::string> playedNames;
    for (const Entrant& e : played.entrants)
        playedNames.push_back(e.name);
    EXPECT_EQ(playedNames, (std::vector<std::string>{club + "/cut.prg", club + "/juniors/amy.PRG",
                                                     club + "/zed.prg", ":default", loose}));
    CProgramSet cut;
    // The call's result is not needed: the file is known to be cut short, and cut keeps the
    // records read before the break.
    LoadProgramFile(club + "/cut.prg", cut);
    ASSERT_FALSE(played.entrants.empty());
    EXPECT_EQ(played.entrants[0].set, cut);
    EXPECT_NE(played.entrants[0].set, CProgramSet());
    // Accepting damaged files does not shorten the list of damaged ones: cut.prg is played and
    // listed, missing.prg only listed.
    EXPECT_EQ(played.damaged.size(), 2u);
    fs::remove_all(dir);
}

}  // namespace
