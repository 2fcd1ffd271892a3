// brawlino-search as players use it: its program beats each sample and the default set in
// brawlino-bout, the same output whatever the jobs, and one message for bad input.
#include "tool_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace tool_test;

namespace fs = std::filesystem;

// Fixture for runs of the search tool. The scratch folder is named after the process id alone, so
// separate test processes keep apart, while tests in one process reuse the same name and rely on
// TearDown having removed it. Run passes a file in that folder for standard error, so SetUp has to
// create the folder first.
class SearchCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("search_cli_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Result Run(const char* program, const std::vector<std::string>& args)
    {
        return RunShell(Command(program, args), m_dir / "stderr.txt");
    }

    /// The winner of a brawlino-bout run.
    int Winner(const std::string& player1, const std::string& player2)
    {
        // A failed run is recorded here, but the function carries on: parse and at throw on output
        // that is not JSON or has no winner, and that ends the test as well.
        const Result r = Run(BRAWLINO_BOUT, {"--json", player1, player2});
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out).at("winner").get<int>();
    }

    fs::path m_dir;
};

TEST_F(SearchCli, ItsProgramBeatsEachSampleAndTheDefaultSetOnBothSides)
{
    const std::string samples = BRAWLINO_SAMPLES_DIR;
    // The last entry is spelled as a std::string because the list's type is deduced, which needs
    // every element to have the same type.
    for (const std::string& target :
         {samples + "/boxer.prg", samples + "/endless.prg", samples + "/kicker.prg",
          samples + "/tree.brawl", std::string(":default")}) {
        const std::string best = (m_dir / "best.prg").string();
        const Result r = Run(BRAWLINO_SEARCH, {"--against", target, "--generations", "6",
                                               "--population", "16", "-j", "2", "-o", best});
        ASSERT_EQ(r.status, 0) << target << ": " << r.err;
        // The winner is given as a side, so the found program must yield 1 when it is named first
        // and 2 when it is named second. A draw fails both checks.
        EXPECT_EQ(Winner(best, target), 1) << target << ": " << r.out;
        EXPECT_EQ(Winner(target, best), 2) << target << ": " << r.out;
        // The summary says so, as brawlino-bout plays it.
        EXPECT_NE(r.out.find("as player 1 wins"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("as player 2 wins"), std::string::npos) << r.out;
    }
}

TEST_F(SearchCli, TheSameBytesWhateverTheJobsAndTextWhenTheNameSaysSo)
{
    std::vector<std::string> outputs;
    for (const char* jobs : {"1", "2"}) {
        for (const char* name : {"best.prg", "best.brawl"}) {
            // The jobs value goes in front of the name ("1best.prg", "2best.prg"), so the runs do
            // not overwrite one another and the extension still ends the name.
            const fs::path out = m_dir / (std::string(jobs) + name);
            const Result r =
                Run(BRAWLINO_SEARCH,
                    {"--against", Sample("kicker.prg"), "--pool", ":default", "--generations", "3",
                     "--population", "8", "--seed", "42", "-j", jobs, "-o", out.string()});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");  // no progress line when standard error is not a terminal
            outputs.push_back(ReadFile(out));
        }
    }
    // Jobs is the outer loop and name the inner one: 0 and 1 are the .prg and .brawl files of one
    // job, 2 and 3 those of two jobs.
    EXPECT_EQ(outputs[0], outputs[2]);
    EXPECT_EQ(outputs[1], outputs[3]);
    // Where char is signed, the byte 0xAD reads as -83 and would not equal 173, hence the cast. On
    // an empty file at(0) throws instead of reading past the end.
    EXPECT_EQ(static_cast<unsigned char>(outputs[0].at(0)), 0xADu);
    EXPECT_EQ(outputs[1].rfind("# Brawlino program set", 0), 0u);
}

TEST_F(SearchCli, BadTargetsAndOptionsGetOneMessageAndExit2)
{
    const fs::path best = m_dir / "best.prg";
    const std::string samples = BRAWLINO_SAMPLES_DIR;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--against", samples + "/cut-short.prg"}, "cut short"},
        {{"--against", (m_dir / "missing.prg").string()}, "cannot open"},
        {{"--against", ":default", "--pool", samples + "/cut-short.prg"}, "cut short"},
        {{"--against", ":default", "--side", "3"}, "--side"},
        {{"--against", ":default", "--generations", "5", "--seconds", "1"}, "excludes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // All cases name the same output file, and none may create it. A file left by one case
        // would also fail the cases after it.
        args.insert(args.end(), {"-o", best.string()});
        const Result r = Run(BRAWLINO_SEARCH, args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(best)) << c.message;
    }
}

}  // namespace
