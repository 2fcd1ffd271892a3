// Any bytes as a tool's command line (a zero byte between arguments), parsed as the tools
// parse theirs: whatever is accepted is a finite number in its option's range, every whole
// number written in plain digits, and no value empty.
#include "command_line.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Takes one optional leading minus and then at least one digit: "-5" and "007" pass, while "",
// "-", "+5" and "1e3" do not.
bool PlainDigits(const std::string& text)
{
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789", start) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args = {"tool"};
    std::string arg;
    // Bytes "a", 0, "b" become tool, a, b. The count is capped at 32 here, and the push after the
    // loop adds the last argument even when it is empty.
    for (size_t i = 0; i < size && args.size() < 32; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    args.push_back(arg);
    // These pointers borrow from the strings in args, so they are taken only after its last
    // push_back; a later reallocation could leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());

    CLI::App app{"fuzz"};
    int64_t maxTicks = 100;
    int32_t jobs = 1;
    uint64_t seed = 1;
    double seconds = 0.5;
    std::string record;
    std::vector<std::string> files;
    auto* ticksOption =
        app.add_option("--max-ticks", maxTicks)->check(WholeNumberIn(int64_t{1}, INT64_MAX));
    auto* jobsOption = app.add_option("-j,--jobs", jobs)->check(WholeNumberIn(1, 4096));
    auto* seedOption =
        app.add_option("--seed", seed)->check(WholeNumberIn(uint64_t{0}, UINT64_MAX));
    app.add_option("--seconds", seconds)->check(NumberIn(0.001, 1e9));
    app.add_option("--record", record);
    app.add_option("FILE", files);
    CLI::App* merge = app.add_subcommand("merge");
    std::vector<std::string> shards;
    merge->add_option("SHARD", shards);

    // The tools' messages are not what is checked here.
    std::ostringstream sink;
    // Both streams must get their own buffers back before any return, or they would keep pointing
    // into sink after it is destroyed.
    auto* cerr = std::cerr.rdbuf(sink.rdbuf());
    auto* cout = std::cout.rdbuf(sink.rdbuf());
    const std::optional<int> status =
        ParseCommandLine(app, static_cast<int>(argv.size()), argv.data(), "tool");
    std::cerr.rdbuf(cerr);
    std::cout.rdbuf(cout);
    if (status)
        return 0;

    // The isfinite test is needed because NaN makes both range comparisons false. The seed is
    // absent because its range is all of uint64_t.
    if (maxTicks < 1 || jobs < 1 || jobs > 4096 || !std::isfinite(seconds) || seconds < 0.001 ||
        seconds > 1e9)
        fuzz::Fail("a number out of its range was accepted");
    // The converted numbers no longer show how they were written, so the argument texts are
    // examined; an option not given has none.
    for (const CLI::Option* option : {ticksOption, jobsOption, seedOption}) {
        for (const std::string& text : option->results()) {
            if (!PlainDigits(text))
                fuzz::Fail("a whole number not in plain digits was accepted");
        }
    }
    // An empty record is also the default, so the count tells an option given an empty value from
    // one left out.
    if (app.get_option("--record")->count() > 0 && record.empty())
        fuzz::Fail("an empty value was accepted");
    for (const std::string& f : files) {
        if (f.empty())
            fuzz::Fail("an empty value was accepted");
    }
    return 0;
}
