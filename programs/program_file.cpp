// The .prg file: the program set's image read from a file and written through an atomic
// replace.
#include "programs/program_file.h"

#include "programs/program_set.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/// Bytes from an open file, read in large blocks as they are needed; the reader asks for
/// no more than the records need (a read returns what is there, as stdio's would).
class FileSource final : public ByteSource {
public:
    FileSource(int fd, size_t sizeHint) : m_fd(fd), m_sizeHint(sizeHint) {}

    size_t SizeHint() const override { return m_sizeHint; }
    int Error() const { return m_error; }

private:
    // Small enough to stay in the cache while the records are decoded from it.
    static constexpr size_t kBlock = 1 << 16;

    bool Refill(size_t size) override
    {
        // Keep the unread bytes, at the front of a buffer with room for `size` and a block.
        const size_t unread = static_cast<size_t>(WindowEnd() - Data());
        if (unread > 0 && Data() != m_buffer.data())
            std::memmove(m_buffer.data(), Data(), unread);
        if (m_buffer.size() < size + kBlock)
            m_buffer.resize(size + kBlock);
        size_t end = unread;
        bool ok = true;
        while (end < size) {
            if (m_eof || m_error != 0) {
                ok = false;
                break;
            }
            const ssize_t got = ::read(m_fd, m_buffer.data() + end, m_buffer.size() - end);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno != 0 ? errno : EIO;
            } else if (got == 0) {
                m_eof = true;
            } else {
                end += static_cast<size_t>(got);
            }
        }
        SetWindow(m_buffer.data(), m_buffer.data() + end);
        return ok;
    }

    int m_fd;
    size_t m_sizeHint;
    std::vector<uint8_t> m_buffer;
    bool m_eof = false;
    int m_error = 0;
};

}  // namespace

LoadReport LoadProgramFile(const std::string& path, CProgramSet& set)
{
    LoadReport report;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report.status = LoadStatus::CannotOpen;
        report.error = errno;
        return report;
    }
    // A directory opens for reading here; say so rather than calling it empty.
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        ::close(fd);
        report.status = LoadStatus::CannotOpen;
        report.error = EISDIR;
        return report;
    }

    const size_t sizeHint =
        known && S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    FileSource source(fd, sizeHint);
    report = DecodeProgramSet(source, set);
    if (!report.ok() && report.status != LoadStatus::BadMagic && source.Error() != 0) {
        report.status = LoadStatus::ReadFailed;
        report.error = source.Error();
    }
    if (::close(fd) != 0 && report.ok()) {
        report.status = LoadStatus::CloseFailed;
        report.error = errno;
    }
    return report;
}

SaveReport SaveProgramFile(const CProgramSet& set, const std::string& path, const FileWrite& write)
{
    const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(set);
    if (!image)
        return SaveReport{SaveStatus::TooLarge, 0};
    return ReplaceFile(path, *image, write);
}

bool CProgramSet::Save(const std::string& fileName) const
{
    return SaveProgramFile(*this, fileName).ok();
}

bool CProgramSet::Load(const std::string& fileName)
{
    return LoadProgramFile(fileName, *this).ok();
}
