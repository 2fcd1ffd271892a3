// brawlino-prg: program files to text and back, and a check of hand-written files.
#include "command_line.h"
#include "programs/descriptor_source.h"
#include "programs/player_file.h"
#include "programs/program_codec.h"
#include "programs/program_file.h"
#include "programs/program_set.h"
#include "programs/program_text.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kVersion = "brawlino-prg " BRAWLINO_VERSION;
// Means standard input as an input name and standard output as an output name.
constexpr const char* kStdin = "-";
// Takes the place of a file name in messages about standard input.
constexpr const char* kStdinName = "<stdin>";

// Exit statuses.
constexpr int kOk = 0;
// Kept apart from kBadInput so that a script can tell a full disk from a bad file.
constexpr int kOutputFailed = 1;
constexpr int kBadInput = 2;

// For failures that are the tool's to report, such as output errors. Load does not use it, because
// its lines must begin with the input's name.
void Complain(const std::string& message)
{
    std::cerr << "brawlino-prg: " << message << '\n';
}

/// Appends standard input to `bytes` until its end or one byte past `limit`; false on a
/// read error (errno says why). The room grows as the bytes come, never past the limit.
bool ReadStandardInput(std::vector<uint8_t>& bytes, size_t limit)
{
    constexpr size_t kBlock = size_t{1} << 16;
    while (bytes.size() <= limit) {
        const size_t at = bytes.size();
        const size_t want = std::min(kBlock, limit + 1 - at);
        if (bytes.capacity() < at + want) {
            // Doubling, but straight to the limit's last byte once a doubling would reach it.
            const size_t room = std::max(2 * bytes.capacity(), at + want);
            bytes.reserve(room >= limit ? limit + 1 : room);
        }
        bytes.resize(at + want);
        const ssize_t got = ::read(STDIN_FILENO, bytes.data() + at, want);
        const int error = errno;
        bytes.resize(at + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got == 0)
            return true;
        if (got < 0 && error != EINTR) {
            errno = error;
            return false;
        }
    }
    return true;
}

/// Standard input, told apart by its first byte (a binary program file begins with a byte
/// that UTF-8 text never begins with): program text up to its size limit, which a file's size
/// tells before it is read, or a binary program file of any size.
PlayerFileReport LoadStandardInput(CProgramSet& set)
{
    PlayerFileReport report;
    std::vector<uint8_t> bytes;
    constexpr size_t kFirstBytes = size_t{1} << 16;
    if (!ReadStandardInput(bytes, kFirstBytes - 1)) {
        report.binary.status = LoadStatus::CannotOpen;  // nothing read, nothing to convert
        report.message = std::string(kStdinName) + ": cannot read (" + std::strerror(errno) + ")";
        return report;
    }
    if (!bytes.empty() && bytes[0] == kProgramFileMagic) {
        // Decoded as its records arrive: its size is what its counts announce, however long
        // the stream behind it.
        CDescriptorSource source(STDIN_FILENO, 0, std::move(bytes));
        report.binary = DecodeProgramSet(source, set);
        if (!report.binary.ok() && source.Error() != 0) {
            report.binary.status = LoadStatus::ReadFailed;
            report.binary.error = source.Error();
        }
        if (!report.binary.ok())
            report.message = std::string(kStdinName) + ": " + DescribeLoadReport(report.binary);
        return report;
    }
    report.format = PlayerFileFormat::Text;
    const std::string tooLong =
        std::string(kStdinName) + ": too long for program text (more than 256 MiB)";
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<uint64_t>(info.st_size) > kProgramTextMaxBytes) {
        report.message = tooLong;
        return report;
    }
    if (!ReadStandardInput(bytes, kProgramTextMaxBytes)) {
        report.message = std::string(kStdinName) + ": cannot read (" + std::strerror(errno) + ")";
        return report;
    }
    if (bytes.size() > kProgramTextMaxBytes) {
        report.message = tooLong;  // said here: the reader would first copy the bytes to say it
        return report;
    }
    return ReadPlayerBytes(bytes, PlayerFileFormat::Text, kStdinName, set);
}

// What Load does with a binary file that was read in part: Refuse fails and names the option that
// would accept it, Convert warns and goes on, NotOffered fails without the hint because the check
// command has no such option.
enum class Damaged { Refuse, Convert, NotOffered };

/// Loads a file by its name, or standard input for "-".
/// Prints the failure as one line that starts with the file's name, as compilers do, so
/// that editors can go to it; true when the set may be used.
bool Load(const std::string& path, CProgramSet& set, Damaged damaged)
{
    const PlayerFileReport report =
        path == kStdin ? LoadStandardInput(set) : LoadPlayerFile(path, set);
    if (report.ok())
        return true;
    // What a failed binary load keeps is a set too; converting it is asked for, not assumed.
    const bool partial = report.format == PlayerFileFormat::Binary &&
                         report.binary.status != LoadStatus::CannotOpen &&
                         report.binary.status != LoadStatus::Empty &&
                         report.binary.status != LoadStatus::BadMagic;
    if (partial && damaged == Damaged::Convert) {
        std::cerr << report.message << "; converting what was read\n";
        return true;
    }
    const bool hint = partial && damaged == Damaged::Refuse;
    std::cerr << report.message << (hint ? " (--accept-damaged converts what was read)" : "")
              << '\n';
    return false;
}

/// Writes the content to standard output, or saves it as the file `path`.
int Write(const ContentWriter& produce, const std::string& path)
{
    if (path.empty() || path == kStdin) {
        const SaveReport report = WriteToDescriptor(STDOUT_FILENO, produce);
        if (!report.ok()) {
            Complain(std::string("cannot write to standard output (") +
                     std::strerror(report.error) + ")");
            return kOutputFailed;
        }
        return kOk;
    }
    const SaveReport report = ReplaceFileWith(path, produce);
    if (!report.ok()) {
        Complain(path + ": " + DescribeSaveReport(report));
        return kOutputFailed;
    }
    return kOk;
}

Damaged DamagedFrom(bool accept)
{
    return accept ? Damaged::Convert : Damaged::Refuse;
}

int ToText(const std::string& in, const std::string& out, bool acceptDamaged)
{
    CProgramSet set;
    if (!Load(in, set, DamagedFrom(acceptDamaged)))
        return kBadInput;
    // The text is never whole in memory: counted first, so that one past program text's limit
    // is refused before anything is written, then written a piece at a time.
    size_t size = 0;
    if (!WriteProgramText(set, [&size](std::string_view piece) { size += piece.size(); })) {
        Complain(in +
                 ": too large for a program file (more than 65535 programs, descendants or cells)");
        return kBadInput;
    }
    if (size > kProgramTextMaxBytes) {
        Complain(in + ": as text it would take " + std::to_string(size) +
                 " bytes, more than program text's 256 MiB; keep it as a .prg file");
        return kBadInput;
    }
    return Write(
        [&set](CFileSink& sink) {
            WriteProgramText(set, [&sink](std::string_view piece) { sink.Append(piece); });
        },
        out);
}

int ToPrg(const std::string& in, const std::string& out, bool acceptDamaged)
{
    if (out.empty() || out == kStdin) {
        if (::isatty(STDOUT_FILENO)) {
            Complain("will not write a binary program file to a terminal; give -o FILE");
            return kBadInput;
        }
    }
    CProgramSet set;
    if (!Load(in, set, DamagedFrom(acceptDamaged)))
        return kBadInput;
    const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(set);
    if (!image) {
        Complain(in +
                 ": too large for a program file (more than 65535 programs, descendants or cells)");
        return kBadInput;
    }
    return Write([&image](CFileSink& sink) { sink.Append(*image); }, out);
}

int Check(const std::vector<std::string>& files)
{
    // One bad file sets the status for the whole run but does not stop it, so the remaining files
    // are still checked. Files that read well print nothing.
    int status = kOk;
    for (const std::string& file : files) {
        // A new set for each file, so nothing left by one load can reach the next.
        CProgramSet set;
        if (!Load(file, set, Damaged::NotOffered))
            status = kBadInput;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"Converts Brawlino program files (.prg) to program text (.brawl) and back, and "
                 "checks program files. A file is read as text when its name ends in .brawl, "
                 "otherwise as a binary program file; \"-\" is standard input (either kind) or "
                 "standard output."};
    app.set_version_flag("--version", kVersion);
    // Exactly one subcommand must be given, which is why the last return in main can take check
    // for granted.
    app.require_subcommand(1);
    app.footer("Exit status: 0 done; 1 the output could not be written; 2 an input did not read "
               "whole or the command line was wrong.");

    // to-text and to-prg bind the same variables; since only one of them can be parsed in a run,
    // they do not overwrite each other.
    std::string input;
    std::string output;
    bool acceptDamaged = false;
    std::vector<std::string> files;

    CLI::App* toText = app.add_subcommand("to-text", "write a program file as text");
    toText->add_option("IN", input, "the program file (.prg, or .brawl to rewrite it), or -")
        ->required();
    toText->add_option("-o,--output", output, "the text file to write (default: standard output)");
    toText->add_flag("--accept-damaged", acceptDamaged,
                     "convert what a failed load of a binary file kept");

    CLI::App* toPrg = app.add_subcommand("to-prg", "write program text as a binary program file");
    toPrg->add_option("IN", input, "the program text (.brawl), or -")->required();
    toPrg->add_option("-o,--output", output, "the program file to write, or - for standard output")
        ->required();
    toPrg->add_flag("--accept-damaged", acceptDamaged,
                    "convert what a failed load of a binary file kept");

    CLI::App* check = app.add_subcommand(
        "check", "read each file whole; print one line for each that does not read");
    check->add_option("FILE", files, "program files (.prg or .brawl), or -")->required();

    if (const std::optional<int> status = ParseCommandLine(app, argc, argv, "brawlino-prg"))
        return *status;

    if (toText->parsed())
        return ToText(input, output, acceptDamaged);
    if (toPrg->parsed())
        return ToPrg(input, output, acceptDamaged);
    return Check(files);
}
