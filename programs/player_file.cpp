// Loading a player's file by its name: program text or a binary program file.
#include "programs/player_file.h"

#include "programs/program_set.h"

#include <cerrno>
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

/// The whole file, or false with errno (EFBIG for a file beyond the text limit).
bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            ::close(fd);
            errno = EISDIR;
            return false;
        }
        if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= kProgramTextMaxBytes)
            bytes.reserve(static_cast<size_t>(info.st_size));
    }
    // Read to the end, not to the size fstat gave: pipes and growing files have none.
    char block[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<size_t>(got) > kProgramTextMaxBytes) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
        bytes.append(block, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

PlayerFileReport ReadText(std::string_view text, const std::string& name, CProgramSet& set)
{
    PlayerFileReport report;
    report.format = PlayerFileFormat::Text;
    report.text = ReadProgramText(text, set);
    report.message = DescribeProgramTextReport(name, report.text);
    return report;
}

}  // namespace

PlayerFileFormat PlayerFileFormatOf(const std::string& path)
{
    constexpr std::string_view kExtension = ".brawl";
    if (path.size() < kExtension.size())
        return PlayerFileFormat::Binary;
    const std::string_view end = std::string_view(path).substr(path.size() - kExtension.size());
    for (size_t i = 0; i < end.size(); ++i) {
        const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] - 'A' + 'a') : end[i];
        if (c != kExtension[i])
            return PlayerFileFormat::Binary;
    }
    return PlayerFileFormat::Text;
}

PlayerFileReport LoadPlayerFile(const std::string& path, CProgramSet& set)
{
    if (PlayerFileFormatOf(path) == PlayerFileFormat::Binary) {
        PlayerFileReport report;
        report.binary = LoadProgramFile(path, set);
        if (!report.binary.ok())
            report.message = path + ": " + DescribeLoadReport(report.binary);
        return report;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        PlayerFileReport report;
        report.format = PlayerFileFormat::Text;
        report.text.ok = false;
        report.message = errno == EFBIG
            ? path + ": too long for program text (more than 256 MiB)"
            : path + ": cannot read (" + ErrorText(errno) + ")";
        return report;
    }
    return ReadText(text, path, set);
}

PlayerFileReport ReadPlayerBytes(std::span<const uint8_t> bytes, PlayerFileFormat format,
                                 const std::string& name, CProgramSet& set)
{
    if (format == PlayerFileFormat::Text)
        return ReadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                        name, set);
    PlayerFileReport report;
    report.binary = DecodeProgramSet(bytes, set);
    if (!report.binary.ok())
        report.message = name + ": " + DescribeLoadReport(report.binary);
    return report;
}
