// The .prg file: byte images, round trips, damaged input and saves that fail part-way.
#include "disk_full.h"
#include "program_builders.h"
#include "programs/program_file.h"
#include "programs/program_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using test::ChangePrograms;
using Bytes = std::vector<uint8_t>;

namespace {

// Builds the reference bytes in memory that the file tests compare against and the damage tests
// cut or patch. It holds nine programs in 335 bytes; value() throws if the encoder refuses the
// set, so a refusal can't pass as an empty image.
Bytes DefaultImage()
{
    return EncodeProgramSet(CProgramSet()).value();
}

// Offsets in the default image: 3 header bytes, the root's record (12 + 4 * 3), then
// program 1's record (12 + 4 * 2 + 12 * 2).
constexpr size_t kRootEnd = 3 + 24;
// 27 + 44 = 71: two descendants take 8 bytes and two cells 24, on top of the 12 fixed ones.
constexpr size_t kProgram1End = kRootEnd + 44;

/// A set that is not the default one, to see that a failed load leaves it alone.
CProgramSet EditedSet()
{
    CProgramSet set;
    set.AddDescendant(2, MK_BLOCK, 7);
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[3].m_nShownPos = 1; });
    // Load must not touch the run cursor, so the tests look for exactly 4 and 1 after a load,
    // whether it was cut short or failed outright.
    set.m_nRunProgram = 4;
    set.m_nRunCell = 1;
    return set;
}

/// A folder of its own for each test, removed afterwards.
class ProgramFileDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "brawlino-file-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, hence the writable string. The assertion is
        // fatal, so no test body runs without its folder.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // A test may have taken away write permission, and entries can't be deleted from such a
        // folder. The error_code forms keep cleanup from throwing.
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    static Bytes ReadBytes(const std::string& path)
    {
        // Stream-buffer iterators copy every byte, whitespace included. A file that can't be
        // opened gives an empty vector, which then fails the comparison with the expected bytes.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteBytes(const std::string& path, const Bytes& bytes)
    {
        // Truncates whatever was there. The bytes are flushed when the stream is destroyed on
        // return, so a load straight afterwards sees them all.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Lists names directly inside the folder, without descending. Comparing the whole set catches
    // a leftover temporary file under whatever name, and the sorting makes the order of the
    // directory irrelevant.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_dir;
};

}  // namespace

// The documented image of the default set, through the file as well as in memory.
TEST_F(ProgramFileDir, DefaultSetIsWrittenAs335DocumentedBytes)
{
    // Numbers are stored low byte first, so 0x09, 0x00 means nine programs. A record is eight
    // bytes, a two-byte descendant count, four bytes per descendant, a two-byte cell count, then
    // twelve bytes per cell, the last three of them padding.
    const Bytes expectedStart = {0xAD, 0x09, 0x00,
                                 // root
                                 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x00, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0,
                                 0, 0, 0x00, 0x00,
                                 // program 1
                                 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 4, 0, 0, 0, 5, 0, 0, 0, 0x02,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0, 0,
                                 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0, 0};
    // Ties the hand-written bytes to the offset constants: if either changes alone, the tests that
    // cut the image at those offsets would cut in the wrong place.
    ASSERT_EQ(expectedStart.size(), kProgram1End);

    const std::string path = PathOf("Human.prg");
    ASSERT_TRUE(CProgramSet().Save(path));
    const Bytes image = ReadBytes(path);
    // Must be fatal: the std::equal below reads 71 bytes from the image without checking its end.
    ASSERT_EQ(image.size(), 335u);
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), image.begin()));
    EXPECT_EQ(image, DefaultImage());
}

// Everything stored comes back, and the set's run cursor is the loader's own.
TEST_F(ProgramFileDir, SaveThenLoadGivesBackTheStoredFields)
{
    CProgramSet saved;
    saved.InsertMove(1, 0, MK_IF, 14);
    // The values sit at the edges of what the fields can hold: negative numbers, a high reserved
    // byte, and a parent of 70000, which would come back as 4464 if it were squeezed into 16 bits.
    ChangePrograms(saved, [](std::vector<CProgram>& programs) {
        programs[1].m_cells[0].reserved = 0xFE;
        programs[1].m_cells.push_back(ProgramCell{-7, 123456789, 1});  // odd cells are kept
        programs[2].m_descendants.push_back(-3);
        programs[5].m_nParent = 70000;
        programs[1].m_nShownPos = 1;
        programs[3].m_nShownPos = -2;
    });
    // The saved cursor, 2 and 3, differs from the loading set's 8 and 9, so a cursor taken from
    // the file or reset by the load would show.
    saved.m_nRunProgram = 2;
    saved.m_nRunCell = 3;

    const std::string path = PathOf("set.prg");
    ASSERT_TRUE(saved.Save(path));
    CProgramSet loaded;
    loaded.m_nRunProgram = 8;
    loaded.m_nRunCell = 9;
    ASSERT_TRUE(loaded.Load(path));

    // The expected result mixes both sides: programs from the saved set, cursor from the set that
    // loaded them.
    CProgramSet expected = saved;
    expected.m_nRunProgram = 8;
    expected.m_nRunCell = 9;
    EXPECT_EQ(loaded, expected);
}

TEST(ProgramFile, EmptySetIsThreeBytesAndLoadsBack)
{
    CProgramSet empty;
    // A default-constructed set already has nine programs, so it has to be emptied explicitly.
    empty.Assign({});
    const Bytes image = EncodeProgramSet(empty).value();
    EXPECT_EQ(image, (Bytes{0xAD, 0x00, 0x00}));

    // Starts with the nine default programs, so ending up empty proves that a count of zero
    // replaces them.
    CProgramSet set;
    EXPECT_TRUE(DecodeProgramSet(image, set).ok());
    EXPECT_TRUE(set.Programs().empty());
}

// Damaged and foreign images: what Load reports and what it leaves in the set.
TEST(ProgramFile, DamagedImagesReportTheirFaultAndKeepWhatWasRead)
{
    const Bytes def = DefaultImage();
    // 27 bytes: a header that promises nine programs, followed by only the root's record.
    const Bytes afterRoot(def.begin(), def.begin() + kRootEnd);
    struct Case {
        const char* name;
        Bytes image;
        LoadStatus status;
        int programs;  // -1: the set is left as it was
        const char* text;
    };
    const Case cases[] = {
        {"empty file", {}, LoadStatus::Empty, -1, "not a program file (empty)"},
        {"wrong first byte",
         {0x41, 0x09, 0x00},
         LoadStatus::BadMagic,
         -1,
         "not a program file (first byte 0x41, expected 0xAD)"},
        {"zero first byte",
         {0x00},
         LoadStatus::BadMagic,
         -1,
         "not a program file (first byte 0x00, expected 0xAD)"},
        {"magic only", {0xAD}, LoadStatus::CutShort, 0, "cut short before the program count"},
        {"half a count",
         {0xAD, 0x09},
         LoadStatus::CutShort,
         0,
         "cut short before the program count"},
        {"cut after the root", afterRoot, LoadStatus::CutShort, 2,
         "cut short after 1 of 9 programs"},
        {"huge count, one record",
         [&] {
             // Bytes 1 and 2 are the count, so this claims 65535 programs while one record
             // follows. The set must end with two entries, not 65535: programs are added as they
             // are read, not from the claimed count.
             Bytes b = afterRoot;
             b[1] = 0xFF;
             b[2] = 0xFF;
             return b;
         }(),
         LoadStatus::CutShort, 2, "cut short after 1 of 65535 programs"},
        {"huge descendant count",
         {0xAD, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 9, 0, 0, 0},
         LoadStatus::CutShort,
         1,
         "cut short after 0 of 1 programs"},
        {"trailing bytes",
         [&] {
             // Three extra bytes after the ninth record. Reading ends with the last counted
             // record, so they are ignored, even though the first looks like the start of another
             // image.
             Bytes b = def;
             b.insert(b.end(), {0xAD, 1, 2});
             return b;
         }(),
         LoadStatus::Ok, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an edited set, so both "left alone" and "replaced" can be told
        // apart from the defaults.
        const CProgramSet before = EditedSet();
        CProgramSet set = before;
        const LoadReport report = DecodeProgramSet(c.image, set);
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(DescribeLoadReport(report), c.text);
        if (c.programs < 0) {
            EXPECT_EQ(set, before);
        } else {
            // The count includes the record that was being read when the bytes ran out, so "1 of
            // 9" in the text goes with two programs in the set.
            EXPECT_EQ(set.Programs().size(), static_cast<size_t>(c.programs));
            EXPECT_EQ(set.m_nRunProgram, before.m_nRunProgram);
            EXPECT_EQ(set.m_nRunCell, before.m_nRunCell);
        }
    }
}

// The entry for a record is added before its first byte is read, so a cut exactly between two
// records still leaves a blank program at the end.
TEST(ProgramFile, CutAfterTheRootLeavesTheRootAndOneBlankProgram)
{
    const Bytes def = DefaultImage();
    CProgramSet set;
    EXPECT_FALSE(DecodeProgramSet(std::span(def).first(kRootEnd), set).ok());
    ASSERT_EQ(set.Programs().size(), 2u);
    EXPECT_EQ(set.Programs()[0], CProgramSet().Programs()[0]);
    EXPECT_EQ(set.Programs()[1], CProgram{});
}

// A cut at any byte keeps exactly the values read completely: the complete records, and of
// the record being read a prefix of its fields, entries and cells.
TEST(ProgramFile, CutAtEveryOffsetKeepsWhatWasReadCompletely)
{
    const Bytes def = DefaultImage();
    const CProgramSet full;
    // Runs from 0 to 334. The full 335 bytes are left out because they load without error, which
    // the assertion on the report rules out.
    for (size_t length = 0; length < def.size(); ++length) {
        SCOPED_TRACE(length);
        CProgramSet set = EditedSet();
        const LoadReport report = DecodeProgramSet(std::span(def).first(length), set);
        ASSERT_FALSE(report.ok());
        EXPECT_EQ(set.m_nRunProgram, 4);
        EXPECT_EQ(set.m_nRunCell, 1);
        // With no first byte to check, nothing is replaced. From length 1 on, the magic byte has
        // been accepted and the old programs are gone.
        if (length == 0) {
            EXPECT_EQ(set, EditedSet());
            continue;
        }
        ASSERT_LE(set.Programs().size(), full.Programs().size());
        // Once the count is known there is one entry more than complete records, the one in
        // progress. A cut at 71 gives two complete records and three entries; lengths 1 and 2 give
        // zero of both.
        EXPECT_EQ(report.programsRead + (report.countRead ? 1u : 0u), set.Programs().size());
        for (size_t i = 0; i < report.programsRead; ++i)
            EXPECT_EQ(set.Programs()[i], full.Programs()[i]);
        // Lengths 1 and 2 end before the count is complete, so there is no last program to look
        // at.
        if (set.Programs().empty())
            continue;
        // The last entry is the record being read. Its lists may be shorter than the original's,
        // but what they hold must match from the front.
        const CProgram& partial = set.Programs().back();
        const CProgram& whole = full.Programs()[set.Programs().size() - 1];
        // Fatal, since std::equal takes its length from the partial list and would run past the
        // end of a shorter original.
        ASSERT_LE(partial.m_descendants.size(), whole.m_descendants.size());
        ASSERT_LE(partial.m_cells.size(), whole.m_cells.size());
        EXPECT_TRUE(std::equal(partial.m_descendants.begin(), partial.m_descendants.end(),
                               whole.m_descendants.begin()));
        EXPECT_TRUE(
            std::equal(partial.m_cells.begin(), partial.m_cells.end(), whole.m_cells.begin()));
    }
}

TEST(ProgramFile, PaddingBytesOfAnyValueLoadTheSameCells)
{
    const Bytes def = DefaultImage();
    for (uint8_t fill : {uint8_t{0x01}, uint8_t{0x5A}, uint8_t{0xAD}, uint8_t{0xFF}}) {
        SCOPED_TRACE(int{fill});
        Bytes image = def;
        // Walk the records to each cell's three padding bytes.
        size_t at = 3;
        const CProgramSet defaults;
        // The default set supplies the list sizes, so each record's length is known. For program
        // 1, starting at 27, the first cell is at 27 + 12 + 8 = 47 and its padding at 56 to 58;
        // the second cell's padding is at 68 to 70.
        for (const CProgram& program : defaults.Programs()) {
            at += 12 + 4 * program.m_descendants.size();
            for (size_t c = 0; c < program.m_cells.size(); ++c, at += 12)
                std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at + 9), 3, fill);
        }
        // Landing exactly on the end shows that the walk followed the real layout and overwrote
        // padding only.
        ASSERT_EQ(at, image.size());
        CProgramSet set;
        // Emptied first, so that matching the defaults can only come from the load.
        set.Assign({});
        ASSERT_TRUE(DecodeProgramSet(image, set).ok());
        EXPECT_EQ(set, CProgramSet());
    }
}

// Counts are 16 bits: a set beyond them is refused, never written with wrapped counts.
TEST_F(ProgramFileDir, SetsBeyondTheCountsAreRefusedAndNothingIsWritten)
{
    // 65535 is the largest 16-bit count. Blank programs have no lists and take 12 bytes each,
    // giving 786423 bytes with the header.
    CProgramSet fits;
    fits.Assign(std::vector<CProgram>(65535));
    const auto image = EncodeProgramSet(fits);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), 3u + 65535u * 12u);
    EXPECT_EQ((*image)[1], 0xFF);
    EXPECT_EQ((*image)[2], 0xFF);

    // 65536 is one too many and would wrap to a count of 0. The three sets go over the limit in
    // the program, cell and descendant count in turn.
    CProgramSet tooManyPrograms;
    tooManyPrograms.Assign(std::vector<CProgram>(65536));
    CProgramSet tooManyCells;
    ChangePrograms(tooManyCells,
                   [](std::vector<CProgram>& programs) { programs[1].m_cells.resize(65536); });
    CProgramSet tooManyDescendants;
    ChangePrograms(tooManyDescendants, [](std::vector<CProgram>& programs) {
        programs[0].m_descendants.resize(65536, 1);
    });
    // Each refused set is saved over an existing file and to a new name, so the checks after the
    // loop cover both overwriting and creating.
    const std::string existing = PathOf("old.prg");
    WriteBytes(existing, {1, 2, 3});
    for (const CProgramSet* set : {&tooManyPrograms, &tooManyCells, &tooManyDescendants}) {
        EXPECT_FALSE(EncodeProgramSet(*set).has_value());
        const SaveReport report = SaveProgramFile(*set, existing);
        EXPECT_EQ(report.status, SaveStatus::TooLarge);
        EXPECT_FALSE(set->Save(PathOf("new.prg")));
    }
    EXPECT_EQ(ReadBytes(existing), (Bytes{1, 2, 3}));
    EXPECT_EQ(Entries(), std::set<std::string>{"old.prg"});
}

// A disk that fills up part-way: the old file stays byte for byte and no temporary is left.
TEST_F(ProgramFileDir, WriteFailingPartWayKeepsTheOldFile)
{
    const std::string path = PathOf("Human.prg");
    const Bytes old = {0xAD, 0x00, 0x00};
    WriteBytes(path, old);
    // The limits fail on the first byte, just after it, in the middle, and at 334, where only the
    // last of the 335 bytes is missing.
    for (size_t limit : {size_t{0}, size_t{1}, size_t{100}, size_t{334}}) {
        SCOPED_TRACE(limit);
        const FileWrite diskFull = test_support::DiskFullAfter(limit);
        const SaveReport report = SaveProgramFile(CProgramSet(), path, diskFull);
        EXPECT_EQ(report.status, SaveStatus::WriteFailed);
        EXPECT_EQ(DescribeSaveReport(report), "write failed (No space left on device)");
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(Entries(), std::set<std::string>{"Human.prg"});
    }
}

// Short writes are carried on to the end; the old file's permissions are kept.
TEST_F(ProgramFileDir, ByteByByteWriterStillWritesTheWholeImage)
{
    const std::string path = PathOf("Enemy.prg");
    WriteBytes(path, {9, 9});
    ::chmod(path.c_str(), 0640);
    // Ignores the size asked for and reports one byte written, so the save must advance by the
    // returned count and call again, 335 times for this image.
    const FileWrite oneByte = [](int fd, const uint8_t* data, size_t) -> std::ptrdiff_t {
        return ::write(fd, data, 1);
    };
    EXPECT_TRUE(SaveProgramFile(CProgramSet(), path, oneByte).ok());
    EXPECT_EQ(ReadBytes(path), DefaultImage());
    // Equals the 0640 set above, so the mode was carried over to the new content.
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), std::set<std::string>{"Enemy.prg"});
}

// A content written in pieces, small ones gathered into blocks and ones past a block passed
// straight on, comes out as the same bytes; a disk that fills anywhere keeps the old file.
TEST_F(ProgramFileDir, PiecesOfAnySizeComeOutWholeOrNotAtAll)
{
    Bytes expected;
    std::vector<Bytes> pieces;
    // The sizes mix tiny pieces with ones just over, exactly at and below 1 MiB, so small pieces
    // come both before and after large ones. Together they make 3321451 bytes.
    for (size_t size : {size_t{3}, size_t{1} << 19, size_t{(1 << 20) + 5}, size_t{1},
                        size_t{700000}, size_t{1} << 20, size_t{2}}) {
        Bytes piece(size);
        // expected.size() is still the piece's starting offset here, as the piece is appended
        // after this loop. The first piece holds 0, 7, 14 and the second begins with 3, so lost or
        // reordered data changes the result.
        for (size_t i = 0; i < size; ++i)
            piece[i] = static_cast<uint8_t>(expected.size() + i * 7);
        expected.insert(expected.end(), piece.begin(), piece.end());
        pieces.push_back(std::move(piece));
    }
    // Holds the pieces by reference and only reads them, so the same writer can produce identical
    // content for each attempt below.
    const ContentWriter produce = [&pieces](CFileSink& sink) {
        for (const Bytes& piece : pieces)
            sink.Append(piece);
    };
    const std::string path = PathOf("big.bin");
    const Bytes old = {4, 5, 6};
    WriteBytes(path, old);
    // The disk fills at once, inside the three-byte first piece, after 1 MiB, and one byte before
    // the end.
    for (size_t limit : {size_t{0}, size_t{2}, size_t{1} << 20, expected.size() - 1}) {
        SCOPED_TRACE(limit);
        const FileWrite diskFull = test_support::DiskFullAfter(limit);
        EXPECT_EQ(DescribeSaveReport(ReplaceFileWith(path, produce, diskFull)),
                  "write failed (No space left on device)");
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(Entries(), std::set<std::string>{"big.bin"});
    }
    // Refused part-way for its format: nothing of it is kept either.
    EXPECT_EQ(ReplaceFileWith(path,
                              [&](CFileSink& sink) {
                                  produce(sink);
                                  // Refused after all the content was handed over and with no
                                  // write failing, so the refusal alone must discard the new file.
                                  sink.Refuse(SaveStatus::TooLarge);
                              })
                  .status,
              SaveStatus::TooLarge);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"big.bin"});

    const FileWrite shortWrites = [](int fd, const uint8_t* data, size_t size) -> std::ptrdiff_t {
        // 4093 doesn't divide the power-of-two sizes, so short writes end at uneven places and the
        // rest must resume from the right byte.
        return ::write(fd, data, std::min<size_t>(size, 4093));
    };
    // Runs on the same path after all the failed attempts, showing that they don't stand in the
    // way of a later save.
    ASSERT_TRUE(ReplaceFileWith(path, produce, shortWrites).ok());
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(Entries(), std::set<std::string>{"big.bin"});
}

TEST_F(ProgramFileDir, UnwritableTargetsFailAndCreateNothing)
{
    const CProgramSet set;
    // A folder that does not exist.
    EXPECT_EQ(SaveProgramFile(set, PathOf("missing/Human.prg")).status, SaveStatus::CannotCreate);
    // A directory in the target's place stays as it was.
    fs::create_directory(m_dir / "Human.prg");
    // A file inside the directory lets the checks below show that its contents survived too.
    WriteBytes(PathOf("Human.prg/inside"), {7});
    EXPECT_FALSE(set.Save(PathOf("Human.prg")));
    EXPECT_TRUE(fs::is_directory(m_dir / "Human.prg"));
    EXPECT_EQ(ReadBytes(PathOf("Human.prg/inside")), Bytes{7});
    EXPECT_EQ(Entries(), std::set<std::string>{"Human.prg"});
    // Entries() doesn't look into subfolders, so the directory itself is checked for its first
    // entry here.
    EXPECT_EQ(fs::directory_iterator(m_dir / "Human.prg")->path().filename(), "inside");
}

TEST_F(ProgramFileDir, ReadOnlyFolderFailsAndCreatesNothing)
{
    // Root can create files whatever the folder's mode, so the save would succeed and the test
    // would fail for no good reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    // Replaces the mode with read and search only: Entries() can still list the folder, but no
    // file can be created in it. TearDown gives the permissions back.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const SaveReport report = SaveProgramFile(CProgramSet(), PathOf("Human.prg"));
    EXPECT_EQ(report.status, SaveStatus::CannotCreate);
    EXPECT_EQ(DescribeSaveReport(report), "cannot create (Permission denied)");
    EXPECT_TRUE(Entries().empty());
}

// A link is written through, as opening it for writing would, and stays a link.
TEST_F(ProgramFileDir, SaveThroughALinkKeepsTheLink)
{
    WriteBytes(PathOf("real.prg"), {1});
    // The relative target is resolved from the link's own folder, so both names stay inside the
    // test's directory.
    fs::create_symlink("real.prg", m_dir / "link.prg");
    ASSERT_TRUE(CProgramSet().Save(PathOf("link.prg")));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.prg"));
    // The target went from one byte to the full image, so the save reached the real file and
    // didn't put a new one in the link's place.
    EXPECT_EQ(ReadBytes(PathOf("real.prg")), DefaultImage());
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.prg", "real.prg"}));
}

TEST_F(ProgramFileDir, LoadFailuresFromTheFileSystemLeaveTheSetAlone)
{
    // POSIX lets a directory be opened for reading and fails only on the read, yet the loader must
    // report this as a failure to open.
    fs::create_directory(m_dir / "folder.prg");
    struct Case {
        std::string path;
        const char* text;
    };
    const Case cases[] = {
        {PathOf("Human.prg"), "cannot open (No such file or directory)"},
        {PathOf("folder.prg"), "cannot open (Is a directory)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CProgramSet set = EditedSet();
        const LoadReport report = LoadProgramFile(c.path, set);
        EXPECT_EQ(report.status, LoadStatus::CannotOpen);
        EXPECT_EQ(DescribeLoadReport(report), c.text);
        EXPECT_EQ(set, EditedSet());
        // The member function reduces the same failure to false, without the reason.
        EXPECT_FALSE(set.Load(c.path));
    }
}

// The file reader stops where the records stop, like the one over bytes.
TEST_F(ProgramFileDir, LoadOfACutFileKeepsWhatWasRead)
{
    const Bytes def = DefaultImage();
    const std::string path = PathOf("cut.prg");
    // 71 + 5 = 76 bytes: the header, two whole records, and a third that ends within the eight
    // bytes before its descendant count.
    WriteBytes(path, Bytes(def.begin(), def.begin() + kProgram1End + 5));
    CProgramSet set = EditedSet();
    const LoadReport report = LoadProgramFile(path, set);
    EXPECT_EQ(DescribeLoadReport(report), "cut short after 2 of 9 programs");
    // Two complete programs plus the one cut short, whose fields and lists are still blank.
    ASSERT_EQ(set.Programs().size(), 3u);
    EXPECT_EQ(set.Programs()[1], CProgramSet().Programs()[1]);
    EXPECT_EQ(set.Programs()[2].m_nShownPos, 0);
    EXPECT_TRUE(set.Programs()[2].m_descendants.empty());
    EXPECT_EQ(set.m_nRunProgram, 4);
}

TEST(ProgramFile, ReportTexts)
{
    struct Case {
        LoadReport report;
        const char* text;
    };
    // After the status come the errno value, the first byte, whether the count was read, the count
    // and the programs read. Fields left out are zero, so a read error without a count gives a
    // text with no "of 9 programs" in it.
    const Case loads[] = {
        {{LoadStatus::Ok}, ""},
        {{LoadStatus::CannotOpen, EACCES}, "cannot open (Permission denied)"},
        {{LoadStatus::CutShort, 0, 0, true, 9, 3}, "cut short after 3 of 9 programs"},
        {{LoadStatus::ReadFailed, EIO, 0, true, 9, 3},
         "read error after 3 of 9 programs (Input/output error)"},
        {{LoadStatus::ReadFailed, EIO}, "read error (Input/output error)"},
        {{LoadStatus::CloseFailed, EIO}, "close failed (Input/output error)"},
        {{LoadStatus::BadMagic, 0, 0xFF}, "not a program file (first byte 0xFF, expected 0xAD)"},
    };
    for (const Case& c : loads)
        EXPECT_EQ(DescribeLoadReport(c.report), c.text);
    // These failures are hard to provoke in a temporary folder, so the reports are built by hand
    // and only their wording is checked.
    EXPECT_EQ(DescribeSaveReport({SaveStatus::RenameFailed, EXDEV}),
              "cannot replace (Invalid cross-device link)");
    EXPECT_EQ(DescribeSaveReport({SaveStatus::IsDirectory, EISDIR}),
              "cannot write (Is a directory)");
}
