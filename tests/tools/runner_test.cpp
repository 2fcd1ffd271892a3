// brawlino-bout as players and scripts use it: output forms, golden traces and every error.
#include "tool_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace tool_test;

namespace fs = std::filesystem;

// Sends stderr to a temporary file named after the process id, so test processes running side by
// side do not write to the same one. The file is gone when this returns, so tests must look at
// `r.err`, not at the file.
Result RunBout(const std::vector<std::string>& args)
{
    const fs::path errFile =
        fs::temp_directory_path() / ("runner_err_" + std::to_string(::getpid()));
    Result r = RunShell(Command(BRAWLINO_BOUT, args), errFile);
    fs::remove(errFile);
    return r;
}

// Parses the output line by line. The newline at the end of the text adds no empty line, and empty
// text gives an empty vector. A line that is not JSON makes `parse` throw, which fails the calling
// test.
std::vector<nlohmann::json> Lines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Follows one whole bout through the trace: when moves start, which program each came from, when a
// player ends, and the exact bytes of the first and last lines.
TEST(Runner, DefaultSetsMoveInTheDocumentedTicksAndEndAfterTickTwentyFive)
{
    const Result r = RunBout({"--trace", ":default", ":default"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    // 25 tick lines and one closing result line. The assertion stops here on any other count,
    // since the checks below index by position.
    ASSERT_EQ(lines.size(), 26u);
    // Read together with `programs`: entry k says that program `programs[k]` makes its move at
    // tick `moveTicks[k]`, so program 1 moves at tick 2, program 4 at tick 4 and program 8 at tick
    // 22.
    const std::vector<int> moveTicks = {2, 4, 7, 11, 13, 16, 20, 22};
    const std::vector<int> programs = {1, 4, 5, 2, 6, 7, 3, 8};
    for (const char* player : {"p1", "p2"}) {
        std::vector<int> ticks;
        std::vector<int> played;
        // Stops one short of the end because the result line has no "p1" or "p2", and indexing a
        // const JSON object with a missing key is undefined. Writing `i + 1 < size` also avoids
        // the wrap-around that `size - 1` would give on an empty list.
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto& step = lines[i][player];
            if (!step["move"].is_null()) {
                ticks.push_back(lines[i]["tick"]);
                played.push_back(step["move"][0]);
                EXPECT_EQ(step["move"][1], 0);
                EXPECT_EQ(step["move"][2], 0);
            }
            // Lines count from 0 and ticks from 1, so `i == 24` is tick 25: the end flag must be
            // false on the 24 ticks before it and true there.
            EXPECT_EQ(step["end"], i == 24) << "tick " << i + 1;
        }
        EXPECT_EQ(ticks, moveTicks) << player;
        EXPECT_EQ(played, programs) << player;
    }
    // Keys in the documented order, compact.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              R"({"tick":1,"p1":{"move":null,"hit":-1,"end":false,"cursor":[1,0],"hips":[150,150],)"
              R"("posture":[-1,-1,-1,-1,-1],"angles":[0,0,0,-5,0,0,5,0,0,-5,0,-90,5,0,-90]},)"
              R"("p2":{"move":null,"hit":-1,"end":false,"cursor":[1,0],"hips":[400,150],)"
              R"("posture":[-1,-1,-1,-1,-1],"angles":[0,0,0,5,0,0,-5,0,0,5,0,90,-5,0,90]}})");
    // The output ends in a newline, so the search starts one character before it and finds the
    // newline that closes the line above; one past that is where the last line begins.
    const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
    EXPECT_EQ(last, "{\"ticks\":25,\"hits\":[1,0],\"winner\":1,\"reason\":\"program-end\"}\n");
}

// Pins the wording of the plain summary, including "1 hit" against "0 hits", and the compact JSON
// line that `--json` prints for the same kind of result.
TEST(Runner, SummaryAndJsonForms)
{
    Result r = RunBout({":default", ":default"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Player 1: 1 hit\nPlayer 2: 0 hits\nPlayer 1 wins after 25 ticks\n");

    // Equal hits, 2 to 2, replace the winner's line with a draw.
    r = RunBout({Sample("tree.prg"), Sample("boxer.prg")});
    EXPECT_EQ(r.out, "Player 1: 2 hits\nPlayer 2: 2 hits\nDraw after 11 ticks\n");

    r = RunBout({"--json", Sample("kicker.prg"), Sample("boxer.prg")});
    EXPECT_EQ(r.out, "{\"ticks\":11,\"hits\":[1,2],\"winner\":2,\"reason\":\"program-end\"}\n");
    EXPECT_TRUE(r.err.empty());
}

// Two programs that do not finish within 50 ticks still give exit status 0 and a winner by hits,
// here 6 to 3. The JSON marks this in `reason`, the plain summary with "(tick limit)".
TEST(Runner, TickLimitFinishesFromOutsideWithTheAward)
{
    const std::string endless = Sample("endless.prg");
    Result r = RunBout({"--json", "--max-ticks", "50", endless, endless});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "{\"ticks\":50,\"hits\":[6,3],\"winner\":1,\"reason\":\"tick-limit\"}\n");

    r = RunBout({"--max-ticks", "50", endless, endless});
    EXPECT_EQ(r.out,
              "Player 1: 6 hits\nPlayer 2: 3 hits\nPlayer 1 wins after 50 ticks (tick limit)\n");

    // A limit that meets the natural end reports the program end.
    r = RunBout({"--json", "--max-ticks", "25", ":default", ":default"});
    // The default bout lasts 25 ticks by itself, so a limit of 25 is reached on the very tick that
    // ends it, and the result must equal that of the unlimited run.
    EXPECT_EQ(r.out, "{\"ticks\":25,\"hits\":[1,0],\"winner\":1,\"reason\":\"program-end\"}\n");
}

// Compares whole traces byte for byte with stored files, so a change to any tick, hit, angle or
// key order shows up here.
TEST(Runner, GoldenTracesStayTheSame)
{
    // `file` is the stored trace's name without its extension; `args` holds what follows `--trace`
    // on the command line.
    struct Golden {
        const char* file;
        std::vector<std::string> args;
    };
    const std::vector<Golden> cases = {
        {"boxer-vs-boxer", {Sample("boxer.prg"), Sample("boxer.prg")}},
        {"tree-vs-kicker", {Sample("tree.prg"), Sample("kicker.prg")}},
        {"kicker-vs-tree", {Sample("kicker.prg"), Sample("tree.prg")}},
        {"tree-vs-tree", {Sample("tree.prg"), Sample("tree.prg")}},
        {"endless-vs-default", {Sample("endless.prg"), ":default"}},
        {"endless-vs-endless", {"--max-ticks", "60", Sample("endless.prg"), Sample("endless.prg")}},
    };
    for (const Golden& g : cases) {
        std::vector<std::string> args = {"--trace"};
        args.insert(args.end(), g.args.begin(), g.args.end());
        // `args[0]` is `--trace`, so `args[1]` is the case's own first argument. Unless that
        // already sets a limit, 300 ticks are put in front of the players, giving `--trace
        // --max-ticks 300 A B`; the last case keeps its 60.
        if (args[1] != "--max-ticks") {
            args.insert(args.begin() + 1, {"--max-ticks", "300"});
        }
        const Result r = RunBout(args);
        EXPECT_EQ(r.status, 0) << g.file;
        EXPECT_EQ(r.out, ReadFile(fs::path(BRAWLINO_GOLDEN_DIR) / (std::string(g.file) + ".trace")))
            << g.file;

        // The samples' program texts play the very same bouts.
        for (std::string& a : args) {
            // Changes the arguments in place, so it has to come after the run above. "tree.prg"
            // becomes "tree.brawl", while options, numbers and ":default" do not end in ".prg" and
            // stay as they are.
            if (a.size() > 4 && a.ends_with(".prg"))
                a.replace(a.size() - 4, 4, ".brawl");
        }
        EXPECT_EQ(RunBout(args).out, r.out) << g.file << " from program text";
    }
}

// One failing command line and the text its stderr must begin with. Where the wording is not
// pinned, the start is just the tool's name and a colon.
struct ErrorCase {
    std::vector<std::string> args;
    std::string stderrStart;
};

// Covers unreadable files, damaged files and wrong command lines with one set of checks, so a
// script can rely on the same status and shape of message for all of them.
TEST(Runner, BadInputExitsTwoWithOneLineAndNoOutput)
{
    const fs::path dir = fs::temp_directory_path() / ("runner_bad_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string wrongMagic = (dir / "x.prg").string();
    // The first byte, 'A', is the 0x41 quoted in the expected message. The unnamed stream closes
    // at the end of the statement, so the bytes are on disk before the tool runs.
    std::ofstream(wrongMagic) << "ABC";
    const std::string empty = (dir / "empty.prg").string();
    std::ofstream(empty).close();
    const std::string badText = (dir / "bad.brawl").string();
    // The second line has nine characters, two spaces and "if neck", so the missing kind is
    // reported just behind them, at 2:10.
    std::ofstream(badText) << "trunk attack\n  if neck\n";

    // The bad file stands first in some cases and second in others, so both player positions are
    // covered. "Human.prg" is deliberately not created in the folder.
    const std::vector<ErrorCase> cases = {
        {{(dir / "Human.prg").string(), ":default"},
         "brawlino-bout: " + (dir / "Human.prg").string() +
             ": cannot open (No such file or directory)\n"},
        {{":default", wrongMagic},
         "brawlino-bout: " + wrongMagic +
             ": not a program file (first byte 0x41, expected 0xAD)\n"},
        {{Sample("cut-short.prg"), ":default"},
         "brawlino-bout: " + Sample("cut-short.prg") + ": cut short after 1 of 9 programs\n"},
        {{empty, ":default"}, "brawlino-bout: " + empty + ": not a program file"},
        {{":default", badText},
         "brawlino-bout: " + badText +
             ":2:10: an IF without a condition: expected a kind after 'if neck'"},
        {{dir.string(), ":default"}, "brawlino-bout: " + dir.string() + ": cannot open"},
        {{}, "brawlino-bout: "},
        {{":default"}, "brawlino-bout: "},
        {{"--max-ticks", "0", ":default", ":default"}, "brawlino-bout: "},
        {{"--max-ticks", "many", ":default", ":default"}, "brawlino-bout: "},
        {{"--frobnicate", ":default", ":default"}, "brawlino-bout: "},
        {{":default", ":default", ":default"}, "brawlino-bout: "},
    };
    for (const ErrorCase& c : cases) {
        const Result r = RunBout(c.args);
        // The joined arguments label each failure, since the cases share the same assertions.
        std::string shown;
        for (const std::string& a : c.args)
            shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
        // `rfind` with position 0 can match only at the very start, so this is a prefix test: 0 on
        // a match, `npos` otherwise.
        EXPECT_EQ(r.err.rfind(c.stderrStart, 0), 0u) << shown << "-> " << r.err;
        // One newline in total means one line, even where just the start of the message is
        // compared.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << "-> " << r.err;
    }
    fs::remove_all(dir);
}

// Separates two kinds of bad input: a file of which something could be loaded is played without a
// message, while one that gave nothing is still refused with status 2.
TEST(Runner, AcceptDamagedRunsOnWhatTheLoadLeft)
{
    // Cut after the root and part of program 1: the set keeps what was read.
    Result r = RunBout({"--json", "--accept-damaged", Sample("cut-short.prg"), ":default"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    EXPECT_EQ(Lines(r.out).size(), 1u);

    // A missing file, a folder or another kind of file held nothing of a program file: it is
    // never played as the default set.
    const std::string samples = BRAWLINO_SAMPLES_DIR;
    // Three ways to hold no program: a path that does not exist, a directory, and a file of
    // another format. The message must name the path as it was given.
    for (const std::string& nothing :
         {std::string("/nonexistent/x.prg"), samples, samples + "/../README.md"}) {
        r = RunBout({"--json", "--accept-damaged", nothing, ":default"});
        EXPECT_EQ(r.status, 2) << nothing;
        EXPECT_EQ(r.err.rfind("brawlino-bout: " + nothing + ": ", 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << nothing;
    }
}

// Looks just for a known option and the tool's name, so the help text can be reworded freely.
TEST(Runner, HelpAndVersion)
{
    Result r = RunBout({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--max-ticks"), std::string::npos);
    r = RunBout({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("brawlino-bout"), std::string::npos);
}

// The bundled sample opponents, easy to hard; the last one is the strong one.
const char* const kBundled[] = {"rookie", "guard", "reader", "champion"};

// `name` includes the extension; callers pass ".brawl" for the text and ".prg" for the program
// file.
std::string Bundled(const std::string& name)
{
    return std::string(BRAWLINO_BUNDLED_SAMPLES_DIR) + "/" + name;
}

// Converts each text with the command-line tool and compares the bytes with the stored program
// file, so editing one of the pair without the other fails.
TEST(BundledSamples, TheirTextsMakeTheFilesThatShip)
{
    const fs::path dir = fs::temp_directory_path() / ("bundled_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const std::string name : kBundled) {
        const fs::path made = dir / (name + ".prg");
        const std::string command = Quote(BRAWLINO_PRG) + " to-prg " +
                                    Quote(Bundled(name + ".brawl")) + " -o " + Quote(made.string());
        // Zero means the shell ran the command and it succeeded. The assertion ends the test
        // before a file that was not written is compared.
        ASSERT_EQ(std::system(command.c_str()), 0) << name;
        EXPECT_EQ(ReadFile(made), ReadFile(Bundled(name + ".prg"))) << name;
    }
    fs::remove_all(dir);
}

// Plays 20 bouts in all: the four samples meet 1, 2, 3 and 4 opponents, each from both sides. The
// order of `kBundled` therefore matters, because a sample must beat those listed before it.
TEST(BundledSamples, EachBeatsTheEasierOnesAndTheDefaultOnBothSides)
{
    // So the ladder teaches: the last, strong one beats all the others.
    for (size_t i = 0; i < std::size(kBundled); ++i) {
        const std::string sample = Bundled(std::string(kBundled[i]) + ".prg");
        // The first sample meets just the default set; the fourth meets the default set and the
        // three before it.
        std::vector<std::string> easier{":default"};
        for (size_t j = 0; j < i; ++j)
            easier.push_back(Bundled(std::string(kBundled[j]) + ".prg"));
        for (const std::string& other : easier) {
            for (int side = 1; side <= 2; ++side) {
                // The sample takes the position `side` stands for, so the expected winner's number
                // is `side` itself.
                const Result r = side == 1 ? RunBout({"--json", sample, other})
                                           : RunBout({"--json", other, sample});
                ASSERT_EQ(r.status, 0) << r.err;
                const auto result = nlohmann::json::parse(r.out);
                EXPECT_EQ(result["winner"], side) << kBundled[i] << " as player " << side
                                                  << " against " << other << ": " << r.out;
                // A win awarded at the tick limit does not count; the bout has to end by its
                // programs.
                EXPECT_EQ(result["reason"], "program-end") << kBundled[i] << " against " << other;
            }
        }
    }
}

}  // namespace
