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

// A cell takes 12 bytes in the file: part and kind at 4 bytes each, the reserved byte, then three
// bytes of padding.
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
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // run into the sign bit of an int. The bytes FF FF FF FF come out as -1.
    const uint32_t u =
        uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    return static_cast<int32_t>(u);
}

// When the bytes are not there, neither the value nor the read position changes.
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

/// Copies `size` bytes, a multiple of 4, in a few wide moves that may overlap: blocks as
/// small as a program's arrays, where a call of memcpy costs more than the copy.
[[gnu::always_inline]] inline void CopySmall(uint8_t* to, const uint8_t* from, size_t size)
{
    if (size >= 16) {
        for (size_t at = 0; at + 16 < size; at += 16)
            std::memcpy(to + at, from + at, 16);
        std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + size - 8, from + size - 8, 8);
    } else if (size >= 4) {
        std::memcpy(to, from, 4);
    }
}

/// Sets `array` to the `count` little-endian records at `bytes`, in storage of its own
/// (a reused program's when it holds them), writing each element once.
template <class T, size_t kSize, T (*kGet)(const uint8_t*)>
[[gnu::always_inline]] inline void AssignRecords(PooledList<T>& array, const uint8_t* bytes,
                                                 size_t count)
{
    T* const to = array.Overwrite(count);
    if constexpr (kLayoutMatchesFile) {
        // Cells: the three padding bytes land in the cells' padding, which nothing reads.
        CopySmall(reinterpret_cast<uint8_t*>(to), bytes, kSize * count);
    } else {
        for (size_t i = 0; i < count; ++i)
            to[i] = kGet(bytes + kSize * i);
    }
}

/// The cell count of the record at `p` with `entries` descendants, of which `available`
/// (>= 24) bytes are readable. Where the count lies depends on `entries`, and finding the
/// next record waits on both counts. A branch on the usual few entries lets the processor
/// run ahead on its guess of the count instead of waiting for it (a shift that picks among
/// the candidates without a branch is slower: it must wait).
size_t CellCount(const uint8_t* p, size_t entries, size_t available)
{
    switch (entries) {
    case 0:
        return GetU16(p + 10);
    case 1:
        return GetU16(p + 14);
    case 2:
        return GetU16(p + 18);
    case 3:
        return GetU16(p + 22);
    default:
        return available >= 12 + 4 * entries ? GetU16(p + 10 + 4 * entries)
                                             : kProgramFileMaxCount + 1;
    }
}

/// Where a record's parts lie: its entry count, its cell count, where its cells start and its
/// whole size. Needs the 24 bytes that CellCount reads ahead.
struct RecordShape {
    size_t entries;
    size_t cells;
    size_t cellsAt;
    size_t size;
};

inline RecordShape ShapeOf(const uint8_t* p, size_t available)
{
    RecordShape shape{};
    shape.entries = GetU16(p + 8);
    shape.cells = CellCount(p, shape.entries, available);
    shape.cellsAt = 12 + 4 * shape.entries;
    shape.size = shape.cellsAt + kCellBytes * shape.cells;
    return shape;
}

/// Walks the whole records from `p` to `end` into the `room` programs at `out`: the fixed
/// fields here, the lists by `lists(program, record, shape)`. One check of the length for a
/// record instead of one for every field. Returns how many it read; `p` is left where the
/// first record not read starts (not whole before `end`, or no room left).
template <class Byte, class Lists>
[[gnu::always_inline]] inline size_t WalkWholeRecords(Byte*& p, const uint8_t* end, CProgram* out,
                                                      size_t room, Lists lists)
{
    static_assert(sizeof(CProgram) == sizeof(CellList) + sizeof(EntryList) + 2 * sizeof(int32_t),
                  "a new field of CProgram must be read here too");
    size_t read = 0;
    // 24 bytes: the fixed fields and the cell counts CellCount reads ahead.
    while (read < room && end - p >= 24) {
        const auto available = static_cast<size_t>(end - p);
        const RecordShape shape = ShapeOf(p, available);
        if (shape.size > available)
            break;
        CProgram& program = out[read];
        program.m_nShownPos = GetI32(p);
        program.m_nParent = GetI32(p + 4);
        lists(program, p, shape);
        p += shape.size;
        ++read;
    }
    return read;
}

/// Reads records into the `room` programs at `out` while the bytes at hand hold the whole
/// record: the usual case. Returns how many it read; the next record, if any, is not whole
/// at hand (nothing of it read) or there is no room left.
template <class Source>
size_t ReadWholeRecords(Source& source, CProgram* out, size_t room)
{
    const uint8_t* p = source.Data();
    const size_t read = WalkWholeRecords(
        p, p + source.Available(), out, room,
        [](CProgram& program, const uint8_t* record, const RecordShape& shape) {
            AssignRecords<int32_t, 4, &GetI32>(program.m_descendants, record + 10, shape.entries);
            AssignRecords<ProgramCell, kCellBytes, &GetCell>(program.m_cells,
                                                             record + shape.cellsAt, shape.cells);
        });
    source.Skip(static_cast<size_t>(p - source.Data()));
    return read;
}

/// One record field by field, refilling as it goes: a record split by the end of the bytes
/// at hand or cut short.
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
        AssignRecords<int32_t, 4, &GetI32>(program.m_descendants, source.Data(), count);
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
        AssignRecords<ProgramCell, kCellBytes, &GetCell>(program.m_cells, source.Data(), count);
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
    static_assert(sizeof(CProgram) == sizeof(CellList) + sizeof(EntryList) + 2 * sizeof(int32_t),
                  "a new field of CProgram must be reset here too");
}

/// Points the `room` programs at `out` at the whole records in the pool's bytes [p, end),
/// which start at a multiple of 4: every record's cells then lie aligned where they are,
/// and its entries do once moved two bytes back, over their count. Returns how many it
/// read; `next` receives where the first record not read starts.
size_t BorrowWholeRecords(uint8_t* p, const uint8_t* end, CProgram* out, size_t room,
                          uint8_t*& next)
{
    static_assert(alignof(ProgramCell) <= 4 && alignof(int32_t) <= 4);
    const size_t read = WalkWholeRecords(
        p, end, out, room, [](CProgram& program, uint8_t* record, const RecordShape& shape) {
            // In rising order, so no entry is overwritten before it moves.
            for (size_t i = 0; i < shape.entries; ++i) {
                uint32_t entry;
                std::memcpy(&entry, record + 10 + 4 * i, 4);
                std::memcpy(record + 8 + 4 * i, &entry, 4);
            }
            program.m_descendants.Borrow(reinterpret_cast<int32_t*>(record + 8), shape.entries);
            program.m_cells.Borrow(reinterpret_cast<ProgramCell*>(record + shape.cellsAt),
                                   shape.cells);
        });
    next = p;
    return read;
}

/// The bytes left over in the pool, then those of the source: the records that did not lie
/// whole in the pool (a file longer than it said, or one cut short).
class ChainSource final : public ByteSource {
public:
    ChainSource(const uint8_t* left, size_t size, ByteSource& next)
        : m_buffer(left, left + size), m_next(next)
    {
        SetWindow(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }

    size_t SizeHint() const override { return 0; }

private:
    bool Refill(size_t size) override
    {
        std::vector<uint8_t> buffer(Data(), WindowEnd());
        while (buffer.size() < size && m_next.Ensure(1)) {
            buffer.insert(buffer.end(), m_next.Data(), m_next.Data() + m_next.Available());
            m_next.Skip(m_next.Available());
        }
        m_buffer = std::move(buffer);
        SetWindow(m_buffer.data(), m_buffer.data() + m_buffer.size());
        return m_buffer.size() >= size;
    }

    std::vector<uint8_t> m_buffer;
    ByteSource& m_next;
};

/// Reads the records from `programsRead` on into storage of the programs' own; false when
/// the input ended within a record. `kept` counts the programs that hold a record.
template <class Source>
bool ReadRecords(Source& source, std::vector<CProgram>& programs, LoadReport& report, size_t& kept)
{
    const size_t count = report.announced;
    while (report.programsRead < count) {
        size_t at = report.programsRead;
        if (at == programs.size())  // more records than the input seemed to hold
            programs.resize(std::min<size_t>(count, std::max<size_t>(2 * at, 64)));
        at += ReadWholeRecords(source, programs.data() + at,
                               std::min<size_t>(programs.size(), count) - at);
        report.programsRead = static_cast<uint32_t>(at);
        kept = at;
        if (at == count || at == programs.size())
            continue;
        CProgram& program = programs[at];
        kept = at + 1;
        Recycle(program);
        if (!ReadProgram(source, program))
            return false;
        ++report.programsRead;
    }
    return true;
}

}  // namespace

/// Reads a file's records straight into a set: its programs and its pool.
class ProgramSetLoader {
public:
    /// Beyond this a file is read as a stream, into arrays of the programs' own.
    static constexpr size_t kPoolLimit = size_t{64} << 20;

    template <class Source>
    static LoadReport Read(Source& source, CProgramSet& set)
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
        // reused, so that loading over a set does not free and allocate again what it will
        // need once more; whatever is not reused goes at the end. The old pool lives until
        // then: programs not yet overwritten point into it.
        set.m_nEdits.Bump();
        std::vector<CProgram>& programs = set.m_programs;
        ProgramPool old = std::move(set.m_pool);
        size_t kept = 0;  // programs that hold a record, the last one perhaps in part
        const auto done = [&](LoadStatus status) {
            programs.erase(programs.begin() + static_cast<std::ptrdiff_t>(kept), programs.end());
            set.m_nEdits.Bump();
            report.status = status;
            return report;
        };

        uint16_t count = 0;
        if (!ReadU16(source, count))
            return done(LoadStatus::CutShort);
        report.countRead = true;
        report.announced = count;
        // Programs for the records announced, but never more than the input can hold: a
        // record takes at least 12 bytes. The records are read over them as they are.
        constexpr size_t kSmallestRecord = 12;
        const size_t hint = source.SizeHint();
        if (const size_t room = hint == 0 ? 0 : std::min<size_t>(count, hint / kSmallestRecord);
            programs.size() < room)
            programs.resize(room);

        // The file's bytes become the pool, read where the programs' arrays borrow them.
        if (kLayoutMatchesFile && hint != 0 && hint <= kPoolLimit) {
            ProgramPool& pool = set.m_pool;
            if (old.Size() >= hint)
                pool = std::move(old);
            if (pool.MakeRoom(hint)) {
                uint8_t* const bytes = pool.Data();
                const size_t got = source.ReadInto(bytes, hint);
                uint8_t* next = bytes;
                const size_t read =
                    BorrowWholeRecords(bytes, bytes + got, programs.data(),
                                       std::min<size_t>(programs.size(), count), next);
                report.programsRead = static_cast<uint32_t>(read);
                kept = read;
                if (read == count)
                    return done(LoadStatus::Ok);
                ChainSource rest(next, static_cast<size_t>(bytes + got - next), source);
                return done(ReadRecords(rest, programs, report, kept) ? LoadStatus::Ok
                                                                      : LoadStatus::CutShort);
            }
        }
        return done(ReadRecords(source, programs, report, kept) ? LoadStatus::Ok
                                                                : LoadStatus::CutShort);
    }
};

namespace {

// Keeps only the low 16 bits of the value, so callers must have checked the count against
// kProgramFileMaxCount first.
void PutU16(std::vector<uint8_t>& out, size_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void PutI32(std::vector<uint8_t>& out, int32_t value)
{
    // Shifting the unsigned form gives plain two's complement bytes for negative values too: -1 is
    // written as four bytes of 0xFF.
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
        // The finished text is 51 characters long, so it fits with its terminating zero.
        char text[64];
        std::snprintf(text, sizeof text, "not a program file (first byte 0x%02X, expected 0x%02X)",
                      report.firstByte, kProgramFileMagic);
        return text;
    }
    case LoadStatus::CutShort:
        return "cut short " + progress;
    case LoadStatus::ReadFailed:
        // The progress is left out when the count was not read, which gives just "read error" and
        // the reason in brackets.
        return "read error " + (report.countRead ? progress + " " : std::string()) + "(" +
               ErrorText(report.error) + ")";
    case LoadStatus::CloseFailed:
        return "close failed (" + ErrorText(report.error) + ")";
    }
    return "unknown failure";
}

size_t ByteSource::ReadInto(uint8_t* to, size_t size)
{
    size_t done = 0;
    while (done < size && Ensure(1)) {
        const size_t take = std::min(size - done, Available());
        std::memcpy(to + done, Data(), take);
        Skip(take);
        done += take;
    }
    return done;
}

LoadReport DecodeProgramSet(ByteSource& source, CProgramSet& set)
{
    return ProgramSetLoader::Read(source, set);
}

LoadReport DecodeProgramSet(std::span<const uint8_t> bytes, CProgramSet& set)
{
    SpanSource source(bytes);
    return ProgramSetLoader::Read(source, set);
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
