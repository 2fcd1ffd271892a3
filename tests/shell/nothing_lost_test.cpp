// Nothing the players made is lost when the game ends other than through its window: edits
// are saved in the background shortly after they stop, and the system's termination signals
// close the game as its window does.
#include "app_fixture.h"

#include "res/resource_ids.h"
#include "shell/termination_signals.h"
#include "views/program_pane.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

class NothingLostTest : public AppFixture {
protected:
    QString Human() const { return m_dir.filePath(QStringLiteral("Human.prg")); }
    QString Enemy() const { return m_dir.filePath(QStringLiteral("Enemy.prg")); }

    /// An edit of player 1's programs through the window's command.
    void Edit(CMainFrame& frame)
    {
        const std::vector<uint8_t> before = Image(m_world->m_set1);
        frame.OnCommand(res::ID_ADD_MOVE);
        EXPECT_NE(Image(m_world->m_set1), before);
    }

    bool WaitForTheBackgroundSave(CMainFrame& frame)
    {
        return WaitUntil([&frame] { return !frame.Files().AutoSavePending(); }, 10000);
    }
};

TEST_F(NothingLostTest, EditsAreSavedInTheBackgroundOnceTheyPause)
{
    CMainFrame& frame = CreateFrame();
    EXPECT_FALSE(frame.Files().AutoSavePending()) << "nothing to save before an edit";

    // Each edit puts the save off: a burst of them is written once, after the last.
    for (int i = 0; i < 3; ++i) {
        Edit(frame);
        EXPECT_TRUE(frame.Files().AutoSavePending());
        EXPECT_FALSE(QFile::exists(Human()));
    }
    ASSERT_TRUE(WaitForTheBackgroundSave(frame));
    EXPECT_EQ(FileBytes(Human()), Image(m_world->m_set1));
    EXPECT_EQ(FileBytes(Enemy()), Image(m_world->m_set2));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Ready"));

    // A click that unfolds a branch changes the files too; so does a file opened.
    QTest::mouseClick(frame.Pane().m_viewPlayer2.viewport(), Qt::LeftButton, {}, QPoint(85, 55));
    EXPECT_TRUE(frame.Files().AutoSavePending());
    const QString tree = CopySample("tree.prg", QStringLiteral("other/tree.prg"));
    m_prompts.file = [&tree](IUserPrompts::FileKind, const QString&) { return tree; };
    frame.OnCommand(res::ID_OPEN_PROGRAM2);
    ASSERT_TRUE(WaitForTheBackgroundSave(frame));
    EXPECT_EQ(FileBytes(Enemy()), SampleImage("tree.prg"));

    // The close writes the same bytes again.
    const std::vector<uint8_t> human = FileBytes(Human());
    EXPECT_TRUE(frame.close());
    DestroyFrame();
    EXPECT_EQ(FileBytes(Human()), human);
    EXPECT_EQ(FileBytes(Enemy()), SampleImage("tree.prg"));
    EXPECT_TRUE(m_messages.empty());
}

// A background save that fails is told once in the status bar, never in a message box, and
// tried again at the next edit; the close tries too.
TEST_F(NothingLostTest, FailedBackgroundSaveIsShownOnceAndTriedAgain)
{
    const QString inside = WriteFile(QStringLiteral("Human.prg/mine.txt"), QByteArray("keep me"));
    CMainFrame& frame = CreateFrame();
    Settle();
    TakeMessages(CMainFrame::MessageKind::Warning);  // the folder where a file belongs
    const QString failure = QStringLiteral(
        "Player 1's programs could not be saved to Human.prg: cannot write (Is a directory).");

    Edit(frame);
    ASSERT_TRUE(WaitForTheBackgroundSave(frame));
    EXPECT_EQ(frame.StatusText(), failure);
    EXPECT_EQ(FileBytes(Enemy()), Image(m_world->m_set2)) << "the other set is saved all the same";

    frame.SetStatusText(QStringLiteral("Ready"));
    Edit(frame);
    ASSERT_TRUE(WaitForTheBackgroundSave(frame));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Ready")) << "told once";

    ASSERT_TRUE(QFile::remove(inside));
    ASSERT_TRUE(QDir().rmdir(Human()));
    Edit(frame);
    ASSERT_TRUE(WaitForTheBackgroundSave(frame));
    EXPECT_EQ(FileBytes(Human()), Image(m_world->m_set1));
    EXPECT_TRUE(m_messages.empty());
}

// Closing for the system saves both sets as the window's close does; when a save fails
// nobody is asked, the window closes and the other set is still written.
TEST_F(NothingLostTest, CloseForTheSystemSavesWithoutAsking)
{
    for (const bool humanIsAFolder : {false, true}) {
        SCOPED_TRACE(humanIsAFolder);
        QFile::remove(Human());
        QFile::remove(Enemy());
        if (humanIsAFolder) {
            ASSERT_TRUE(QDir().mkdir(Human()));
        }
        CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
        CMainFrame& frame = CreateFrame();
        Settle();
        m_messages.clear();
        Edit(frame);
        frame.OnCommand(res::ID_START_GAME);  // mid-bout
        const std::vector<uint8_t> human = Image(m_world->m_set1);

        frame.CloseForTheSystem();
        EXPECT_FALSE(frame.isVisible());
        EXPECT_TRUE(m_messages.empty());
        DestroyFrame();
        if (humanIsAFolder) {
            EXPECT_TRUE(QFileInfo(Human()).isDir());
        } else {
            EXPECT_EQ(FileBytes(Human()), human);
        }
        EXPECT_EQ(FileBytes(Enemy()), SampleImage("kicker.prg"));
        QDir().rmdir(Human());
    }
}

// Each of the three signals reaches the event loop as a Qt signal; the handlers go when the
// watcher goes.
TEST(TerminationSignals, EachSignalArrivesThroughTheEventLoop)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        CTerminationSignals watcher;
        ASSERT_TRUE(watcher.IsWatching());
        QSignalSpy received(&watcher, &CTerminationSignals::received);
        ASSERT_EQ(std::raise(number), 0);
        EXPECT_TRUE(received.isEmpty()) << "nothing happens inside the handler";
        EXPECT_TRUE(received.wait(5000));
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received.front().front().toInt(), number);
    }
    struct sigaction now = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

}  // namespace
