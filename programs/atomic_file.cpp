// Replacing a file so that a failure at any point leaves the old one as it was.
#include "programs/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

/// Writes all bytes, going on after short writes; false with errno set on failure.
bool WriteAll(int fd, std::span<const uint8_t> bytes, const FileWrite& write)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const uint8_t* data = bytes.data() + done;
        const size_t left = bytes.size() - done;
        const std::ptrdiff_t n = write ? write(fd, data, left) : ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write that takes nothing and reports no error would loop for ever.
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

/// A fresh name next to the target that no other save can be using at the same moment.
std::string TemporaryName(const std::string& folder, const std::string& name)
{
    static std::atomic<uint32_t> s_nCounter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%lx.%x.tmp", static_cast<unsigned long>(getpid()),
                  s_nCounter.fetch_add(1));
    // Keep the name within NAME_MAX whatever the target's length.
    return folder + "." + name.substr(0, 200) + suffix;
}

SaveReport Failed(SaveStatus status, int error)
{
    return SaveReport{status, error};
}

/// Targets that are no regular file (a device, a pipe) cannot be replaced by a rename;
/// they are written in place, as any program writing to them would.
SaveReport WriteInPlace(const std::string& target, const ContentWriter& produce,
                        const FileWrite& write)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Failed(SaveStatus::CannotCreate, errno);
    const SaveReport report = WriteToDescriptor(fd, produce, write);
    if (::close(fd) != 0 && report.ok())
        return Failed(SaveStatus::CloseFailed, errno);
    return report;
}

/// A block is written once this much is gathered: large enough that the calls cost nothing
/// beside the bytes, small beside any content worth streaming.
constexpr size_t kBlockBytes = size_t{1} << 20;

}  // namespace

std::string DescribeSaveReport(const SaveReport& report)
{
    switch (report.status) {
    case SaveStatus::Ok:
        return {};
    case SaveStatus::TooLarge:
        return "too large for a program file (more than 65535 programs, descendants or cells)";
    case SaveStatus::IsDirectory:
        return "cannot write (Is a directory)";
    case SaveStatus::CannotCreate:
        return "cannot create (" + ErrorText(report.error) + ")";
    case SaveStatus::WriteFailed:
        return "write failed (" + ErrorText(report.error) + ")";
    case SaveStatus::CloseFailed:
        return "close failed (" + ErrorText(report.error) + ")";
    case SaveStatus::RenameFailed:
        return "cannot replace (" + ErrorText(report.error) + ")";
    }
    return "unknown failure";
}

CFileSink::CFileSink(int fd, const FileWrite& write) : m_fd(fd), m_write(write)
{}

void CFileSink::Fail(SaveStatus status, int error)
{
    if (m_report.ok())
        m_report = SaveReport{status, error};
    m_block.clear();
}

bool CFileSink::Flush()
{
    if (!m_block.empty() && !Failed() && !WriteAll(m_fd, m_block, m_write))
        Fail(SaveStatus::WriteFailed, errno);
    m_block.clear();
    return !Failed();
}

void CFileSink::Append(std::span<const uint8_t> bytes)
{
    if (Failed())
        return;
    if (m_block.size() + bytes.size() > kBlockBytes) {
        if (!Flush())
            return;
        // A piece as large as a block goes out as it is, without a copy.
        if (bytes.size() >= kBlockBytes) {
            if (!WriteAll(m_fd, bytes, m_write))
                Fail(SaveStatus::WriteFailed, errno);
            return;
        }
    }
    if (m_block.capacity() == 0)
        m_block.reserve(kBlockBytes);
    m_block.insert(m_block.end(), bytes.begin(), bytes.end());
}

SaveReport CFileSink::Finish()
{
    Flush();
    m_block = {};
    return m_report;
}

SaveReport WriteToDescriptor(int fd, const ContentWriter& produce, const FileWrite& write)
{
    CFileSink sink(fd, write);
    produce(sink);
    return sink.Finish();
}

SaveReport ReplaceFile(const std::string& path, std::span<const uint8_t> image,
                       const FileWrite& write)
{
    return ReplaceFileWith(
        path, [image](CFileSink& sink) { sink.Append(image); }, write);
}

SaveReport ReplaceFileWith(const std::string& path, const ContentWriter& produce,
                           const FileWrite& write)
{
    // A link is written through, as opening it for writing would, not replaced by a file.
    std::string target = path;
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    bool replacing = false;
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return Failed(SaveStatus::IsDirectory, EISDIR);
        if (!S_ISREG(info.st_mode))
            return WriteInPlace(target, produce, write);
        // The rename would replace a file that may not be written, read-only or unreadable
        // alike; refuse as opening it for writing would.
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return Failed(SaveStatus::CannotCreate, errno);
        replacing = true;
    }

    const size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())  // "" names nothing; "folder/" names a folder
        return path.empty() ? Failed(SaveStatus::CannotCreate, ENOENT)
                            : Failed(SaveStatus::IsDirectory, EISDIR);

    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryName(folder, name);
        // O_EXCL: never write into a file that someone else made; mode 0666 under the umask.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Failed(SaveStatus::CannotCreate, errno);
    }
    if (fd < 0)
        return Failed(SaveStatus::CannotCreate, EEXIST);
    if (replacing)
        (void)::fchmod(fd, info.st_mode & 07777);  // cosmetic: keep the old file's permissions

    SaveReport report = WriteToDescriptor(fd, produce, write);
    if (report.ok() && ::fsync(fd) != 0)
        report = Failed(SaveStatus::WriteFailed, errno);
    if (::close(fd) != 0 && report.ok())
        report = Failed(SaveStatus::CloseFailed, errno);
    if (report.ok() && ::rename(temporary.c_str(), target.c_str()) != 0)
        report = Failed(SaveStatus::RenameFailed, errno);
    if (!report.ok()) {
        ::unlink(temporary.c_str());
        return report;
    }

    // Make the rename itself durable; the new content is in place whatever this says.
    const char* folderName = folder.empty() ? "." : folder.c_str();
    const int dir = ::open(folderName, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return report;
}
