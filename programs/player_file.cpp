// Loading a player's file by its name: program text or a binary program file.
#include "programs/player_file.h"

#include "programs/program_set.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

enum class ReadResult { Ok, CannotOpen, ReadFailed, TooLong };

/// The whole file; errno tells why not for CannotOpen and ReadFailed.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes)
{
    // O_CLOEXEC keeps the descriptor out of programs started by another thread while the file is
    // being read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::CannotOpen;
    struct stat info {};
    // A failed fstat is no error here: it only skips the early checks, and the read loop still
    // enforces the limit.
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(fd);
            // Opening a directory for reading succeeds, so the error is supplied by hand, and
            // after close, which may change errno.
            errno = EISDIR;
            return ReadResult::CannotOpen;
        }
        // st_size is the length of the content only for a regular file; a pipe gets its limit from
        // the loop below.
        if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kProgramTextMaxBytes) {
            ::close(fd);
            return ReadResult::TooLong;  // told by its size, before a byte is read
        }
        if (S_ISREG(info.st_mode))
            bytes.reserve(static_cast<size_t>(info.st_size));
    }
    // Read to the end, not to the size fstat gave: pipes and growing files have none.
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved across close, which could overwrite the errno that the caller turns into a
            // message.
            const int error = errno;
            ::close(fd);
            errno = error;
            return ReadResult::ReadFailed;
        }
        if (got == 0)
            break;
        // Tested before the append, so `bytes` never grows past the limit; a file of exactly that
        // length is accepted.
        if (bytes.size() + static_cast<size_t>(got) > kProgramTextMaxBytes) {
            ::close(fd);
            return ReadResult::TooLong;
        }
        bytes.append(block, static_cast<size_t>(got));
    }
    ::close(fd);
    return ReadResult::Ok;
}

PlayerFileReport ReadText(std::string_view text, const std::string& name, CProgramSet& set)
{
    PlayerFileReport report;
    report.format = PlayerFileFormat::Text;
    report.text = ReadProgramText(text, set);
    // ok() looks only at whether the message is empty, so this call has to return an empty string
    // for a text that was read without error.
    report.message = DescribeProgramTextReport(name, report.text);
    if (!report.text.ok)
        report.reason = "line " + std::to_string(report.text.line) + ", column " +
                        std::to_string(report.text.column) + ": " + report.text.message;
    return report;
}

}  // namespace

PlayerFileFormat PlayerFileFormatOf(const std::string& path)
{
    constexpr std::string_view kExtension = ".brawl";
    // Without this test the subtraction below would wrap around for a short name and substr would
    // throw. A name that is just ".brawl" passes and counts as text.
    if (path.size() < kExtension.size())
        return PlayerFileFormat::Binary;
    const std::string_view end = std::string_view(path).substr(path.size() - kExtension.size());
    for (size_t i = 0; i < end.size(); ++i) {
        // Folds only A to Z, independent of the locale, so "P.BRAWL" is text too.
        const char c =
            end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
        if (c != kExtension[i])
            return PlayerFileFormat::Binary;
    }
    return PlayerFileFormat::Text;
}

PlayerFileReport LoadPlayerFile(const std::string& path, CProgramSet& set)
{
    if (PlayerFileFormatOf(path) == PlayerFileFormat::Binary) {
        PlayerFileReport report;
        // The loader works on the caller's set directly, and the report keeps its default Binary
        // format.
        report.binary = LoadProgramFile(path, set);
        if (!report.binary.ok()) {
            report.reason = DescribeLoadReport(report.binary);
            report.message = path + ": " + report.reason;
        }
        return report;
    }
    // The whole file is in memory before the parser sees the set, so a failure to open or read
    // leaves the set as it was.
    std::string text;
    const ReadResult result = ReadWholeFile(path, text);
    if (result != ReadResult::Ok) {
        PlayerFileReport report;
        report.format = PlayerFileFormat::Text;
        // The parser never ran, so the flag is cleared by hand to keep text.ok in agreement with
        // ok().
        report.text.ok = false;
        // errno is still the one ReadWholeFile left; a system call added in between could replace
        // it.
        report.reason =
            result == ReadResult::TooLong      ? "too long for program text (more than 256 MiB)"
            : result == ReadResult::CannotOpen ? "cannot open (" + ErrorText(errno) + ")"
                                               : "read error (" + ErrorText(errno) + ")";
        report.message = path + ": " + report.reason;
        return report;
    }
    return ReadText(text, path, set);
}

PlayerFileReport ReadPlayerBytes(std::span<const uint8_t> bytes, PlayerFileFormat format,
                                 const std::string& name, CProgramSet& set)
{
    // The text is a view of the caller's bytes, not a copy, so they must stay alive during the
    // call.
    if (format == PlayerFileFormat::Text)
        return ReadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        name, set);
    PlayerFileReport report;
    report.binary = DecodeProgramSet(bytes, set);
    if (!report.binary.ok()) {
        report.reason = DescribeLoadReport(report.binary);
        report.message = name + ": " + report.reason;
    }
    return report;
}

std::optional<std::string> ProgramTextOf(const CProgramSet& set, std::string& why)
{
    std::optional<std::string> text = WriteProgramText(set);
    if (!text) {
        why = "too large for a program file (more than 65535 programs, descendants or cells)";
        return std::nullopt;
    }
    // The same limit as in ReadWholeFile, so a text that passes here is not refused for its length
    // when loaded.
    if (text->size() > kProgramTextMaxBytes) {
        why = "as text it would take " + std::to_string(text->size()) +
              " bytes, more than program text's 256 MiB; keep it as a .prg file";
        return std::nullopt;
    }
    // Read back, so that a text the reader would refuse (its nesting, say) is never written.
    CProgramSet again = set;  // what the text does not hold (the run cursor) stays
    const ProgramTextReport report = ReadProgramText(*text, again);
    // The sets are compared by their binary encodings, so a difference counts only if a program
    // file would store it. A text that reads without error but encodes differently is refused too,
    // and the reason then has no parenthesis.
    if (!report.ok || EncodeProgramSet(again) != EncodeProgramSet(set)) {
        why = "program text cannot hold this set" +
              (report.ok ? std::string() : " (" + report.message + ")") +
              "; keep it as a .prg file";
        return std::nullopt;
    }
    return text;
}

SaveReport SavePlayerFile(const CProgramSet& set, const std::string& path)
{
    if (PlayerFileFormatOf(path) == PlayerFileFormat::Binary)
        return SaveProgramFile(set, path);
    std::string why;
    const std::optional<std::string> text = ProgramTextOf(set, why);
    // Nothing has touched the path yet, so a refusal leaves an existing file as it is. Each
    // refusal is reported as TooLarge, whatever `why` says; a caller that wants the sentence has
    // to call ProgramTextOf.
    if (!text)
        return SaveReport{SaveStatus::TooLarge, 0};
    // The span points into `text`, which lives until ReplaceFile has returned.
    return ReplaceFile(path,
                       std::span(reinterpret_cast<const uint8_t*>(text->data()), text->size()));
}
