// Game > Find Counter: the search for the active player runs in the background on a copy of
// the other player's programs, Cancel keeps the best so far, and "Use This Program" puts a
// program into the active player's set that then wins the bout, as one step Undo takes back.
#include "app_fixture.h"
#include "match/headless_bout.h"
#include "programs/player_file.h"
#include "programs/program_invariants.h"
#include "res/resource_ids.h"
#include "shell/find_counter_dialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class FindCounter : public AppFixture {};

TEST_F(FindCounter, UseThisProgramPutsAWinnerIntoTheActivePlayersSet)
{
    CMainFrame& frame = CreateFrame();
    ASSERT_TRUE(LoadPlayerFile(BRAWLINO_SAMPLES_DIR "/kicker.prg", m_world->m_set2).ok());
    const CProgramSet kicker = m_world->m_set2;
    // A fixed seed and budget: the same program every run.
    frame.FindCounterOptions().seconds = 0;
    frame.FindCounterOptions().generations = 4;
    frame.FindCounterOptions().population = 16;
    frame.FindCounterOptions().seed = 5;
    ASSERT_TRUE(frame.OnCommand(res::ID_FIND_COUNTER));
    auto* dialog = frame.findChild<CFindCounterDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->UseButton().isEnabled());
    QSignalSpy finished(dialog, &CFindCounterDialog::finished);
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_TRUE(dialog->UseButton().isEnabled());
    QTest::mouseClick(&dialog->UseButton(), Qt::LeftButton);
    Settle();

    // Player 1 was active: player 1's set is the counter, player 2's untouched.
    EXPECT_EQ(Image(m_world->m_set2), Image(kicker));
    EXPECT_EQ(BreachOfInvariants(m_world->m_set1), nullptr);
    EXPECT_EQ(PlayHeadlessBout(m_world->m_set1, kicker, 100000).winner, 1);
    EXPECT_TRUE(frame.StatusText().contains(QStringLiteral("counter-program")));
    EXPECT_TRUE(frame.Files().AutoSavePending());

    // One step: Undo brings the player's own programs back.
    const std::vector<uint8_t> counter = Image(m_world->m_set1);
    ASSERT_TRUE(frame.OnCommand(res::ID_EDIT_UNDO));
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    ASSERT_TRUE(frame.OnCommand(res::ID_EDIT_REDO));
    EXPECT_EQ(Image(m_world->m_set1), counter);
}

TEST_F(FindCounter, CancelOffersTheBestSoFarAndDiscardChangesNothing)
{
    CMainFrame& frame = CreateFrame();
    const CProgramSet before = m_world->m_set1;
    frame.FindCounterOptions().seconds = 600;
    ASSERT_TRUE(frame.OnCommand(res::ID_FIND_COUNTER));
    auto* dialog = frame.findChild<CFindCounterDialog*>();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy finished(dialog, &CFindCounterDialog::finished);
    QTest::mouseClick(&dialog->CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_TRUE(dialog->Best().has_value());
    EXPECT_EQ(BreachOfInvariants(*dialog->Best()), nullptr);
    dialog->reject();
    Settle();
    EXPECT_EQ(Image(m_world->m_set1), Image(before));
}

}  // namespace
