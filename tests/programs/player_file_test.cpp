// A player's file by its name: text for .brawl, binary otherwise, and one line that says
// which file failed and why.
#include "programs/player_file.h"
#include "programs/program_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class PlayerFileDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and the real folder
        // name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "brawlino-player-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failed clean-up here instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Put(const std::string& name, const std::string& content) const
    {
        const std::string path = (m_dir / name).string();
        // Binary mode keeps every byte as given, zeros included. The temporary stream closes at
        // the end of this statement, so the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    fs::path m_dir;
};

// Only the last suffix counts, in either case, and the dot is required. A bare ".brawl" is text
// too, although std::filesystem's extension() would return nothing for it.
TEST(PlayerFile, FormatComesFromTheName)
{
    EXPECT_EQ(PlayerFileFormatOf("a/b.brawl"), PlayerFileFormat::Text);
    EXPECT_EQ(PlayerFileFormatOf("B.BRAWL"), PlayerFileFormat::Text);
    EXPECT_EQ(PlayerFileFormatOf(".brawl"), PlayerFileFormat::Text);
    EXPECT_EQ(PlayerFileFormatOf("Human.prg"), PlayerFileFormat::Binary);
    EXPECT_EQ(PlayerFileFormatOf("x.brawl.prg"), PlayerFileFormat::Binary);
    EXPECT_EQ(PlayerFileFormatOf("brawl"), PlayerFileFormat::Binary);
    EXPECT_EQ(PlayerFileFormatOf(""), PlayerFileFormat::Binary);
}

TEST_F(PlayerFileDir, SavedByNameAsTextOrBinaryAndLoadedBackTheSame)
{
    // The set is edited first so that it differs from a new one; otherwise a load that did nothing
    // would pass the comparisons at the end.
    CProgramSet edited;
    edited.AddDescendant(3, MK_IF, 9);
    edited.MarkCurrent(3, 9);
    const std::string prg = (m_dir / "p.prg").string();
    const std::string brawl = (m_dir / "p.BRAWL").string();
    ASSERT_TRUE(SavePlayerFile(edited, prg).ok());
    ASSERT_TRUE(SavePlayerFile(edited, brawl).ok());
    std::ifstream in(brawl);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              WriteProgramText(edited).value());

    CProgramSet fromBinary;
    CProgramSet fromText;
    EXPECT_TRUE(LoadPlayerFile(prg, fromBinary).ok());
    const PlayerFileReport report = LoadPlayerFile(brawl, fromText);
    EXPECT_TRUE(report.ok()) << report.message;
    EXPECT_EQ(report.format, PlayerFileFormat::Text);
    EXPECT_EQ(fromText, fromBinary);
    EXPECT_EQ(fromText.Programs(), edited.Programs());
}

TEST_F(PlayerFileDir, FailuresAreOneLineNamingTheFile)
{
    const std::string badText = Put("bad.brawl", "trunk attack\n  neck upp\n");
    // The length is given because the bytes include a zero, where a plain C string would end.
    const std::string cut = Put("cut.prg", std::string("\xAD\x02\x00", 3));
    const std::string binaryAsText = Put("bin.brawl", std::string("\xAD\x01\x00", 3));
    const std::string missing = (m_dir / "missing.brawl").string();
    // `unchanged` tells whether the set still equals a new one after the failure. The cut binary
    // file is the exception: callers cannot count on their old set after such a load.
    const struct {
        std::string path;
        std::string where;  ///< what follows the name in the message
        std::string reason;
        bool unchanged;
    } cases[] = {
        {badText, ":2:8: ", "unknown kind 'upp'; did you mean 'up'?", true},
        {binaryAsText, ":1:1: ", "not program text but a binary program file (first byte 0xAD)",
         true},
        {missing, ": ", "cannot open (No such file or directory)", true},
        {m_dir.string() + "/.brawl", ": ", "cannot open (No such file or directory)", true},
        {cut, ": ", "cut short after 0 of 2 programs", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        CProgramSet set;
        const PlayerFileReport report = LoadPlayerFile(c.path, set);
        EXPECT_FALSE(report.ok());
        EXPECT_EQ(report.message, c.path + c.where + c.reason);
        // The reason alone, for a sentence that names the file already.
        const std::string line = c.where == ": " ? ""
                                                 : "line " + c.where.substr(1, 1) + ", column " +
                                                       c.where.substr(3, 1) + ": ";
        EXPECT_EQ(report.reason, line + c.reason);
        EXPECT_EQ(set == CProgramSet(), c.unchanged);
    }
    // A folder named like a text file.
    fs::create_directory(m_dir / "folder.brawl");
    CProgramSet set;
    EXPECT_EQ(LoadPlayerFile((m_dir / "folder.brawl").string(), set).message,
              (m_dir / "folder.brawl").string() + ": cannot open (Is a directory)");
}

TEST(PlayerFile, BytesInMemoryReadAsTheFormatSays)
{
    // One line of text makes two programs, the root and its child. Read as binary, the same bytes
    // fail at once on 'n', which is 0x6E. The name passed in serves the message here; the format
    // comes from the argument.
    const std::string text = "neck up\n";
    CProgramSet set;
    EXPECT_TRUE(ReadPlayerBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                                PlayerFileFormat::Text, "<stdin>", set)
                    .ok());
    EXPECT_EQ(set.Programs().size(), 2u);
    EXPECT_EQ(ReadPlayerBytes({reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                              PlayerFileFormat::Binary, "<stdin>", set)
                  .message,
              "<stdin>: not a program file (first byte 0x6E, expected 0xAD)");
}

}  // namespace
