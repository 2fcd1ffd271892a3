#pragma once

// The .prg program file in detail: pure encoding and decoding over bytes (for tests and
// fuzzers), and the file operations behind CProgramSet::Save and CProgramSet::Load with
// reports that say why they failed.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    int error = 0;               ///< errno for CannotOpen, ReadFailed, CloseFailed
    uint8_t firstByte = 0;       ///< the byte found, for BadMagic
    bool countRead = false;      ///< the 16-bit program count was read
    uint32_t announced = 0;      ///< N, the number of records the file announces
    uint32_t programsRead = 0;   ///< records read completely

    bool ok() const { return status == LoadStatus::Ok; }
};

/// The reason as a person reads it, e.g. "cannot open (No such file or directory)",
/// "not a program file (first byte 0x41, expected 0xAD)", "cut short after 3 of 9 programs".
/// Empty for Ok.
std::string DescribeLoadReport(const LoadReport& report);

/// Replaces the set's programs with those in `bytes`, exactly as Load does with a file's
/// content: a missing or wrong first byte leaves the set untouched; otherwise the programs
/// are cleared (the run cursor is kept) and records are read until the first read that
/// does not get all its bytes, keeping every field, entry and cell read completely.
/// Bytes after the last announced record are ignored. Safe for any input.
LoadReport DecodeProgramSet(std::span<const uint8_t> bytes, CProgramSet& set);

/// Loads a program file into the set, reading only as far as the records go.
LoadReport LoadProgramFile(const std::string& path, CProgramSet& set);

/// True when every count of the set fits the file's 16 bits.
bool FitsProgramFile(const CProgramSet& set);

/// The file image of the set (padding bytes 0), or nothing when the set does not fit.
std::optional<std::vector<uint8_t>> EncodeProgramSet(const CProgramSet& set);

enum class SaveStatus {
    Ok,
    TooLarge,      ///< a count exceeds 65,535; nothing written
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

/// Stand-in for write(2) on the temporary file: returns the number of bytes taken (may be
/// fewer than asked) or -1 with errno set. Lets tests play a disk that fills up part-way.
using ProgramFileWrite = std::function<std::ptrdiff_t(int fd, const uint8_t* data, size_t size)>;

/// Saves the set: the whole image goes to a new temporary file in the target's folder,
/// which is flushed to disk, closed and renamed over the target only when all went well.
/// A symbolic link as target is written through. `write` replaces write(2) when given.
SaveReport SaveProgramFile(const CProgramSet& set, const std::string& path,
                           const ProgramFileWrite& write = {});
