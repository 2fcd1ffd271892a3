// The .prg file: little-endian image of a program set, its reader and its writer.
#include "programs/program_file.h"

#include "programs/program_set.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCellBytes = 12;

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

// ---- reading -------------------------------------------------------------------------------

// Sources hand out their bytes in place: Ensure(size) makes the next `size` bytes readable
// at Data() when the input has them, and Skip(size) consumes them. Records are decoded
// straight from there, a whole block of cells at a time when the block is complete.

/// Bytes from memory.
class SpanSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool Ensure(size_t size) const { return m_bytes.size() - m_pos >= size; }
    const uint8_t* Data() const { return m_bytes.data() + m_pos; }
    void Skip(size_t size) { m_pos += size; }
    /// How many bytes are left, for reserving room (0: unknown).
    size_t SizeHint() const { return m_bytes.size() - m_pos; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

/// Bytes from an open file, read in large blocks as they are needed; the reader asks for
/// no more than the records need (a read returns what is there, as stdio's would).
class FileSource {
public:
    FileSource(int fd, size_t sizeHint) : m_fd(fd), m_sizeHint(sizeHint) {}

    bool Ensure(size_t size)
    {
        if (m_end - m_pos >= size)
            return true;
        return Fill(size);
    }
    const uint8_t* Data() const { return m_buffer.data() + m_pos; }
    void Skip(size_t size) { m_pos += size; }
    size_t SizeHint() const { return m_sizeHint; }
    int Error() const { return m_error; }

private:
    static constexpr size_t kBlock = 1 << 16;

    bool Fill(size_t size)
    {
        if (m_eof || m_error != 0)
            return false;
        // Keep the unread bytes, at the front of a buffer with room for `size` and a block.
        const size_t unread = m_end - m_pos;
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_pos, unread);
            m_pos = 0;
            m_end = unread;
        }
        if (m_buffer.size() < size + kBlock)
            m_buffer.resize(size + kBlock);
        while (m_end < size) {
            const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno != 0 ? errno : EIO;
                return false;
            }
            if (got == 0) {
                m_eof = true;
                return false;
            }
            m_end += static_cast<size_t>(got);
        }
        return true;
    }

    int m_fd;
    size_t m_sizeHint;
    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    bool m_eof = false;
    int m_error = 0;
};

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int32_t GetI32(const uint8_t* p)
{
    const uint32_t u = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                       (uint32_t{p[3]} << 24);
    return static_cast<int32_t>(u);
}

template <class Source>
bool ReadU16(Source& source, uint16_t& value)
{
    if (!source.Ensure(2))
        return false;
    value = GetU16(source.Data());
    source.Skip(2);
    return true;
}

template <class Source>
bool ReadI32(Source& source, int32_t& value)
{
    if (!source.Ensure(4))
        return false;
    value = GetI32(source.Data());
    source.Skip(4);
    return true;
}

/// On a little-endian machine a block of cells or descendants in the file has the very
/// layout of the arrays in memory, so a block is copied as it is.
constexpr bool kLayoutMatchesFile =
    std::endian::native == std::endian::little && sizeof(ProgramCell) == kCellBytes &&
    offsetof(ProgramCell, part) == 0 && offsetof(ProgramCell, kind) == 4 &&
    offsetof(ProgramCell, reserved) == 8 && std::is_trivially_copyable_v<ProgramCell> &&
    sizeof(int32_t) == 4;

ProgramCell GetCell(const uint8_t* p)
{
    return ProgramCell{GetI32(p), GetI32(p + 4), p[8]};
}

template <class Source>
bool ReadProgram(Source& source, CProgram& program)
{
    // Each value is stored only once its read delivered every byte.
    if (!ReadI32(source, program.m_nShownPos) || !ReadI32(source, program.m_nParent))
        return false;
    uint16_t count = 0;
    if (!ReadU16(source, count))
        return false;
    if (source.Ensure(4 * size_t{count})) {
        program.m_descendants.resize(count);
        if constexpr (kLayoutMatchesFile) {
            if (count > 0)  // an empty array may have no storage to copy to
                std::memcpy(program.m_descendants.data(), source.Data(), 4 * size_t{count});
        } else {
            for (uint32_t i = 0; i < count; ++i)
                program.m_descendants[i] = GetI32(source.Data() + 4 * i);
        }
        source.Skip(4 * size_t{count});
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            int32_t entry = 0;
            if (!ReadI32(source, entry))
                return false;
            program.m_descendants.push_back(entry);
        }
    }
    if (!ReadU16(source, count))
        return false;
    if (source.Ensure(kCellBytes * count)) {
        program.m_cells.resize(count);
        if constexpr (kLayoutMatchesFile) {
            // The three padding bytes land in the cells' padding, which nothing reads.
            if (count > 0)
                std::memcpy(program.m_cells.data(), source.Data(), kCellBytes * count);
        } else {
            for (uint32_t i = 0; i < count; ++i)
                program.m_cells[i] = GetCell(source.Data() + kCellBytes * i);
        }
        source.Skip(kCellBytes * count);
        return true;
    }
    // Cut short within the cells: keep those that are complete.
    for (uint32_t i = 0; i < count; ++i) {
        if (!source.Ensure(kCellBytes))
            return false;
        program.m_cells.push_back(GetCell(source.Data()));
        source.Skip(kCellBytes);
    }
    return true;
}

/// Makes a program as new while keeping its arrays' storage for the next record.
void Recycle(CProgram& program)
{
    std::vector<ProgramCell> cells = std::move(program.m_cells);
    std::vector<int32_t> descendants = std::move(program.m_descendants);
    cells.clear();
    descendants.clear();
    program = CProgram{};
    program.m_cells = std::move(cells);
    program.m_descendants = std::move(descendants);
}

template <class Source>
LoadReport ReadProgramSet(Source& source, CProgramSet& set)
{
    LoadReport report;
    if (!source.Ensure(1)) {
        report.status = LoadStatus::Empty;
        return report;
    }
    const uint8_t magic = source.Data()[0];
    source.Skip(1);
    if (magic != kProgramFileMagic) {
        report.status = LoadStatus::BadMagic;
        report.firstByte = magic;
        return report;
    }

    // The set's programs are replaced by the records read. Programs already there are
    // reused as new ones, so that loading over a set does not free and allocate again
    // what it will need once more; whatever is not reused goes at the end.
    std::vector<CProgram>& programs = set.m_programs;
    const size_t reusable = programs.size();
    size_t used = 0;
    const auto nextProgram = [&]() -> CProgram& {
        if (used < reusable) {
            Recycle(programs[used]);
            return programs[used++];
        }
        ++used;
        return programs.emplace_back();
    };
    const auto done = [&](LoadStatus status) {
        programs.erase(programs.begin() + static_cast<std::ptrdiff_t>(used), programs.end());
        report.status = status;
        return report;
    };

    uint16_t count = 0;
    if (!ReadU16(source, count))
        return done(LoadStatus::CutShort);
    report.countRead = true;
    report.announced = count;
    // Room for the programs announced, but never more than the input can hold: a record
    // takes at least 12 bytes.
    constexpr size_t kSmallestRecord = 12;
    const size_t hint = source.SizeHint();
    programs.reserve(hint == 0 ? 0 : std::min<size_t>(count, hint / kSmallestRecord));
    for (uint32_t i = 0; i < count; ++i) {
        if (!ReadProgram(source, nextProgram()))
            return done(LoadStatus::CutShort);
        ++report.programsRead;
    }
    return done(LoadStatus::Ok);
}

// ---- writing -------------------------------------------------------------------------------

void PutU16(std::vector<uint8_t>& out, size_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutI32(std::vector<uint8_t>& out, int32_t value)
{
    const auto u = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>((u >> shift) & 0xFF));
}

/// Writes all bytes, going on after short writes; false with errno set on failure.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes, const ProgramFileWrite& write)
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
SaveReport WriteInPlace(const std::string& target, const std::vector<uint8_t>& image,
                        const ProgramFileWrite& write)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return Failed(SaveStatus::CannotCreate, errno);
    if (!WriteAll(fd, image, write)) {
        const int error = errno;
        ::close(fd);
        return Failed(SaveStatus::WriteFailed, error);
    }
    if (::close(fd) != 0)
        return Failed(SaveStatus::CloseFailed, errno);
    return {};
}

}  // namespace

// ---- the interface -------------------------------------------------------------------------

std::string DescribeLoadReport(const LoadReport& report)
{
    const std::string progress = report.countRead
        ? "after " + std::to_string(report.programsRead) + " of " +
              std::to_string(report.announced) + " programs"
        : "before the program count";
    switch (report.status) {
    case LoadStatus::Ok:
        return {};
    case LoadStatus::CannotOpen:
        return "cannot open (" + ErrorText(report.error) + ")";
    case LoadStatus::Empty:
        return "not a program file (empty)";
    case LoadStatus::BadMagic: {
        char text[64];
        std::snprintf(text, sizeof text, "not a program file (first byte 0x%02X, expected 0x%02X)",
                      report.firstByte, kProgramFileMagic);
        return text;
    }
    case LoadStatus::CutShort:
        return "cut short " + progress;
    case LoadStatus::ReadFailed:
        return "read error " + (report.countRead ? progress + " " : std::string()) + "(" +
               ErrorText(report.error) + ")";
    case LoadStatus::CloseFailed:
        return "close failed (" + ErrorText(report.error) + ")";
    }
    return "unknown failure";
}

LoadReport DecodeProgramSet(std::span<const uint8_t> bytes, CProgramSet& set)
{
    SpanSource source(bytes);
    return ReadProgramSet(source, set);
}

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
    report = ReadProgramSet(source, set);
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

bool FitsProgramFile(const CProgramSet& set)
{
    if (set.m_programs.size() > kProgramFileMaxCount)
        return false;
    for (const CProgram& program : set.m_programs) {
        if (program.m_descendants.size() > kProgramFileMaxCount ||
            program.m_cells.size() > kProgramFileMaxCount)
            return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> EncodeProgramSet(const CProgramSet& set)
{
    if (!FitsProgramFile(set))
        return std::nullopt;
    size_t size = 3;
    for (const CProgram& program : set.m_programs)
        size += 12 + 4 * program.m_descendants.size() + kCellBytes * program.m_cells.size();

    std::vector<uint8_t> out;
    out.reserve(size);
    out.push_back(kProgramFileMagic);
    PutU16(out, set.m_programs.size());
    for (const CProgram& program : set.m_programs) {
        PutI32(out, program.m_nShownPos);
        PutI32(out, program.m_nParent);
        PutU16(out, program.m_descendants.size());
        for (int32_t entry : program.m_descendants)
            PutI32(out, entry);
        PutU16(out, program.m_cells.size());
        for (const ProgramCell& cell : program.m_cells) {
            PutI32(out, cell.part);
            PutI32(out, cell.kind);
            out.push_back(cell.reserved);
            out.insert(out.end(), 3, uint8_t{0});  // padding
        }
    }
    return out;
}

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

SaveReport SaveProgramFile(const CProgramSet& set, const std::string& path,
                           const ProgramFileWrite& write)
{
    const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(set);
    if (!image)
        return Failed(SaveStatus::TooLarge, 0);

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
            return WriteInPlace(target, *image, write);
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

    SaveReport report;
    if (!WriteAll(fd, *image, write) || ::fsync(fd) != 0)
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

bool CProgramSet::Save(const std::string& fileName) const
{
    return SaveProgramFile(*this, fileName).ok();
}

bool CProgramSet::Load(const std::string& fileName)
{
    return LoadProgramFile(fileName, *this).ok();
}
