// The .prg image of a program set: little-endian records, decoded and encoded in memory.
#include "programs/program_codec.h"

#include "programs/program_set.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <system_error>
#include <type_traits>

namespace {

constexpr size_t kCellBytes = 12;

std::string ErrorText(int error)
{
    return std::generic_category().message(error);
}

/// Bytes from memory: one window over all of them.
class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes)
    {
        SetWindow(bytes.data(), bytes.data() + bytes.size());
    }

    size_t SizeHint() const override { return static_cast<size_t>(WindowEnd() - Data()); }

private:
    bool Refill(size_t) override { return false; }
};

uint16_t GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int32_t GetI32(const uint8_t* p)
{
    const uint32_t u =
        uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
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

/// The values of consecutive little-endian records at `bytes`, as an iterator that a vector
/// assigns from: one pass that writes each element once, where resizing first would clear
/// them all.
template <class T, size_t kSize, T (*kGet)(const uint8_t*)>
class RecordIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    explicit RecordIterator(const uint8_t* bytes) : m_bytes(bytes) {}
    T operator*() const { return kGet(m_bytes); }
    RecordIterator& operator++()
    {
        m_bytes += kSize;
        return *this;
    }
    RecordIterator operator++(int)
    {
        RecordIterator old = *this;
        m_bytes += kSize;
        return old;
    }
    friend bool operator==(RecordIterator a, RecordIterator b) { return a.m_bytes == b.m_bytes; }
    friend difference_type operator-(RecordIterator a, RecordIterator b)
    {
        return (a.m_bytes - b.m_bytes) / static_cast<difference_type>(kSize);
    }

private:
    const uint8_t* m_bytes;
};

using EntryIterator = RecordIterator<int32_t, 4, &GetI32>;
using CellIterator = RecordIterator<ProgramCell, kCellBytes, &GetCell>;

/// The whole record at `p` when the `available` bytes hold it: the usual case, read with one
/// check of the length instead of one for every field. False, with nothing read, otherwise.
bool ReadWholeRecord(const uint8_t* p, size_t available, CProgram& program, size_t& used)
{
    constexpr size_t kFixed = 4 + 4 + 2 + 2;
    if (available < kFixed)
        return false;
    const size_t entries = GetU16(p + 8);
    const size_t cellsAt = 10 + 4 * entries;
    if (available < cellsAt + 2)
        return false;
    const size_t cells = GetU16(p + cellsAt);
    const size_t size = cellsAt + 2 + kCellBytes * cells;
    if (available < size)
        return false;
    program.m_nShownPos = GetI32(p);
    program.m_nParent = GetI32(p + 4);
    program.m_descendants.assign(EntryIterator(p + 10), EntryIterator(p + cellsAt));
    program.m_cells.assign(CellIterator(p + cellsAt + 2), CellIterator(p + size));
    used = size;
    return true;
}

template <class Source>
bool ReadProgram(Source& source, CProgram& program)
{
    if (size_t used = 0; ReadWholeRecord(source.Data(), source.Available(), program, used)) {
        source.Skip(used);
        return true;
    }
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
    program.m_cells.clear();
    program.m_descendants.clear();
    program.m_nShownPos = 0;
    program.m_nParent = 0;
    static_assert(sizeof(CProgram) == 2 * sizeof(std::vector<int32_t>) + 2 * sizeof(int32_t),
                  "a new field of CProgram must be reset here too");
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
    std::vector<CProgram> programs = set.TakePrograms();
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
        set.Assign(std::move(programs));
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

}  // namespace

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

LoadReport DecodeProgramSet(ByteSource& source, CProgramSet& set)
{
    return ReadProgramSet(source, set);
}

LoadReport DecodeProgramSet(std::span<const uint8_t> bytes, CProgramSet& set)
{
    SpanSource source(bytes);
    return ReadProgramSet(source, set);
}

bool FitsProgramFile(const CProgramSet& set)
{
    if (set.Programs().size() > kProgramFileMaxCount)
        return false;
    for (const CProgram& program : set.Programs()) {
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
    for (const CProgram& program : set.Programs())
        size += 12 + 4 * program.m_descendants.size() + kCellBytes * program.m_cells.size();

    std::vector<uint8_t> out;
    out.reserve(size);
    out.push_back(kProgramFileMagic);
    PutU16(out, set.Programs().size());
    for (const CProgram& program : set.Programs()) {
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
