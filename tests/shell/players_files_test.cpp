// The players' files service on its own, with no window: what it loads, asks, tells and
// signals. The window's file commands are tested through the main frame.
#include "app_fixture.h"

#include "shell/players_files.h"

#include <QSignalSpy>

namespace {

class PlayersFilesTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_world = std::make_unique<GameWorld>();
        m_recent = std::make_unique<CRecentFileList>();
    }
};

TEST_F(PlayersFilesTest, StartsLoadsAndClosesWithoutAWindow)
{
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    WriteFile(QStringLiteral("Human.prg"), QByteArray("PK\3\4"));
    CPlayersFiles files(*m_world, *m_recent, m_prompts);
    QSignalSpy loaded(&files, &CPlayersFiles::setLoaded);
    QSignalSpy recent(&files, &CPlayersFiles::recentFilesChanged);

    // Start: the damaged file is moved aside and told about; the good one loads; nothing of
    // it is an undo step.
    const QString warning = files.LoadAtStart();
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Could not open Human.prg: ")))
        << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(QStringLiteral("Human.prg.damaged."))) << warning.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Human.prg")));
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("kicker.prg"));
    EXPECT_FALSE(m_world->m_editor2.CanUndo());
    EXPECT_TRUE(m_messages.empty()) << "start-up warnings are the window's to show";

    // Open: the chosen file goes in as an undo step, joins the recent files and is signalled.
    const QString tree = CopySample("tree.prg", QStringLiteral("tree.prg"));
    std::vector<IUserPrompts::FileKind> asked;
    m_prompts.file = [&](IUserPrompts::FileKind kind, const QString&) {
        asked.push_back(kind);
        return tree;
    };
    files.Open(1);
    EXPECT_EQ(asked, std::vector<IUserPrompts::FileKind>{IUserPrompts::FileKind::Open});
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("tree.prg"));
    EXPECT_TRUE(m_world->m_editor1.CanUndo());
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toInt(), 1);
    EXPECT_EQ(recent.count(), 1);
    EXPECT_EQ(m_recent->Paths(), QStringList{tree});
    EXPECT_EQ(files.LastPath(), tree);
    EXPECT_TRUE(files.AutoSavePending());

    // Close with a set that cannot be saved: the player is asked; staying keeps it unsaved,
    // the system's close does not ask.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("Human.prg")));
    m_answer = false;
    EXPECT_FALSE(files.SaveAtClose(false));
    const QStringList questions = TakeMessages(IUserPrompts::MessageKind::Question);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(
        QStringLiteral("Player 1's programs could not be saved to Human.prg: ")));
    EXPECT_TRUE(questions[0].endsWith(QStringLiteral("\nClose anyway and lose the changes?")));
    EXPECT_TRUE(files.SaveAtClose(true));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(FileBytes(QStringLiteral("Enemy.prg")), SampleImage("kicker.prg"));
}

}  // namespace
