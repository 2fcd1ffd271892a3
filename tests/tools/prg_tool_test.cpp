// brawlino-prg as players and scripts use it: conversions both ways through files and
// pipes, the check of hand-written files, and the exit statuses.
#include "program_builders.h"
#include "tool_process.h"

#include "programs/program_file.h"
#include "programs/program_set.h"
#include "programs/program_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace tool_test;

// Drives the brawlino-prg binary as a separate process and judges it by exit status, standard
// output, standard error and the files it leaves. Each test owns a temporary directory: SetUp
// creates it, Put and PathOf place inputs and outputs in it, and TearDown deletes it. Run sends
// standard error to one file there, rewritten by the next run, so messages are read from the
// returned Result. The tests expect 0 for success, 2 for bad input or arguments, and 1 for an
// output that cannot be written.
class PrgTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "brawlino-prg-XXXXXX").string();
        // mkdtemp overwrites the X's in the buffer with the name it chose, so it needs writable
        // memory, and the path may be copied to m_dir only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload reports failure without throwing, so trouble while cleaning up
        // does not fail a test that passed.
        fs::remove_all(m_dir, ec);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    std::string Put(const std::string& name, const std::string& content) const
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the tool can open it.
        std::ofstream(PathOf(name), std::ios::binary) << content;
        return PathOf(name);
    }

    /// Runs the tool; `input` names the file for standard input (none: /dev/null).
    Result Run(const std::vector<std::string>& args, const std::string& input = "/dev/null") const
    {
        // The input redirection follows the quoted command, and RunShell then appends the one for
        // standard error. With /dev/null a tool that reads standard input meets end of file at
        // once.
        return RunShell(Command(BRAWLINO_PRG, args) + " <" + Quote(input), PathOf("stderr"));
    }

    fs::path m_dir;
};

std::vector<uint8_t> Bytes(const std::string& text)
{
    // Converting char to uint8_t keeps the byte value even where char is signed, so 0xAD compares
    // equal to 0xAD.
    return {text.begin(), text.end()};
}

TEST_F(PrgTool, ConvertsBothWaysThroughFilesAndPipes)
{
    CProgramSet edited;
    edited.AddDescendant(2, MK_IF, 4);
    test::ChangePrograms(edited, [&](std::vector<CProgram>& programs) {
        programs[0].m_cells.push_back({-7, 99, 3});
    });  // damaged: converts all the same
    const std::string prg = PathOf("in.prg");
    ASSERT_TRUE(edited.Save(prg));
    const std::vector<uint8_t> saved = EncodeProgramSet(edited).value();

    // File to file.
    Result r = Run({"to-text", prg, "-o", PathOf("a.brawl")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    r = Run({"to-prg", PathOf("a.brawl"), "-o", PathOf("a.prg")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(ReadFile(PathOf("a.prg"))), saved);

    // Standard input to standard output, each way; "-" input is told apart by its bytes.
    r = Run({"to-text", "-"}, prg);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadFile(PathOf("a.brawl")));
    r = Run({"to-prg", "-", "-o", "-"}, PathOf("a.brawl"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(r.out), saved);
    EXPECT_TRUE(r.err.empty());
}

TEST_F(PrgTool, SamplesConvertToTheirCheckedInTexts)
{
    for (const char* name : {"boxer", "endless", "kicker", "tree"}) {
        const Result r = Run({"to-text", Sample(std::string(name) + ".prg")});
        EXPECT_EQ(r.status, 0) << name;
        EXPECT_EQ(r.out, ReadFile(Sample(std::string(name) + ".brawl"))) << name;
    }
}

TEST_F(PrgTool, CheckPrintsOneLinePerBadFileAndExitsTwo)
{
    // The loop stores the paths in this order, and later checks pick them by index: 0 is the
    // unknown part, 1 the bare if, 3 the stray word. The binary entry passes its length, 3,
    // because a plain literal would end at the first zero byte.
    const std::vector<std::pair<std::string, std::string>> mistakes = {
        {"unknown-part.brawl", "trunk attack\n  rear-tigh up\n"},
        {"if-without-condition.brawl", "if\n"},
        {"bad-indentation.brawl", "trunk attack\n    neck up\n  head up\n"},
        {"stray-word.brawl", "trunk attack please\n"},
        {"empty.brawl", ""},
        {"binary.brawl", std::string("\xAD\x00\x00", 3)},
    };
    std::vector<std::string> files;
    for (const auto& [name, text] : mistakes) {
        const std::string path = Put(name, text);
        files.push_back(path);
        const Result r = Run({"check", path});
        EXPECT_EQ(r.status, 2) << name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // FILE:LINE:COLUMN: message
        EXPECT_EQ(r.err.rfind(path + ":", 0), 0u) << r.err;
        // Skips the path and its colon, leaving LINE:COLUMN: message, so the first character has
        // to be a digit.
        const std::string rest = r.err.substr(path.size() + 1);
        EXPECT_TRUE(std::isdigit(rest[0])) << r.err;
        EXPECT_NE(rest.find(": "), std::string::npos) << r.err;
    }
    EXPECT_NE(Run({"check", files[0]})
                  .err.find(":2:3: unknown body part 'rear-tigh'; did you mean 'rear-thigh'?"),
              std::string::npos);

    // Good files of both kinds pass quietly; a mix fails with a line for each bad one.
    const std::vector<std::string> good = {Sample("tree.brawl"), Sample("tree.prg"),
                                           Sample("boxer.brawl")};
    Result r = Run({"check", good[0], good[1], good[2]});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty() && r.out.empty());
    r = Run({"check", good[0], files[1], Sample("cut-short.prg"), good[2]});
    // One bad file decides the status for the whole run, yet the files after it are still checked:
    // the two bad ones give two lines and the good ones none.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_NE(r.err.find(Sample("cut-short.prg") + ": cut short after 1 of 9 programs\n"),
              std::string::npos);
    // Column 14 counts from 1: trunk takes 1 to 5, attack 7 to 12, and please starts at 14.
    r = Run({"check", "-"}, files[3]);
    EXPECT_EQ(r.err, "<stdin>:1:14: expected a body part or 'if', found 'please'\n");
}

TEST_F(PrgTool, DamagedFilesConvertOnlyWhenAskedAndOutputFailuresExitOne)
{
    // Unlike the odd cell in the round-trip test, a file that ends too early is refused by
    // default, and the message has to name the option that overrides this.
    Result r = Run({"to-text", Sample("cut-short.prg")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("--accept-damaged"), std::string::npos);
    r = Run({"to-text", "--accept-damaged", Sample("cut-short.prg")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, ReadFile(Sample("cut-short.brawl")));

    // An output that cannot be written leaves nothing behind.
    r = Run({"to-prg", Sample("tree.brawl"), "-o", PathOf("no/such/folder.prg")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("brawlino-prg: " + PathOf("no/such/folder.prg") + ": cannot create"),
              std::string::npos)
        << r.err;
    // The tool must not create the missing parent folders on its way to failing.
    EXPECT_FALSE(fs::exists(PathOf("no")));

    // A failed read writes nothing either.
    const std::string out = Put("keep.prg", "old");
    r = Run({"to-prg", Put("bad.brawl", "trunk\n"), "-o", out});
    EXPECT_EQ(r.status, 2);
    // The old content survives only if the output is left untouched until the input has been read
    // successfully.
    EXPECT_EQ(ReadFile(out), "old");

    EXPECT_EQ(Run({"to-prg", Sample("tree.brawl")}).status, 2);  // -o is required
    EXPECT_EQ(Run({"frobnicate"}).status, 2);
    EXPECT_EQ(Run({}).status, 2);
    r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("to-text"), std::string::npos);
}

// A text of many pieces comes out as the writer's whole text, to a file or a pipe; one that
// cannot be written all exits 1.
TEST_F(PrgTool, LongTextsAreWrittenInPiecesWithTheWholeTextsBytes)
{
    test::Cells cells;
    for (int i = 0; i < 60'000; ++i)
        cells.push_back({i % 15, -1, 0});  // part cells alone are written raw: a long text
    const CProgramSet set = test::MakeSet(
        {{0, {1, 2, 3}, {}}, {0, {}, cells}, {0, {}, cells}, {0, {}, test::Move(2, MK_ATTACK)}});
    const std::string prg = PathOf("long.prg");
    ASSERT_TRUE(SaveProgramFile(set, prg).ok());
    const std::optional<std::string> whole = WriteProgramText(set);
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(whole->size(), size_t{1} << 20);

    const std::string out = Put("long.brawl", "old");
    EXPECT_EQ(Run({"to-text", prg, "-o", out}).status, 0);
    EXPECT_EQ(ReadFile(out), *whole);
    Result r = Run({"to-text", prg});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, *whole);

    r = Run({"to-text", prg, "-o", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "brawlino-prg: /dev/full: write failed (No space left on device)\n");
    r = RunShell(Command(BRAWLINO_PRG, {"to-text", prg}) + " >/dev/full", PathOf("stderr"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "brawlino-prg: cannot write to standard output (No space left on device)\n");
}

TEST_F(PrgTool, StandardInputIsBoundedOnlyForText)
{
    // A program file past the text limit, made on the fly: 342 programs of 65,535 cells,
    // 269 MB. Its size is what its counts announce, so standard input passes it whole.
    const std::string bigProgramFile =
        "{ printf '\\255\\126\\001'; i=0; while [ $i -lt 342 ]; do "
        "printf '\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\377\\377'; "
        "head -c 786420 /dev/zero; i=$((i+1)); done; } | ";
    Result r = RunShell(bigProgramFile + Command(BRAWLINO_PRG, {"check", "-"}), PathOf("stderr"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;

    // Text past the limit is refused by its size, before a byte of it is kept: well within
    // an address space smaller than the limit. (The address sanitizer reserves terabytes.)
    const std::string sparse = PathOf("sparse.brawl");
    std::filesystem::resize_file(Put("sparse.brawl", ""), std::uintmax_t{300} << 20);
#if defined(__SANITIZE_ADDRESS__)
    const std::string bounded;
#else
    const std::string bounded = "prlimit --as=209715200 ";
#endif
    r = RunShell(bounded + Command(BRAWLINO_PRG, {"to-prg", "-", "-o", PathOf("x.prg")}) + " <" +
                     Quote(sparse),
                 PathOf("stderr"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "<stdin>: too long for program text (more than 256 MiB)\n");
    EXPECT_FALSE(fs::exists(PathOf("x.prg")));
}

}  // namespace
