// The block-reading program file loader against the field-by-field reader it replaced:
// the same set (programs kept, fields of a cut-short record) and the same report, for
// whole files, every cut-short point, damaged bytes, and sets that held more or fewer
// programs before.
#include "programs/descriptor_source.h"
#include "programs/program_file.h"
#include "programs/program_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace plain {

// The reader as it was first written: one read per field through stdio.

class SpanSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    bool Read(uint8_t* out, size_t size)
    {
        // The position does not pass the end, so the subtraction cannot wrap. A read that asks for
        // too much uses up the rest, as fread does at the end of a file: with 3 bytes left, a read
        // of 4 fails and so does a later read of 1.
        if (m_bytes.size() - m_pos < size) {
            m_pos = m_bytes.size();
            return false;
        }
        std::copy_n(m_bytes.data() + m_pos, size, out);
        m_pos += size;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
};

class FileSource {
public:
    explicit FileSource(std::FILE* file) : m_file(file) {}
    bool Read(uint8_t* out, size_t size)
    {
        if (std::fread(out, 1, size, m_file) == size)
            return true;
        // The end of the file is a short read without an error, and m_error stays 0. A real
        // failure stores errno, or EIO if errno is 0, so that Load can tell the two apart by a
        // value other than 0.
        if (std::ferror(m_file))
            m_error = errno != 0 ? errno : EIO;
        return false;
    }
    int Error() const { return m_error; }

private:
    std::FILE* m_file;
    int m_error = 0;
};

int32_t GetI32(const uint8_t* p)
{
    // The bytes are widened to unsigned before shifting, so the top byte cannot overflow a signed
    // int. The lowest byte comes first: FF FF FF FF gives -1.
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

template <class Source>
bool ReadU16(Source& source, uint16_t& value)
{
    uint8_t b[2];
    if (!source.Read(b, 2))
        return false;
    // Low byte first: 2C 01 gives 300.
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

template <class Source>
bool ReadI32(Source& source, int32_t& value)
{
    uint8_t b[4];
    // On a short read `value` is left alone, so a field that was cut keeps what the program held
    // before.
    if (!source.Read(b, 4))
        return false;
    value = GetI32(b);
    return true;
}

// Fields go straight into `program` as they are read, so a record cut in its middle keeps the
// fields and list entries that were complete. A record takes 12 bytes (4 + 4 + 2 + 2) plus 4 for
// each descendant and 12 for each cell: two descendants and three cells make 56.
template <class Source>
bool ReadProgram(Source& source, CProgram& program)
{
    if (!ReadI32(source, program.m_nShownPos) || !ReadI32(source, program.m_nParent))
        return false;
    uint16_t count = 0;
    if (!ReadU16(source, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t entry = 0;
        if (!ReadI32(source, entry))
            return false;
        program.m_descendants.push_back(entry);
    }
    if (!ReadU16(source, count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t b[12];
        // A cell takes 12 bytes, of which the last three are read and dropped. A cell cut within
        // those three is still incomplete and is not added.
        if (!source.Read(b, 12))
            return false;
        program.m_cells.push_back(ProgramCell{GetI32(b), GetI32(b + 4), b[8]});
    }
    return true;
}

template <class Source>
LoadReport ReadProgramSet(Source& source, CProgramSet& set)
{
    LoadReport report;
    uint8_t magic = 0;
    // With no first byte or a wrong one the set is not touched and keeps its earlier programs,
    // which is one reason the tests load into sets that already hold some.
    if (!source.Read(&magic, 1)) {
        report.status = LoadStatus::Empty;
        return report;
    }
    if (magic != kProgramFileMagic) {
        report.status = LoadStatus::BadMagic;
        report.firstByte = magic;
        return report;
    }
    // What was read before a failure stays in the set.
    std::vector<CProgram> programs;
    // From here on the set is replaced even on failure. A file of the first byte alone is cut
    // short with countRead false, and the set is assigned an empty list.
    const auto done = [&](LoadStatus status) {
        set.Assign(std::move(programs));
        report.status = status;
        return report;
    };
    uint16_t count = 0;
    if (!ReadU16(source, count))
        return done(LoadStatus::CutShort);
    report.countRead = true;
    report.announced = count;
    for (uint32_t i = 0; i < count; ++i) {
        // The program is added before it is read, so a partly read one stays in the list but is
        // not counted. A file cut after a count of 4 gives programsRead 0 and one program with its
        // default fields.
        if (!ReadProgram(source, programs.emplace_back()))
            return done(LoadStatus::CutShort);
        ++report.programsRead;
    }
    return done(LoadStatus::Ok);
}

LoadReport Decode(std::span<const uint8_t> bytes, CProgramSet& set)
{
    SpanSource source(bytes);
    return ReadProgramSet(source, set);
}

LoadReport Load(const std::string& path, CProgramSet& set)
{
    LoadReport report;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        report.status = LoadStatus::CannotOpen;
        report.error = errno;
        return report;
    }
    struct stat info {};
    // On Linux, opening a folder for reading succeeds and only the reading fails, so a folder is
    // recognised here and reported as one that cannot be opened.
    if (::fstat(fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        report.status = LoadStatus::CannotOpen;
        report.error = EISDIR;
        return report;
    }
    FileSource source(file);
    report = ReadProgramSet(source, set);
    // To ReadProgramSet a failed read looks like the end of the file, so its Empty or CutShort is
    // replaced when the source holds an error. A wrong first byte was really read, and that report
    // stands.
    if (!report.ok() && report.status != LoadStatus::BadMagic && source.Error() != 0) {
        report.status = LoadStatus::ReadFailed;
        report.error = source.Error();
    }
    // A failure to close is reported just for a load that went well, so it does not hide an
    // earlier problem.
    if (std::fclose(file) != 0 && report.ok()) {
        report.status = LoadStatus::CloseFailed;
        report.error = errno;
    }
    return report;
}

}  // namespace plain

namespace {

::testing::AssertionResult SameOutcome(const LoadReport& fastReport, const CProgramSet& fastSet,
                                       const LoadReport& plainReport, const CProgramSet& plainSet)
{
    // The reports are compared first because they can be put into words; a difference in the sets
    // is told without details.
    if (fastReport.status != plainReport.status || fastReport.error != plainReport.error ||
        fastReport.firstByte != plainReport.firstByte ||
        fastReport.countRead != plainReport.countRead ||
        fastReport.announced != plainReport.announced ||
        fastReport.programsRead != plainReport.programsRead) {
        return ::testing::AssertionFailure()
               << "report \"" << DescribeLoadReport(fastReport) << "\" instead of \""
               << DescribeLoadReport(plainReport) << "\"";
    }
    if (!(fastSet == plainSet))
        return ::testing::AssertionFailure() << "the sets differ";
    return ::testing::AssertionSuccess();
}

/// Sets loaded into: the default one, an empty one and a large one, so that programs are
/// both reused and added.
std::vector<CProgramSet> StartingSets(std::mt19937& rng)
{
    CProgramSet empty;
    empty.Assign({});
    std::vector<CProgram> programs(40);
    for (CProgram& p : programs) {
        // These values differ from those of a new program, so anything left over from a reused one
        // shows up in the comparison. Up to 19 cells and 4 descendants also give the lists room to
        // shrink or grow.
        p.m_nShownPos = 3;
        p.m_cells.assign(rng() % 20, ProgramCell{1, 2, 3});
        p.m_descendants.assign(rng() % 5, 7);
    }
    CProgramSet large;
    large.Assign(std::move(programs));
    large.m_nRunProgram = 5;
    large.m_nRunCell = 2;
    return {CProgramSet(), empty, large};
}

CProgramSet RandomSet(std::mt19937& rng, int programs)
{
    // Both ends are included.
    const auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(rng);
    };
    std::vector<CProgram> list(static_cast<size_t>(programs));
    for (CProgram& p : list) {
        p.m_nShownPos = pick(-3, 9);
        // Parents and descendants may point outside the set, as with -1 or `programs` + 2: loading
        // is compared here, and the links need not make sense.
        p.m_nParent = pick(-1, programs);
        for (int d = pick(0, 4); d > 0; --d)
            p.m_descendants.push_back(pick(-2, programs + 2));
        for (int c = pick(0, 9); c > 0; --c)
            p.m_cells.push_back({pick(-1, 16), pick(-1, 7), static_cast<uint8_t>(pick(0, 255))});
    }
    CProgramSet set;
    set.Assign(std::move(list));
    return set;
}

TEST(FileEquivalence, DecodingMatchesAtEveryCutAndOnDamagedBytes)
{
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 rng(31);
    for (int round = 0; round < 6; ++round) {
        const Bytes image = EncodeProgramSet(RandomSet(rng, 1 + round * 3)).value();
        std::vector<Bytes> inputs;
        // The last cut is the full size, so the whole image is among the inputs.
        for (size_t cut = 0; cut <= image.size(); ++cut)
            inputs.emplace_back(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        for (int k = 0; k < 200; ++k) {
            Bytes damaged = image;
            // A damaged byte may fall into a count, which then announces more or fewer entries
            // than follow, or into the first byte of the file.
            damaged[rng() % damaged.size()] = static_cast<uint8_t>(rng());
            // About half of the damaged images are also cut, anywhere from no bytes to the full
            // length.
            damaged.resize(rng() % 2 == 0 ? damaged.size() : rng() % (damaged.size() + 1));
            inputs.push_back(std::move(damaged));
        }
        Bytes trailing = image;
        // The plain reader stops after the announced programs, so bytes after them must change
        // neither the set nor the report.
        trailing.insert(trailing.end(), {1, 2, 3, 4, 5});
        inputs.push_back(trailing);
        for (const Bytes& input : inputs) {
            for (const CProgramSet& start : StartingSets(rng)) {
                CProgramSet fast = start;
                CProgramSet plain = start;
                const LoadReport fastReport = DecodeProgramSet(input, fast);
                // The local set named `plain` does not hide the namespace here, because a name
                // before :: is looked up among namespaces and types.
                const LoadReport plainReport = plain::Decode(input, plain);
                ASSERT_TRUE(SameOutcome(fastReport, fast, plainReport, plain))
                    << "round " << round << ", " << input.size() << " of " << image.size()
                    << " bytes, " << start.Programs().size() << " programs before";
            }
        }
    }
}

/// Bytes from memory, at least `step` more at a time, each window in storage of its own so
/// that a read past it is caught; the size it tells is `hint`, as a pipe tells none (0) and a
/// file that grew or shrank after its size was taken tells the wrong one.
class TrickleSource final : public ByteSource {
public:
    TrickleSource(std::span<const uint8_t> bytes, size_t step, size_t hint)
        : m_bytes(bytes), m_step(step), m_hint(hint)
    {}
    size_t SizeHint() const override { return m_hint; }

private:
    bool Refill(size_t size) override
    {
        // m_next is where the current window ends in m_bytes, so taking off the unread bytes gives
        // the first unread one. If the window ended at 20 with 3 bytes unread, the new one starts
        // at 17 and those 3 are served again.
        const size_t from = m_next - Available();
        // The new window holds at least the bytes asked for and, while the input lasts, `step`
        // more than were unread. With 3 unread and 10 asked for, a step of 1 gives 10 bytes and a
        // step of 24 gives 27.
        const size_t to = std::min(m_bytes.size(), from + std::max(size, Available() + m_step));
        // The old storage is freed here, so the copy is made from m_bytes and SetWindow must
        // follow before anything is read again.
        m_window = std::make_unique<uint8_t[]>(to - from);
        std::copy(m_bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  m_bytes.begin() + static_cast<std::ptrdiff_t>(to), m_window.get());
        SetWindow(m_window.get(), m_window.get() + (to - from));
        m_next = to;
        // At the end of the input the window still holds what is left, though the request fails,
        // so the decoder can keep the whole fields in it.
        return to - from >= size;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_step;
    size_t m_hint;
    size_t m_next = 0;
    std::unique_ptr<uint8_t[]> m_window;
};

TEST(FileEquivalence, DecodingInPiecesMatchesWhateverSizeTheSourceTells)
{
    std::mt19937 rng(41);
    for (int round = 0; round < 4; ++round) {
        // Up to 4 descendants and 9 cells: records both shorter and longer than a window.
        const Bytes image = EncodeProgramSet(RandomSet(rng, 1 + round * 40)).value();
        std::vector<Bytes> inputs = {image};
        for (int k = 0; k < 12; ++k)
            inputs.emplace_back(image.begin(),
                                image.begin() + static_cast<std::ptrdiff_t>(rng() % image.size()));
        for (const Bytes& input : inputs) {
            for (size_t step : {1, 7, 24, 1000}) {
                // The hints are none, too small, exact and too large; none of them may change the
                // result.
                for (size_t hint : {size_t{0}, input.size() / 3, input.size(), 4 * input.size()}) {
                    for (const CProgramSet& start : StartingSets(rng)) {
                        CProgramSet fast = start;
                        CProgramSet plain = start;
                        TrickleSource source(input, step, hint);
                        const LoadReport fastReport = DecodeProgramSet(source, fast);
                        const LoadReport plainReport = plain::Decode(input, plain);
                        ASSERT_TRUE(SameOutcome(fastReport, fast, plainReport, plain))
                            << "round " << round << ", " << input.size() << " of " << image.size()
                            << " bytes, " << step << " at a time, told " << hint << ", "
                            << start.Programs().size() << " programs before";
                    }
                }
            }
        }
    }
}

TEST(FileEquivalence, ReadingAFileMatchesWhateverSizeItTells)
{
    // A file that grew or shrank after its size was taken, and bytes already read before
    // the decoder (as a tool does that first looks at them).
    std::string pattern = (fs::temp_directory_path() / "brawlino-told-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the path is taken from `pattern` after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string path = (dir / "set.prg").string();
    std::mt19937 rng(43);
    const Bytes image = EncodeProgramSet(RandomSet(rng, 3000)).value();
    for (size_t cut : {image.size(), image.size() / 2, size_t{40}}) {
        const Bytes input(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
        {
            // The inner block closes the stream, so all the bytes are in the file before it is
            // opened for reading.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(input.data()),
                      static_cast<std::streamsize>(input.size()));
        }
        for (size_t hint : {size_t{0}, cut / 3, cut, 4 * cut}) {
            for (size_t ahead : {size_t{0}, size_t{5}}) {
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                Bytes start(std::min(ahead, input.size()));
                // This moves the descriptor past the bytes in `start`, so the source must give
                // those first and then go on from the descriptor. With nothing read ahead, both
                // sides are 0.
                ASSERT_EQ(::read(fd, start.data(), start.size()),
                          static_cast<ssize_t>(start.size()));
                CDescriptorSource source(fd, hint, start);
                CProgramSet fast;
                CProgramSet plain;
                const LoadReport fastReport = DecodeProgramSet(source, fast);
                const LoadReport plainReport = plain::Decode(input, plain);
                ::close(fd);
                // A failed check leaves the test at once, so the descriptor is closed before it.
                ASSERT_TRUE(SameOutcome(fastReport, fast, plainReport, plain))
                    << cut << " bytes, told " << hint << ", " << ahead << " read ahead";
            }
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(FileEquivalence, LoadingFilesMatches)
{
    std::string pattern = (fs::temp_directory_path() / "brawlino-fast-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    std::mt19937 rng(37);
    // Large enough to span several reading blocks, cut at points around their edges.
    const Bytes image = EncodeProgramSet(RandomSet(rng, 4000)).value();
    // The first byte and the count take 3 bytes, and a record without descendants or cells takes
    // 12 more, which makes 15.
    std::vector<size_t> cuts = {0, 1, 2, 3, 4, 15, image.size() - 1, image.size()};
    // For 65536 the cuts are 65535, 65536, 65537 and 65547; those beyond the end of the image are
    // left out.
    for (size_t block : {size_t{1} << 16, size_t{1} << 17, size_t{1} << 18})
        for (size_t d : {block - 1, block, block + 1, block + 11})
            if (d <= image.size())
                cuts.push_back(d);
    for (int k = 0; k < 20; ++k)
        cuts.push_back(rng() % image.size());
    const std::string path = (dir / "set.prg").string();
    for (size_t cut : cuts) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(image.data()),
                      static_cast<std::streamsize>(cut));
        }
        for (const CProgramSet& start : StartingSets(rng)) {
            CProgramSet fast = start;
            CProgramSet plain = start;
            const LoadReport fastReport = LoadProgramFile(path, fast);
            const LoadReport plainReport = plain::Load(path, plain);
            ASSERT_TRUE(SameOutcome(fastReport, fast, plainReport, plain)) << "cut at " << cut;
        }
    }
    // No file, a folder, and a file whose reading fails (memory that is not mapped).
    std::vector<fs::path> odd = {dir / "missing.prg", dir};
    // This path exists where Linux's /proc is mounted; elsewhere the case is left out.
    if (fs::exists("/proc/self/mem"))
        odd.push_back("/proc/self/mem");
    for (const fs::path& p : odd) {
        CProgramSet fast;
        CProgramSet plain;
        // Going by the plain reader, the missing file and the folder give CannotOpen, the folder
        // with EISDIR. The unmapped memory opens but fails at the first byte, so its Empty becomes
        // ReadFailed.
        const LoadReport fastReport = LoadProgramFile(p.string(), fast);
        const LoadReport plainReport = plain::Load(p.string(), plain);
        EXPECT_TRUE(SameOutcome(fastReport, fast, plainReport, plain)) << p;
    }
    // With the error code passed in, a failed removal does not throw and so does not fail the
    // test.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
