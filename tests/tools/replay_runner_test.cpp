// brawlino-bout --record and --verify-replay as scripts use them: the replay's tick lines are
// the trace's, recorded bouts verify, a changed tick is named, a damaged file exits 2.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tool_test;

namespace fs = std::filesystem;

// Each test runs the bout tool as a child process and judges it by exit status, standard output
// and standard error. A recording is checked twice: its lines must equal those of a separate trace
// run with the same arguments, and the tool must accept it on reading it back. The random bouts
// feed generated program files through the same helper, and the last two tests alter or cut a good
// recording to tell status 1 from status 2.
class ReplayRunnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the path, so TearDown has to empty it between them.
        m_dir = fs::temp_directory_path() / ("replay_runner_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Result Run(const std::vector<std::string>& args)
    {
        return RunShell(Command(BRAWLINO_BOUT, args), m_dir / "err");
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    /// Records the bout and checks its lines against --trace and --verify-replay.
    void RecordAndVerify(const std::vector<std::string>& args, const std::string& name)
    {
        std::vector<std::string> traceArgs = {"--trace"};
        traceArgs.insert(traceArgs.end(), args.begin(), args.end());
        const Result trace = Run(traceArgs);
        // A failed ASSERT leaves only this helper and the calling test goes on with its next bout,
        // hence the name in the messages.
        ASSERT_EQ(trace.status, 0) << name << ": " << trace.err;

        std::vector<std::string> recordArgs = {"--record", Path("r.brawlreplay")};
        recordArgs.insert(recordArgs.end(), args.begin(), args.end());
        ASSERT_EQ(Run(recordArgs).status, 0) << name;
        const std::string replay = ReadFile(Path("r.brawlreplay"));
        // The replay's first line has no counterpart in the trace. Without a newline, npos + 1
        // wraps to 0 and the whole text is compared.
        const size_t header = replay.find('\n') + 1;
        EXPECT_EQ(replay.substr(header), trace.out) << name;  // no edits: no set-change lines

        const Result verified = Run({"--verify-replay", Path("r.brawlreplay")});
        EXPECT_EQ(verified.status, 0) << name << ": " << verified.out << verified.err;
        EXPECT_EQ(verified.out.rfind("replay verified: ", 0), 0u) << name;
    }

    fs::path m_dir;
};

/// Random but well-formed program files: a tree under the root with random moves and IFs.
std::vector<uint8_t> RandomProgramFile(std::mt19937& rng)
{
    // Both ends are included. Every call advances the shared generator, so adding or reordering
    // draws changes all later files.
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const int count = pick(2, 12);
    std::vector<std::vector<int>> descendants(static_cast<size_t>(count));
    std::vector<int> parent(static_cast<size_t>(count), 0);
    // A parent is drawn from lower indexes only, so there are no cycles and every program hangs
    // under program 0. Draws 0, 0, 1 for programs 1 to 3 give program 0 the descendants 1 and 2,
    // and program 1 the descendant 3.
    for (int i = 1; i < count; ++i) {
        parent[static_cast<size_t>(i)] = pick(0, i - 1);
        descendants[static_cast<size_t>(parent[static_cast<size_t>(i)])].push_back(i);
    }
    std::vector<uint8_t> out = {0xAD};
    // Low byte first: 300 becomes 2C 01. Values must fit 16 bits; the largest here is 15, from
    // five elements of three cells.
    const auto u16 = [&out](int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    // Negative values go out as two's complement, so -1 becomes four FF bytes.
    const auto i32 = [&out](int v) {
        for (int s = 0; s < 32; s += 8)
            out.push_back(static_cast<uint8_t>((static_cast<uint32_t>(v) >> s) & 0xFF));
    };
    const auto cell = [&](int part, int kind) {
        i32(part);
        i32(kind);
        out.insert(out.end(), 4, 0);
    };
    u16(count);
    for (int i = 0; i < count; ++i) {
        i32(0);
        i32(parent[static_cast<size_t>(i)]);
        u16(static_cast<int>(descendants[static_cast<size_t>(i)].size()));
        for (int d : descendants[static_cast<size_t>(i)])
            i32(d);
        const int elements = i == 0 ? 0 : pick(1, 5);
        // Gathered before writing because the cell count precedes the cells in the file.
        std::vector<std::pair<int, int>> cells;
        for (int e = 0; e < elements; ++e) {
            // About one element in five is an IF of three cells, such as {-1, 6}, {3, -1}, {-1,
            // 2}; the others have two. Kind 6 comes only from here, as the draws stop at 5, and
            // each cell has -1 in exactly one field.
            if (pick(0, 4) == 0) {
                cells.push_back({-1, 6});
                cells.push_back({pick(0, 14), -1});
                cells.push_back({-1, pick(0, 5)});
            } else {
                cells.push_back({pick(0, 14), -1});
                cells.push_back({-1, pick(0, 5)});
            }
        }
        u16(static_cast<int>(cells.size()));
        for (const auto& [part, kind] : cells)
            cell(part, kind);
    }
    return out;
}

TEST_F(ReplayRunnerTest, RecordedBoutsMatchTheTraceAndVerify)
{
    const std::string endless = Sample("endless.prg");
    RecordAndVerify({Sample("kicker.prg"), Sample("tree.prg")}, "kicker-vs-tree");
    RecordAndVerify({Sample("tree.prg"), Sample("tree.prg")}, "tree-vs-tree");
    RecordAndVerify({"--max-ticks", "120", endless, endless}, "endless, tick limit");
    RecordAndVerify({":default", Sample("boxer.prg")}, "default-vs-boxer");
    RecordAndVerify({"--accept-damaged", Sample("cut-short.prg"), Sample("boxer.prg")},
                    "cut short");

    // The fixed seed lets a failing round be repeated with the same standard library.
    std::mt19937 rng(20261216);
    for (int i = 0; i < 12; ++i) {
        for (const char* name : {"a.prg", "b.prg"}) {
            const std::vector<uint8_t> bytes = RandomProgramFile(rng);
            // The temporary stream closes at the end of the statement, so the bytes are written
            // before the tool opens the file.
            std::ofstream(Path(name), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        RecordAndVerify({"--max-ticks", "400", Path("a.prg"), Path("b.prg")},
                        "random " + std::to_string(i));
    }
}

TEST_F(ReplayRunnerTest, AChangedTickExitsOneNamingIt)
{
    ASSERT_EQ(
        Run({"--record", Path("r.brawlreplay"), Sample("tree.prg"), Sample("kicker.prg")}).status,
        0);
    std::string text = ReadFile(Path("r.brawlreplay"));
    // Player 1's cursor in tick 4 moved to another program: still a readable replay.
    const size_t line = text.find("{\"tick\":4,");
    // The search starts at tick 4, leaving earlier ticks as recorded. The 10 is the length of the
    // searched key with its bracket, so the digit goes before the first number: 3 would become 73.
    text.insert(text.find("\"cursor\":[", line) + 10, "7");
    std::ofstream(Path("r.brawlreplay"), std::ios::binary) << text;
    const Result r = Run({"--verify-replay", Path("r.brawlreplay")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "first difference at tick 4\n");
}

TEST_F(ReplayRunnerTest, DamagedOrMissingFilesExitTwoWithOneLine)
{
    ASSERT_EQ(
        Run({"--record", Path("r.brawlreplay"), Sample("boxer.prg"), Sample("boxer.prg")}).status,
        0);
    const std::string good = ReadFile(Path("r.brawlreplay"));
    // Where half the length falls depends on the recording, so the case below expects a line
    // number without saying which.
    std::ofstream(Path("cut.brawlreplay"), std::ios::binary) << good.substr(0, good.size() / 2);
    std::ofstream(Path("prg.brawlreplay"), std::ios::binary) << ReadFile(Sample("boxer.prg"));

    struct Case {
        std::vector<std::string> args;
        // The start of the expected message, not always all of it.
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"--verify-replay", Path("none.brawlreplay")},
         "brawlino-bout: " + Path("none.brawlreplay") +
             ": cannot open (No such file or directory)\n"},
        {{"--verify-replay", Path("cut.brawlreplay")},
         "brawlino-bout: " + Path("cut.brawlreplay") + ": line "},
        {{"--verify-replay", Path("prg.brawlreplay")},
         "brawlino-bout: " + Path("prg.brawlreplay") + ": line 1: bad JSON"},
        {{"--verify-replay", Path("r.brawlreplay"), Sample("boxer.prg")},
         "brawlino-bout: give PLAYER1"},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        // Together with the prefix check, this rules out a second message after the expected one.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
