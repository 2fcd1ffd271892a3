// The four tools against crafted input, as a hostile user would try them: damaged or
// tampered files and out-of-range options exit 2 with one line, an output that cannot be
// written exits 1, an endless input is read only up to a limit, and a search stopped by a
// signal leaves its best program.
#include "tool_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace tool_test;

namespace fs = std::filesystem;

// Gives each test a scratch directory and runs the tools with their standard error going to a file
// there. That file is written anew by each run, so a result must be taken before the next one
// starts; RunShell does this by copying it into Result.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's files.
        m_dir = fs::temp_directory_path() / ("hostile_input_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The tool and its arguments are quoted, but the redirect is appended as it is for the shell
    // to act on. It therefore brings its own leading space, as in " >/dev/full".
    Result Run(const std::string& tool, const std::vector<std::string>& args,
               const std::string& redirect = "")
    {
        return RunShell(Command(tool, args) + redirect, m_dir / "err");
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a tool opens the file. An earlier file of that name is replaced.
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    /// The file's text with the first `from` after `after` replaced by `to`.
    static std::string Replaced(std::string text, const std::string& after, const std::string& from,
                                const std::string& to)
    {
        // The search starts where `after` begins, so an empty `after` means the whole text. If
        // either string is absent the position is npos: the expectation reports it, and replace
        // then throws, which ends the test rather than running a tool on unchanged text.
        const size_t at = text.find(from, text.find(after));
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    }

    fs::path m_dir;
};

std::string ManyTimes(const std::string& text, int times)
{
    std::string many;
    // The callers build texts of up to 30 million bytes, so the space is reserved once.
    many.reserve(text.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i)
        many += text;
    return many;
}

/// "k0":0,"k1":0,... : `count` members of an object.
std::string Members(int count)
{
    std::string members;
    // Each key is different, so the object really grows to `count` members and no key repeats.
    for (int i = 0; i < count; ++i)
        members += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
    return members;
}

// Checks a refusal as a user or script would see it: the exit status, the telling part of the
// message, and a single short line on standard error.
void ExpectOneLine(const Result& r, int status, const std::string& has, const std::string& name)
{
    EXPECT_EQ(r.status, status) << name << ": " << r.err;
    EXPECT_NE(r.err.find(has), std::string::npos) << name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << name << ": " << r.err;
    // The bound keeps hostile input from being echoed at length: a version string of a megabyte
    // must be cut in the message.
    EXPECT_LE(r.err.size(), 400u) << name;
}

TEST_F(HostileInput, OptionsAreWholeFiniteAndInRange)
{
    const std::string target = Sample("boxer.prg");
    // The program file is a good one, so the fault lies in the option alone. The values cover
    // overflow (twenty nines don't fit in 64 bits), exponents, zero, negatives, fractions, nan,
    // inf and empty text. For the shard, two programs make 2 bouts, one in each order, far fewer
    // than the slices asked for.
    const struct {
        std::string tool;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {BRAWLINO_BOUT,
         {"--max-ticks", "99999999999999999999", target, target},
         "--max-ticks: 99999999999999999999 is not a whole number from 1 to "},
        {BRAWLINO_BOUT, {"--max-ticks", "1e3", target, target}, "--max-ticks: 1e3 is not"},
        {BRAWLINO_BOUT, {"--max-ticks", "0", target, target}, "--max-ticks: 0 is not"},
        {BRAWLINO_BOUT, {"--record", "", target, target}, "--record: an empty value"},
        {BRAWLINO_BOUT, {"", target}, "an empty value"},
        {BRAWLINO_SEARCH,
         {"--seconds", "nan", "--against", target, "-o", "x.prg"},
         "--seconds: nan is not a number from 0.001 to"},
        {BRAWLINO_SEARCH, {"--seconds", "inf", "--against", target, "-o", "x.prg"}, "--seconds"},
        {BRAWLINO_SEARCH,
         {"--seed", "-1", "--against", target, "-o", "x.prg"},
         "--seed: -1 is not a whole number from 0 to 18446744073709551615"},
        {BRAWLINO_SEARCH, {"--seed", "1e20", "--against", target, "-o", "x.prg"}, "--seed: 1e20"},
        {BRAWLINO_SEARCH,
         {"--population", "4.5", "--against", target, "-o", "x.prg"},
         "--population: 4.5 is not a whole number from 2 to 100000"},
        // A bout that never ends would keep the search from its time and its signals.
        {BRAWLINO_SEARCH,
         {"--max-ticks", "9223372036854775807", "--against", target, "-o", "x.prg"},
         "--max-ticks: 9223372036854775807 is not a whole number from 1 to 100000"},
        {BRAWLINO_TOURNAMENT, {"--jobs", "4097", target}, "--jobs: 4097 is not"},
        {BRAWLINO_TOURNAMENT,
         {"--shard", "1/1000000000000", target, ":default"},
         "--shard: 1/1000000000000 makes more slices than the 2 bouts"},
        {BRAWLINO_PRG, {"to-text", ""}, "an empty value"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.tool, c.args);
        // The case is named by its first two arguments, so each row of the table needs at least
        // two.
        ExpectOneLine(r, 2, c.message, c.args[0] + " " + c.args[1]);
        // A refused command must print nothing on standard output, so that a script can't take
        // half a result for a whole one.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(HostileInput, TamperedOrHostileReplaysAreRefused)
{
    // A real recording is the starting point, so each case made from it differs from a valid
    // replay just in the edit it names.
    ASSERT_EQ(Run(BRAWLINO_BOUT,
                  {"--record", Path("r.brawlreplay"), Sample("tree.prg"), Sample("kicker.prg")})
                  .status,
              0);
    const std::string good = ReadFile(Path("r.brawlreplay"));
    const std::string header = good.substr(0, good.find('\n') + 1);
    // The result is the last object in the file, found by its opening brace. This holds as long as
    // the result has no object nested in it. Passed as `after`, it limits an edit to the closing
    // line.
    const std::string result = good.substr(good.rfind('{'));
    // One case turns this reason into tick-limit, so the recorded bout has to end by program-end
    // for that edit to be a change.
    ASSERT_NE(result.find("\"reason\":\"program-end\""), std::string::npos);
    // Both fighters as the bout starts them.
    const std::string idle = "{\"drag\":{\"tick\":1,\"player\":0,\"release\":0,"
                             "\"p1\":{\"hips\":[150,150],\"posture\":[-1,-1,-1,-1,-1],"
                             "\"angles\":[0,0,0,-5,0,0,5,0,0,-5,0,-90,5,0,-90]},"
                             "\"p2\":{\"hips\":[400,150],\"posture\":[-1,-1,-1,-1,-1],"
                             "\"angles\":[0,0,0,5,0,0,-5,0,0,5,0,90,-5,0,90]}}}";

    // Status 2 stands for a file refused for what it holds, before any comparison counts. Status 1
    // stands for one that reads well but doesn't match the bout when that is played again. Several
    // cases edit the drag fields of the header, since a claimed drag could otherwise excuse ticks
    // that differ.
    const struct {
        const char* name;
        std::string text;
        int status;
        std::string message;  ///< on standard error for 2, else on standard output
    } cases[] = {
        {"deep nesting",
         "{\"format\":\"brawlino-replay\",\"version\":" + std::string(70000, '[') +
             std::string(70000, ']') + "}\n",
         2, "line 1: nested deeper than 8 levels"},
        {"a huge value",
         Replaced(good, "", "\"version\":1", "\"version\":\"" + std::string(1 << 20, 'v') + "\""),
         2, "line 1: unsupported version \"vvvv"},
        {"a version that is no whole number",
         Replaced(good, "", "\"version\":1", "\"version\":1.0"), 2,
         "line 1: unsupported version 1.0"},
        // Each parsed value takes tens of bytes, however short its text.
        {"a line of a million values",
         Replaced(good, "", "\"flow1\":[", "\"flow1\":[" + ManyTimes("0,", 1000000)), 2,
         "line 1: more than 524288 values"},
        {"the result's reason changed", Replaced(good, result, "program-end", "tick-limit"), 1,
         "the result differs: the file says tick-limit"},
        // A drag that no line records vouches for nothing: no tick is compared.
        {"a drag claimed before a changed tick",
         Replaced(Replaced(good, "", "\"drags\":false", "\"drags\":true,\"first-drag\":1"),
                  "{\"tick\":6,", "\"cursor\":[", "\"cursor\":[7"),
         2, "line 1: the header says a fighter was dragged in tick 1, but the file holds no drag"},
        {"a drag claimed after the end",
         Replaced(good, "", "\"drags\":false", "\"drags\":true,\"first-drag\":99"), 2,
         "the first drag lies after the last tick"},
        {"a drag line where nothing moved",
         Replaced(Replaced(good, "", "\"drags\":false", "\"drags\":true,\"first-drag\":1"), "",
                  "\n{\"tick\":1,", "\n" + idle + "\n{\"tick\":1,"),
         1, "the drag in tick 1 before the steps does not happen when the bout is played again"},
        {"a drag line the header does not name",
         Replaced(good, "", "\n{\"tick\":1,", "\n" + idle + "\n{\"tick\":1,"), 2,
         "line 2: a drag, but the header says \"drags\":false"},
    };
    for (const auto& c : cases) {
        Write("t.brawlreplay", c.text);
        const Result r = Run(BRAWLINO_BOUT, {"--verify-replay", Path("t.brawlreplay")});
        if (c.status == 2) {
            ExpectOneLine(r, 2, c.message, c.name);
        } else {
            EXPECT_EQ(r.status, c.status) << c.name << ": " << r.out << r.err;
            // A backward search that starts at position 0 can match only there, so this asks that
            // the output begin with the message.
            EXPECT_EQ(r.out.rfind(c.message, 0), 0u) << c.name << ": " << r.out;
        }
    }
}

TEST_F(HostileInput, OutputThatCannotBeWrittenExitsOne)
{
    // The replay is recorded while output still works, so that verifying it later can fail only at
    // writing the verdict.
    ASSERT_EQ(Run(BRAWLINO_BOUT,
                  {"--record", Path("r.brawlreplay"), Sample("boxer.prg"), Sample("boxer.prg")})
                  .status,
              0);
    const std::string boxer = Sample("boxer.prg");
    // On Linux each write to /dev/full fails as if the disk were full, and " >&-" starts the tool
    // with standard output closed. Short texts such as --version can wait in a buffer, so the
    // error may not show before the final flush. The search has already saved its program when the
    // summary fails, so its message must say where.
    const struct {
        std::string tool;
        std::vector<std::string> args;
        std::string redirect;
        std::string message;
    } cases[] = {
        {BRAWLINO_BOUT, {"--verify-replay", Path("r.brawlreplay")}, " >/dev/full", "cannot write"},
        {BRAWLINO_BOUT, {"--json", boxer, boxer}, " >/dev/full", "cannot write"},
        {BRAWLINO_BOUT,
         {"--record", Path("no/such/dir/r.brawlreplay"), boxer, boxer},
         "",
         Path("no/such/dir/r.brawlreplay") + ": "},
        {BRAWLINO_TOURNAMENT, {"--quiet", boxer, ":default"}, " >/dev/full", "cannot write"},
        {BRAWLINO_PRG, {"to-text", boxer}, " >/dev/full", "cannot write"},
        {BRAWLINO_SEARCH,
         {"--quiet", "--generations", "1", "--population", "2", "--against", boxer, "-o",
          Path("best.prg")},
         " >/dev/full",
         "cannot write to standard output (the program is in " + Path("best.prg") + ")"},
        {BRAWLINO_BOUT, {"--help"}, " >/dev/full", "cannot write"},
        {BRAWLINO_TOURNAMENT, {"--version"}, " >&-", "cannot write"},
        {BRAWLINO_PRG, {"to-text", "--help"}, " >/dev/full", "cannot write"},
        {BRAWLINO_SEARCH, {"--version"}, " >/dev/full", "cannot write"},
    };
    // The inputs are all valid, so the status is 1 and not the 2 that bad input gives.
    for (const auto& c : cases)
        ExpectOneLine(Run(c.tool, c.args, c.redirect), 1, c.message, c.args[0]);
}

/// Runs the tool with standard output a pipe whose reader has gone, before the tool starts,
/// and standard error to `errFile`: its exit status and standard error.
Result RunIntoClosedPipe(const std::string& tool, const std::vector<std::string>& args,
                         const fs::path& errFile)
{
    // ends[0] is the reading side and ends[1] the writing side. The reading side is closed before
    // the fork, so neither process holds it and the tool's first write already finds no reader.
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Truncating the file removes the message of the case before, which could otherwise pass
        // for this one's.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(ends[1], STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // The array borrows the strings' own memory, which stays valid until execv replaces the
        // process. The casts are needed because execv takes pointers to non-const characters;
        // argv[0] is the tool's path.
        std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. It returns only on failure,
        // and the child then leaves with 127 through _exit, which skips the exit handlers and
        // buffered output it shares with the test process.
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    // A tool killed by a signal gives 128 plus the signal's number: death by SIGPIPE, 13, would
    // read as 141 and fail the expected 1. Standard output stays empty in the result, as nobody
    // could read it.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadFile(errFile);
    return r;
}

TEST_F(HostileInput, AClosedPipeIsAnOutputThatCannotBeWritten)
{
    // Recorded with a working output, since one case below needs a sound replay to verify.
    ASSERT_EQ(Run(BRAWLINO_BOUT,
                  {"--record", Path("r.brawlreplay"), Sample("boxer.prg"), Sample("boxer.prg")})
                  .status,
              0);
    const std::string boxer = Sample("boxer.prg");
    const struct {
        std::string tool;
        std::vector<std::string> args;
    } cases[] = {
        {BRAWLINO_BOUT, {"--trace", boxer, boxer}},
        {BRAWLINO_BOUT, {"--verify-replay", Path("r.brawlreplay")}},
        {BRAWLINO_TOURNAMENT, {"--quiet", boxer, ":default"}},
        {BRAWLINO_PRG, {"to-text", boxer}},
        {BRAWLINO_SEARCH,
         {"--quiet", "--generations", "1", "--population", "2", "--against", boxer, "-o",
          Path("best.prg")}},
        {BRAWLINO_BOUT, {"--version"}},
    };
    // The same status and message are expected as for a full device: a tool must not die silently
    // of SIGPIPE, nor report success.
    for (const auto& c : cases)
        ExpectOneLine(RunIntoClosedPipe(c.tool, c.args, m_dir / "err"), 1, "cannot write",
                      c.tool + " " + c.args[0]);
}

TEST_F(HostileInput, ImpossibleShardsAreRefusedAndEndlessOnesBounded)
{
    // One job and at most 300 ticks a bout keep the run short. Two programs make two bouts,
    // numbered 0 and 1.
    const std::vector<std::string> field = {
        "--quiet", "--jobs", "1", "--max-ticks", "300", Sample("boxer.prg"), Sample("tree.prg")};
    std::vector<std::string> args = field;
    args.insert(args.begin(), {"--shard", "1/1"});
    const Result played = Run(BRAWLINO_TOURNAMENT, args);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::string good = played.out;
    // Runs from bout 1 to the end of the text. As `after` it steers an edit past bout 0, which has
    // the same field names.
    const std::string bout1 = good.substr(good.find("{\"bout\":1"));
    const size_t at0 = good.find("{\"bout\":0");
    // The length takes in the newline: a line starting at 100 with its newline at 180 gives 81
    // characters. The copy can thus be appended as a line of its own.
    const std::string bout0 = good.substr(at0, good.find('\n', at0) + 1 - at0);
    std::string manyPrograms = "{\"format\":\"brawlino-tournament shard 1\",\"shard\":[1,1],"
                               "\"max_ticks\":300,\"accept_damaged\":false,\"programs\":[";
    // The list is well formed and only too long, 5000 programs where 4096 are allowed, so the
    // count itself must be what is refused.
    for (int i = 0; i < 5000; ++i)
        manyPrograms += std::string(i ? "," : "") + "{\"name\":\"p" + std::to_string(i) +
                        "\",\"fingerprint\":\"0000000000000000\"}";
    manyPrograms += "],\"damaged\":[]}\n";

    // Most bout edits put something in front of a value: with a 9 before it, 120 ticks become
    // 9120, past the limit of 300. The doubled bout takes the place of bout 1, so the number of
    // bouts is right and the repeat alone is wrong. In the last case bouts 0 and 1 become 7 and 9;
    // the message names the first and counts the other.
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"a slice count past the bouts",
         Replaced(good, "", "\"shard\":[1,1]", "\"shard\":[1,1000000000000]"),
         "line 1: the slice count 1000000000000 is not from 1 to 2"},
        {"a fraction of a slice", Replaced(good, "", "\"shard\":[1,1]", "\"shard\":[1,4.5]"),
         "line 1: the slice count is not a whole number: 4.5"},
        {"too many programs", manyPrograms, "from 2 to 4096 programs, not 5000"},
        // A parsed object looks each new key up among the earlier ones.
        {"an object of a million members",
         Replaced(good, "", "\"damaged\":", "\"x\":{" + Members(1000000) + "},\"damaged\":"),
         "line 1: an object with more than 64 members"},
        {"the winner flipped", Replaced(good, bout1, "\"winner\":", "\"winner\":9"),
         "line 3: winner"},
        {"a winner that is no player", Replaced(good, bout1, "\"winner\":", "\"winner\":7"),
         "line 3: winner"},
        {"negative hits", Replaced(good, bout1, "\"hits\":[", "\"hits\":[-"), "line 3: hits"},
        {"more ticks than the limit", Replaced(good, bout1, "\"ticks\":", "\"ticks\":9"),
         "line 3: ticks"},
        {"an unknown reason", Replaced(good, bout1, "\"reason\":\"", "\"reason\":\"x"),
         "line 3: unknown reason"},
        {"a bout given twice", good.substr(0, good.find("{\"bout\":1")) + bout0,
         "bout 0 is given twice; not merged"},
        {"more bouts than the slice holds", good + bout0 + bout0,
         "line 4: more bouts than the 2 of slice 1/1"},
        {"a slice twice in one file", good + good, "line 4: slice 1/1 again"},
        {"every bout wrong, said once",
         Replaced(Replaced(good, "", "{\"bout\":0", "{\"bout\":7"), "", "{\"bout\":1",
                  "{\"bout\":9"),
         "bout 7 is not in slice 1/1 (and 1 more that do not fit); not merged"},
    };
    for (const auto& c : cases) {
        Write("s.jsonl", c.text);
        const Result r = Run(BRAWLINO_TOURNAMENT, {"merge", Path("s.jsonl")});
        ExpectOneLine(r, 2, c.message, c.name);
        // Nothing may be merged from a refused file, not even the bouts that were in order.
        EXPECT_TRUE(r.out.empty()) << c.name;
    }

    // An endless input stays within the line limit: half a gigabyte of address space is plenty.
    // The address sanitizer reserves terabytes of shadow memory, so its builds run unbounded.
#if defined(__SANITIZE_ADDRESS__)
    const std::string bounded;
#else
    // The limit is 512 * 1024 * 1024 bytes. A tool that kept reading into memory would run out of
    // it and miss the expected status and message. The trailing space separates prlimit's options
    // from the command.
    const std::string bounded = "prlimit --as=536870912 ";
#endif
    // /dev/zero yields neither a newline nor an end, so without a bound on the line length this
    // read would never finish.
    const Result endless =
        RunShell(bounded + Command(BRAWLINO_TOURNAMENT, {"merge", "/dev/zero"}), m_dir / "err");
    ExpectOneLine(endless, 2, "/dev/zero: line 1 is longer than", "/dev/zero");
    // So does a line of millions of short values, each tens of bytes when parsed.
    Write("lists.jsonl", Replaced(good, "", "\"damaged\":",
                                  "\"x\":[" + ManyTimes("[],", 10000000) + "[]],\"damaged\":"));
    // The line holds over ten million empty lists in about 30 million bytes. It is refused for its
    // number of values, so the bound on its length alone wouldn't have stopped it.
    const Result lists = RunShell(
        bounded + Command(BRAWLINO_TOURNAMENT, {"merge", Path("lists.jsonl")}), m_dir / "err");
    ExpectOneLine(lists, 2, "line 1: more than 2097152 values", "lists");
}

TEST_F(HostileInput, AcceptDamagedNeverPlaysAFileThatHeldNothing)
{
    Write("garbage.prg", "not a program file");
    fs::create_directories(m_dir / "empty-folder");
    // Three of the inputs give no program, each in its own way: a file with no program in it, a
    // path that doesn't exist and an empty folder. The last two arguments are playable.
    const Result r = Run(BRAWLINO_TOURNAMENT,
                         {"--quiet", "--accept-damaged", Path("garbage.prg"), Path("missing.prg"),
                          Path("empty-folder"), Sample("boxer.prg"), ":default"});
    // The two that remain are enough for a tournament, so the run succeeds and the others are just
    // reported.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("garbage.prg: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("missing.prg: cannot open"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("empty-folder: holds no .prg file (left out)"), std::string::npos)
        << r.err;
    // One line for each input left out, and nothing else.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
    EXPECT_EQ(r.out.find("garbage.prg"), std::string::npos) << r.out;  // left out, not played
    EXPECT_EQ(r.out.find("missing.prg"), std::string::npos) << r.out;
}

TEST_F(HostileInput, ASearchStoppedByASignalLeavesItsBestProgram)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        // Each signal has its own output file, so the second round can't pass on what the first
        // one wrote.
        const std::string out = Path("best-" + std::to_string(sig) + ".prg");
        // The shell starts the search in the background, signals it after three seconds and prints
        // its exit status. Ten minutes of search time make the signal the reason it ends. A shell
        // without job control starts background commands with SIGINT ignored, so that round needs
        // the tool to set its own handling.
        const std::string command =
            Command(BRAWLINO_SEARCH,
                    {"--quiet", "--jobs", "1", "--seconds", "600", "--population", "2",
                     "--max-ticks", "50", "--against", Sample("tree.prg"), "-o", out}) +
            " 2>" + Quote(Path("err")) + " & pid=$!; sleep 3; kill -" + std::to_string(sig) +
            " $pid; wait $pid; echo $?";
        // RunShell adds its own redirection at the end of the line, where it applies to the last
        // echo. It therefore gets another file name, or it would empty the search's messages.
        const Result r = RunShell(command, m_dir / "shell-err");
        // The status comes from the echoed text, since the shell's own status is that of echo.
        // SIGINT, 2, must give 130 and SIGTERM, 15, must give 143.
        EXPECT_EQ(r.out, std::to_string(128 + sig) + "\n") << sig;
        const std::string err = ReadFile(Path("err"));
        EXPECT_NE(err.find("stopped by SIG"), std::string::npos) << err;
        // The notice appears in spite of --quiet, and it is the only line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // What it wrote is a whole program file the runner plays.
        const Result bout = Run(BRAWLINO_BOUT, {"--json", out, Sample("tree.prg")});
        // Playing the file shows more than its existence would: a save cut off by the signal would
        // not load as a whole program.
        EXPECT_EQ(bout.status, 0) << err << bout.err;
    }
}

}  // namespace
