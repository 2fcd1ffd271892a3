#pragma once

// Replacing a file's content durably: the new content goes to a temporary file beside it,
// which is flushed and renamed over the target only when all went well, so a failure at any
// point (a full disk) leaves the old file exactly as it was.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class SaveStatus {
    Ok,
    TooLarge,      ///< the content does not fit its format; nothing written
    IsDirectory,   ///< the target is a directory; nothing written
    CannotCreate,  ///< no temporary file could be made next to the target (error)
    WriteFailed,   ///< writing or flushing the temporary file failed (error)
    CloseFailed,   ///< closing the temporary file failed (error)
    RenameFailed,  ///< the temporary file could not replace the target (error)
};

/// What a save did. On any failure the target is exactly as it was before.
struct SaveReport {
    SaveStatus status = SaveStatus::Ok;
    int error = 0;  ///< errno where one applies

    bool ok() const { return status == SaveStatus::Ok; }
};

/// The reason as a person reads it, e.g. "write failed (No space left on device)".
/// Empty for Ok.
std::string DescribeSaveReport(const SaveReport& report);

/// Stand-in for write(2) on the file being written: returns the number of bytes taken (may be
/// fewer than asked) or -1 with errno set. Lets tests play a disk that fills up part-way.
using FileWrite = std::function<std::ptrdiff_t(int fd, const uint8_t* data, size_t size)>;

/// Writes `bytes` as the whole content of `path`. A symbolic link as target is written
/// through; a target that is no regular file (a device, a pipe) is written in place; a
/// regular file that may not be written is refused, as opening it for writing would be.
/// `write` replaces write(2) when given.
SaveReport ReplaceFile(const std::string& path, std::span<const uint8_t> bytes,
                       const FileWrite& write = {});

/// Where a content written in pieces goes: the pieces are gathered and written a block at a
/// time, so a content of any size costs one block. After the first failure later pieces are
/// dropped and the save fails with it.
class CFileSink {
public:
    CFileSink(int fd, const FileWrite& write);
    CFileSink(const CFileSink&) = delete;
    CFileSink& operator=(const CFileSink&) = delete;

    void Append(std::span<const uint8_t> bytes);
    void Append(std::string_view text)
    {
        Append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    }
    /// The content does not fit its format: nothing of it is kept.
    void Refuse(SaveStatus status) { Fail(status, 0); }
    /// Writes what is gathered; the report of the first failure, if any.
    SaveReport Finish();
    bool Failed() const { return !m_report.ok(); }

private:
    void Fail(SaveStatus status, int error);
    bool Flush();

    int m_fd;
    const FileWrite& m_write;
    std::vector<uint8_t> m_block;
    SaveReport m_report;
};

/// Writes the content that `produce` gives the sink in pieces as the whole content of
/// `path`, as ReplaceFile does: the target changes only when all of it was written.
using ContentWriter = std::function<void(CFileSink& sink)>;
SaveReport ReplaceFileWith(const std::string& path, const ContentWriter& produce,
                           const FileWrite& write = {});
/// The same into an open descriptor (standard output), written where it stands.
SaveReport WriteToDescriptor(int fd, const ContentWriter& produce, const FileWrite& write = {});
