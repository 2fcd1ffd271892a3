// The recent-file list: order, limit, storage and the shortened menu texts.
#include "shell/recent_files.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Where native settings are plain files, each test gets an empty store of its own in a temporary
// directory. A list left by one test then cannot reach the next, and the user's real list stays
// out of it.
class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // setPath() does not affect QSettings objects that already exist, so this runs before a
        // test body builds its first CRecentFileList.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(RecentFiles, NewestFirstAtMostSevenAndNoDoubles)
{
    CRecentFileList list;
    // Nine paths go into a list of seven: p1 and p2 fall off the old end, which leaves p9 down to
    // p3.
    for (int i = 1; i <= 9; ++i)
        list.Add(QStringLiteral("/games/p%1.prg").arg(i));
    EXPECT_EQ(list.Paths(),
              (QStringList{"/games/p9.prg", "/games/p8.prg", "/games/p7.prg", "/games/p6.prg",
                           "/games/p5.prg", "/games/p4.prg", "/games/p3.prg"}));
    list.Add(QStringLiteral("/games/p5.prg"));  // chosen again: moves to the top
    EXPECT_EQ(list.At(0), QStringLiteral("/games/p5.prg"));
    EXPECT_EQ(list.Size(), 7);
    EXPECT_EQ(list.Paths().count(QStringLiteral("/games/p5.prg")), 1);
    // This takes away the p5 just moved to the top, so p9 leads again and six entries remain.
    list.Remove(0);
    list.Remove(42);  // out of range: nothing
    EXPECT_EQ(list.Size(), 6);
    EXPECT_EQ(list.At(0), QStringLiteral("/games/p9.prg"));
}

TEST_F(RecentFiles, StoredPerUserAsFile1ToFile7AndReadBack)
{
    {
        // The inner block destroys the list before the settings are read, so the check sees what
        // was stored and not what the object still holds.
        CRecentFileList list;
        list.Add(QStringLiteral("/a/one.prg"));
        list.Add(QStringLiteral("/a/two.prg"));
    }
    QSettings settings(QStringLiteral("BrawlinoGame"), QStringLiteral("Brawlino"));
    settings.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_EQ(settings.childKeys(), (QStringList{"File1", "File2"}));
    EXPECT_EQ(settings.value(QStringLiteral("File1")).toString(), QStringLiteral("/a/two.prg"));
    settings.endGroup();

    CRecentFileList again;
    EXPECT_EQ(again.Paths(), (QStringList{"/a/two.prg", "/a/one.prg"}));
    // This list stays alive while the store is read below, so each removal has to be written at
    // once. The keys must go as the list shrinks, File2 first and then File1, or a removed path
    // would come back with the next list.
    again.Remove(0);
    again.Remove(0);
    QSettings after(QStringLiteral("BrawlinoGame"), QStringLiteral("Brawlino"));
    after.beginGroup(QStringLiteral("Recent File List"));
    EXPECT_TRUE(after.childKeys().isEmpty());
}

TEST_F(RecentFiles, RelativePathsAreStoredAbsolute)
{
    CRecentFileList list;
    list.Add(QStringLiteral("x.prg"));
    EXPECT_EQ(list.At(0), QDir::current().absoluteFilePath(QStringLiteral("x.prg")));
}

TEST(AbbreviatePath, ShortensLikeTheClassicMenus)
{
    // The limit below is 30 characters. "/home/.../brawlino/kicker.prg" has 29 and keeps its last
    // folder; with "brawlinoxx" it would have 31, so that folder goes too. The file name itself is
    // never cut, even when it alone is longer than the limit.
    const struct {
        const char* path;
        const char* shown;
    } cases[] = {
        {"/home/me/a.prg", "/home/me/a.prg"},  // fits
        {"/home/player/games/brawlino/kicker.prg", "/home/.../brawlino/kicker.prg"},
        {"/home/player/games/brawlino/x/kicker.prg", "/home/.../x/kicker.prg"},
        {"/home/player/games/brawlinoxx/kicker.prg", "/home/.../kicker.prg"},
        {"/verylongfolder/abcdefgh/kicker.prg", "/verylongfolder/.../kicker.prg"},  // 30
        {"/verylongfoldername/abcdefgh/kicker.prg", "kicker.prg"},  // first folder too long
        {"/averyveryverylongfoldername/kicker.prg", "kicker.prg"},  // nothing to drop
        {"/a/b/an-extremely-long-name-of-a-program.prg", "an-extremely-long-name-of-a-program.prg"},
        {"relative/folder/more/and/more/file.prg", "relative/.../and/more/file.prg"},
    };
    for (const auto& c : cases) {
        const QString shown = AbbreviatePath(QString::fromUtf8(c.path), 30);
        EXPECT_EQ(shown.toStdString(), c.shown) << c.path;
    }
}

TEST_F(RecentFiles, MenuTextNumbersTheEntryAndEscapesAmpersands)
{
    CRecentFileList list;
    list.Add(QStringLiteral("/tmp/R&D/a.prg"));
    list.Add(QStringLiteral("/tmp/b.prg"));
    // Index 0 is shown as 1. The single ampersand makes the digit the menu's shortcut key, while
    // one inside a path is doubled so that Qt draws it as a plain character.
    EXPECT_EQ(list.MenuText(0), QStringLiteral("&1 /tmp/b.prg"));
    EXPECT_EQ(list.MenuText(1), QStringLiteral("&2 /tmp/R&&D/a.prg"));
}
