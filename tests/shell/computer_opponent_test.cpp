// Game > Computer Opponent: before each new bout the computer writes player 2's programs
// against player 1's in the background, as one step that Undo takes back; Finish stops it.
#include "app_fixture.h"
#include "match/headless_bout.h"
#include "programs/player_file.h"
#include "programs/program_invariants.h"
#include "programs/program_text.h"
#include "res/resource_ids.h"

#include <QLabel>
#include <QMenu>

namespace {

class ComputerOpponentTest : public AppFixture {
protected:
    bool ComputerPaneShows(CMainFrame& frame, const QString& text)
    {
        auto* pane = frame.findChild<QLabel*>(QStringLiteral("computerPane"));
        return pane != nullptr && pane->isVisibleTo(&frame) && pane->text() == text;
    }
};

TEST_F(ComputerOpponentTest, EachNewBoutStartsAgainstACounterThatUndoTakesBack)
{
    CMainFrame& frame = CreateFrame();
    ASSERT_TRUE(LoadPlayerFile(BRAWLINO_SAMPLES_DIR "/kicker.prg", m_world->m_set1).ok());
    const CProgramSet kicker = m_world->m_set1;
    const std::vector<uint8_t> own = Image(m_world->m_set2);
    const std::optional<std::string> ownText = WriteProgramText(m_world->m_set2);
    // A fixed seed and generations: the same program every run, whatever the machine's speed.
    frame.Computer().Options().generations = 2;
    frame.Computer().Options().population = 12;
    frame.Computer().Options().seed = 5;

    QAction* medium = frame.MenuAction(res::ID_COMPUTER_MEDIUM);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->parent(), frame.ComputerMenu());
    medium->trigger();
    EXPECT_TRUE(medium->isChecked());
    EXPECT_TRUE(ComputerPaneShows(frame, QStringLiteral("Player 2: the computer, Medium")));

    frame.OnCommand(res::ID_START_GAME);
    EXPECT_TRUE(frame.Computer().IsWriting());
    EXPECT_FALSE(frame.Bout().IsWorkerAlive()) << "the bout waits for the computer's programs";
    EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("The computer is writing")));
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().m_bStopped; }));
    EXPECT_FALSE(frame.Computer().IsWriting());
    EXPECT_TRUE(ComputerPaneShows(frame, QStringLiteral("Player 2: the computer, Medium")));

    const CProgramSet counter = m_world->m_set2;

    EXPECT_EQ(BreachOfInvariants(counter), nullptr);
    EXPECT_EQ(PlayHeadlessBout(kicker, counter, 100000).winner, 2);
    frame.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();

    // One step in player 2's history: Undo brings back the programs the computer replaced.
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        ASSERT_TRUE(m_world->m_editor2.CanUndo());
        m_world->m_editor2.Undo();
    }
    EXPECT_EQ(Image(m_world->m_set2), own);
    EXPECT_TRUE(frame.Files().AutoSavePending());

    // Off: Start plays player 2's own programs at once.
    frame.OnCommand(res::ID_COMPUTER_OFF);
    EXPECT_FALSE(ComputerPaneShows(frame, QStringLiteral("Player 2: the computer, Medium")));
    frame.OnCommand(res::ID_START_GAME);
    EXPECT_FALSE(frame.Computer().IsWriting());
    EXPECT_FALSE(frame.Bout().m_bStopped);
    frame.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_EQ(WriteProgramText(m_world->m_set2), ownText);
}

TEST_F(ComputerOpponentTest, FinishWhileTheComputerWritesStartsNothingAndChangesNothing)
{
    CMainFrame& frame = CreateFrame();
    const std::vector<uint8_t> own = Image(m_world->m_set2);
    frame.OnCommand(res::ID_COMPUTER_HARD);
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(frame.Computer().IsWriting());
    // The window answers meanwhile: a second Start waits for the same search.
    QCoreApplication::processEvents();
    frame.OnCommand(res::ID_START_GAME);
    EXPECT_TRUE(frame.Computer().IsWriting());

    frame.OnCommand(res::ID_FINISH_GAME);
    EXPECT_FALSE(frame.Computer().IsWriting());
    EXPECT_EQ(
        frame.StatusText(),
        QStringLiteral("The computer stopped writing: Player 2's programs are as they were."));
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame.Bout().IsWorkerAlive());
    EXPECT_EQ(Image(m_world->m_set2), own);
    EXPECT_FALSE(m_world->m_editor2.CanUndo());
}

}  // namespace
