#pragma once

// The .prg image of a program set in memory: decoding any bytes safely and encoding, with
// reports that say why a decode failed. No file access.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CProgramSet;

/// First byte of every program file.
inline constexpr uint8_t kProgramFileMagic = 0xAD;
/// The counts are 16 bits: programs per set, descendants and cells per program.
inline constexpr size_t kProgramFileMaxCount = 65535;

enum class LoadStatus {
    Ok,
    CannotOpen,   ///< the file could not be opened (error holds errno); set unchanged
    Empty,        ///< no first byte; set unchanged
    BadMagic,     ///< the first byte was not 0xAD (firstByte); set unchanged
    CutShort,     ///< the data ended before all announced records were complete
    ReadFailed,   ///< a read error (error holds errno) ended the data early
    CloseFailed,  ///< everything was read but closing failed (error holds errno)
};

/// What a load did. Only Ok counts as a successful load.
struct LoadReport {
    LoadStatus status = LoadStatus::Ok;
    int error = 0;              ///< errno for CannotOpen, ReadFailed, CloseFailed
    uint8_t firstByte = 0;      ///< the byte found, for BadMagic
    bool countRead = false;     ///< the 16-bit program count was read
    uint32_t announced = 0;     ///< N, the number of records the file announces
    uint32_t programsRead = 0;  ///< records read completely

    bool ok() const { return status == LoadStatus::Ok; }
};

/// The reason as a person reads it, e.g. "cannot open (No such file or directory)",
/// "not a program file (first byte 0x41, expected 0xAD)", "cut short after 3 of 9 programs".
/// Empty for Ok.
std::string DescribeLoadReport(const LoadReport& report);

/// Where the decoder takes its bytes from, in place: Ensure(size) makes the next `size` bytes
/// readable at Data() when the input has them (false when it ends first), Skip(size)
/// consumes them. Lets a file be decoded as it is read, never further than its records go.
/// The bytes at hand are a window [Data(), end) that the decoder reads without a call; only
/// when it runs out does the source fetch more (Refill).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    bool Ensure(size_t size) { return static_cast<size_t>(m_end - m_pos) >= size || Refill(size); }
    const uint8_t* Data() const { return m_pos; }
    /// How many bytes are readable at Data() without a refill.
    size_t Available() const { return static_cast<size_t>(m_end - m_pos); }
    void Skip(size_t size) { m_pos += size; }
    /// How many bytes are left, for reserving room (0: unknown).
    virtual size_t SizeHint() const = 0;
    /// Consumes the next bytes, at most `size`, into `to`; returns how many there were
    /// (fewer only when the input ended first). A source may read them there directly.
    virtual size_t ReadInto(uint8_t* to, size_t size);

protected:
    /// Makes at least `size` bytes readable from a new window; false when the input ends
    /// first (the window then holds what there was).
    virtual bool Refill(size_t size) = 0;
    void SetWindow(const uint8_t* begin, const uint8_t* end)
    {
        m_pos = begin;
        m_end = end;
    }
    const uint8_t* WindowEnd() const { return m_end; }

private:
    const uint8_t* m_pos = nullptr;
    const uint8_t* m_end = nullptr;
};

/// Replaces the set's programs with those in `bytes`, exactly as Load does with a file's
/// content: a missing or wrong first byte leaves the set untouched; otherwise the programs
/// are cleared (the run cursor is kept) and records are read until the first read that
/// does not get all its bytes, keeping every field, entry and cell read completely.
/// Bytes after the last announced record are ignored. Safe for any input.
LoadReport DecodeProgramSet(std::span<const uint8_t> bytes, CProgramSet& set);

/// The same, from a source of bytes (a file being read).
LoadReport DecodeProgramSet(ByteSource& source, CProgramSet& set);

/// True when every count of the set fits the file's 16 bits.
bool FitsProgramFile(const CProgramSet& set);

/// The file image of the set (padding bytes 0), or nothing when the set does not fit.
std::optional<std::vector<uint8_t>> EncodeProgramSet(const CProgramSet& set);
