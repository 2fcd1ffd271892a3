// Step, the timeline and replays in the game window: one tick per Step with Pause pressed,
// seeking shows that tick's fighters, programs and hits, the replay state keeps the players'
// own sets out of reach, replay files save and open, and the feedback of hits and the end.
#include "app_fixture.h"

#include "match/replay_file.h"
#include "res/resource_ids.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QPushButton>
#include <QTest>

namespace {

class ReplayWindowTest : public AppFixture {
protected:
    CMainFrame& FrameWith(const char* player1, const char* player2)
    {
        CopySample(player1, QStringLiteral("Human.prg"));
        CopySample(player2, QStringLiteral("Enemy.prg"));
        CMainFrame& frame = CreateFrame();
        frame.Bout().SetSpeed(0);
        return frame;
    }
    /// A whole bout at speed 0, its end shown.
    void PlayBout(CMainFrame& frame)
    {
        frame.OnCommand(res::ID_START_GAME);
        ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
        Settle();
    }
    CBoutRecording Recorded(CMainFrame& frame)
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return frame.Bout().Recording();
    }
    int64_t RecordedTicks(CMainFrame& frame) { return Recorded(frame).TickCount(); }
    /// What the window shows of the players now, against a tick of the recording.
    void ExpectShows(CMainFrame& frame, const CBoutRecording& recording, int64_t tick)
    {
        SCOPED_TRACE(tick);
        const TickState state = recording.Tick(tick);
        const CArenaView& arena = frame.Panel().Arena();
        const CProgramView* views[2] = {&frame.Pane().m_viewPlayer1, &frame.Pane().m_viewPlayer2};
        const int labels[2] = {res::IDC_HITS1, res::IDC_HITS2};
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(FighterPose::Of(arena.Shown(p)),
                      state.m_players[static_cast<size_t>(p)].m_pose);
            const CProgramSet& shown = *views[p]->m_pProgramSet;
            EXPECT_TRUE(SameProgramContent(shown, recording.SetAt(p, tick)));
            if (tick > 0) {
                EXPECT_EQ(shown.m_nRunProgram,
                          state.m_players[static_cast<size_t>(p)].m_cursorProgram);
                EXPECT_EQ(shown.m_nRunCell, state.m_players[static_cast<size_t>(p)].m_cursorCell);
            }
            EXPECT_EQ(frame.Panel().Label(labels[p])->Text(),
                      QString::number(recording.HitsUpTo(p, tick)));
        }
        EXPECT_EQ(frame.Timeline().Tick(), tick);
    }
};

TEST_F(ReplayWindowTest, StepRunsOneTickAtATimeWithPausePressed)
{
    CMainFrame& frame = FrameWith("kicker.prg", "tree.prg");
    // From idle: a bout paused before its first tick.
    QApplication::setActiveWindow(&frame);
    // A key press reaches the window's shortcuts only while the window is active, so the test
    // stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // From idle, this first key starts the worker but runs no tick; tick 1 comes with the first
    // step of the loop below.
    QTest::keyClick(&frame, Qt::Key_F10);
    ASSERT_TRUE(frame.Bout().IsWorkerAlive());
    EXPECT_TRUE(frame.Panel().Button(res::ID_PAUSE_GAME)->isChecked());
    EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("Paused")));
    // A worker that ignored the pause would have time to record a tick here, so the count of 0
    // afterwards means something.
    QTest::qWait(30);
    EXPECT_EQ(RecordedTicks(frame), 0);

    for (int64_t n = 1; n <= 4; ++n) {
        // Odd steps use the panel's button and even ones the command, so both ways in are covered
        // within the same bout.
        if (n % 2 == 1)
            QTest::mouseClick(frame.Panel().Button(res::ID_STEP_GAME), Qt::LeftButton);
        else
            frame.OnCommand(res::ID_STEP_GAME);
        ASSERT_TRUE(WaitUntil([&] { return RecordedTicks(frame) == n; }));
        // The wait above ends as soon as tick n is there. This pause then gives a worker that kept
        // running the time to go past n, which the next count would show.
        QTest::qWait(20);
        Settle();
        EXPECT_EQ(RecordedTicks(frame), n);
        EXPECT_TRUE(frame.Bout().m_bPaused.load());
        EXPECT_TRUE(frame.Panel().Button(res::ID_PAUSE_GAME)->isChecked());
        EXPECT_EQ(frame.Timeline().TickCount(), n);
    }
    // Pause again goes on, and the button comes up.
    frame.OnCommand(res::ID_PAUSE_GAME);
    EXPECT_FALSE(frame.Panel().Button(res::ID_PAUSE_GAME)->isChecked());
    // No more steps are given: the bout has to run from tick 4 to its end by itself.
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();

    // The stepped ticks are those of the same bout run straight through.
    const CBoutRecording stepped = Recorded(frame);
    // The comparison bout has a world of its own and no window. RunHere() returns when the bout is
    // over, so its recording can be read without a lock. World and display are declared before the
    // bout, which refers to both and must be destroyed first.
    GameWorld world;
    world.PlaceFighters();
    ASSERT_TRUE(world.m_set1.Load(Sample("kicker.prg").toStdString()));
    ASSERT_TRUE(world.m_set2.Load(Sample("tree.prg").toStdString()));
    CSilentBoutDisplay silent;
    CBout straight(world, silent);
    straight.RunHere();
    // The counts must agree before the loop, or Tick(t) could be asked for a tick that one of the
    // recordings does not have.
    ASSERT_EQ(straight.Recording().TickCount(), stepped.TickCount());
    for (int64_t t = 1; t <= stepped.TickCount(); ++t)
        EXPECT_EQ(straight.Recording().Tick(t), stepped.Tick(t)) << t;
}

TEST_F(ReplayWindowTest, TheTimelineShowsEachTickAndTheReplayKeepsTheOwnSetsOutOfReach)
{
    CMainFrame& frame = FrameWith("boxer.prg", "boxer.prg");
    PlayBout(frame);
    const CBoutRecording recording = Recorded(frame);
    // Playback further down has to reach tick 3 with ticks still to come, so a very short bout
    // would prove nothing.
    ASSERT_GT(recording.TickCount(), 5);
    CTimeline& timeline = frame.Timeline();
    EXPECT_EQ(timeline.TickCount(), recording.TickCount());
    // One marker per hit, in each player's kind.
    size_t hits1 = 0;
    size_t hits2 = 0;
    for (const TimelineMarker& m : timeline.Slider().Markers()) {
        hits1 += m.kind == TimelineMarker::Kind::Hit1 ? 1 : 0;
        hits2 += m.kind == TimelineMarker::Kind::Hit2 ? 1 : 0;
    }
    EXPECT_EQ(hits1, recording.HitTicks(0).size());
    EXPECT_EQ(hits2, recording.HitTicks(1).size());
    EXPECT_EQ(frame.Panel().Arena().Banner(), QStringLiteral("Player 1 wins 3 : 2"));

    // A copy by value, taken before the replay begins; it is what the player's set is measured
    // against until the end of the test.
    const CProgramSet own1 = m_world->m_set1;
    timeline.Slider().setFocus();
    // Moving the slider is enough to enter the replay; no command is needed. Home seeks to tick 0,
    // the state before the first step.
    QTest::keyClick(&timeline.Slider(), Qt::Key_Home);
    ASSERT_TRUE(frame.InReplay());
    ExpectShows(frame, recording, 0);
    for (int64_t t = 1; t <= recording.TickCount(); ++t) {
        // One key press moves one tick, so starting from 0 the loop visits each tick once and ends
        // on the last.
        QTest::keyClick(&timeline.Slider(), Qt::Key_Right);
        ExpectShows(frame, recording, t);
        // The hit stored in player 1's step is the part struck on the opponent, which is why the
        // flash is looked for on fighter 1, counted from 0. Ticks without a scoring hit are passed
        // over.
        const int32_t hit = recording.Tick(t).m_players[0].m_step.m_hit;
        if (IsScoringHit(hit)) {
            EXPECT_EQ(frame.Panel().Arena().FlashingPart(1), hit);  // player 2's struck part
        }
    }
    EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("REPLAY")));

    // Editing is off: buttons, commands, the arena.
    EXPECT_FALSE(frame.Panel().Button(res::ID_ADD_MOVE)->isEnabled());
    EXPECT_FALSE(frame.Panel().Arena().isEnabled());
    // Sending the commands directly goes round the disabled buttons, so the frame itself has to
    // refuse them during a replay.
    frame.OnCommand(res::ID_ADD_MOVE);
    frame.OnCommand(res::ID_DELETE_PROGRAM);
    EXPECT_EQ(m_world->m_set1, own1);
    // And the Edit menu: the players' histories wait for the return.
    for (int nId :
         {res::ID_EDIT_UNDO, res::ID_EDIT_REDO, res::ID_COPY_PROGRAM, res::ID_PASTE_PROGRAM}) {
        // Both are needed here too: the disabled action stops the menu, and the command that
        // follows must still change nothing when it arrives another way.
        EXPECT_FALSE(frame.MenuAction(nId)->isEnabled()) << nId;
        frame.OnCommand(nId);
    }
    EXPECT_EQ(m_world->m_set1, own1);

    // Playback moves on; seeking stops it.
    QTest::keyClick(&timeline.Slider(), Qt::Key_Home);
    QTest::mouseClick(&timeline.PlayButton(), Qt::LeftButton);
    // Reaching tick 3 from 0 shows that playback advances by itself. The End key then interrupts
    // it, and the window must show the last tick and not the one playback had reached.
    ASSERT_TRUE(WaitUntil([&frame] { return frame.ReplayTick() >= 3; }));
    QTest::keyClick(&timeline.Slider(), Qt::Key_End);
    EXPECT_FALSE(timeline.IsPlaying());
    ExpectShows(frame, recording, recording.TickCount());

    // Start returns to the players' own sets, untouched, and plays a new bout.
    PlayBout(frame);
    EXPECT_FALSE(frame.InReplay());
    // The addresses are compared, not the contents: the pane must point at the player's own set
    // again, since edits made to an equal copy would never reach it.
    EXPECT_EQ(frame.Pane().m_viewPlayer1.m_pProgramSet, &m_world->m_set1);
    EXPECT_TRUE(frame.Panel().Button(res::ID_ADD_MOVE)->isEnabled());
    // A new bout has just run on this set, so only the program content is compared, unlike the
    // full comparisons made during the replay.
    EXPECT_TRUE(SameProgramContent(m_world->m_set1, own1));
}

TEST_F(ReplayWindowTest, ReplaysSaveAndOpenAndADamagedOneChangesNothing)
{
    CMainFrame& frame = FrameWith("kicker.prg", "tree.prg");
    // The prompt reads this variable by reference, so each later step picks its file by assigning
    // to it. The list of kinds shows which question was asked, and whether one was asked at all.
    QString answer;
    std::vector<IUserPrompts::FileKind> asked;
    m_prompts.file = [&](IUserPrompts::FileKind kind, const QString&) {
        asked.push_back(kind);
        return answer;
    };
    frame.OnCommand(res::ID_SAVE_REPLAY);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_TRUE(m_messages[0].text.startsWith(QStringLiteral("No bout has been played yet")));
    // With nothing to save, the message comes instead of the file question, not after it.
    EXPECT_TRUE(asked.empty());

    PlayBout(frame);
    answer = m_dir.filePath(QStringLiteral("last.brawlreplay"));
    frame.OnCommand(res::ID_SAVE_REPLAY);
    // The file is read back apart from the window, and this copy serves as the reference when the
    // replay is opened again below.
    CBoutRecording saved;
    ASSERT_TRUE(ReadReplayFile(answer.toStdString(), saved).ok());
    EXPECT_EQ(saved.TickCount(), RecordedTicks(frame));
    EXPECT_TRUE(VerifyReplay(saved).ok());

    // A damaged replay: one message naming the file and the line; nothing changes.
    const CProgramSet own2 = m_world->m_set2;
    QByteArray text;
    {
        QFile file(answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        text = file.readAll();
    }
    // Only the version number differs from the file just saved, so the refusal can have no other
    // cause.
    const QString damaged = WriteFile(QStringLiteral("damaged.brawlreplay"),
                                      text.replace("\"version\":1", "\"version\":9"));
    answer = damaged;
    // Earlier messages are dropped so that the count of one belongs to this attempt alone.
    m_messages.clear();
    frame.OnCommand(res::ID_OPEN_REPLAY);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text,
              QStringLiteral("Could not open %1: line 1: unsupported version 9 "
                             "(this game reads version 1).\nNothing was changed.")
                  .arg(damaged));
    EXPECT_FALSE(frame.InReplay());
    EXPECT_EQ(m_world->m_set2, own2);

    answer = m_dir.filePath(QStringLiteral("last.brawlreplay"));
    frame.OnCommand(res::ID_OPEN_REPLAY);
    EXPECT_EQ(asked.back(), IUserPrompts::FileKind::OpenReplay);
    ASSERT_TRUE(frame.InReplay());
    ExpectShows(frame, saved, 0);
    // The first and the last tick are both checked, so the opened file must carry the whole bout
    // and not just its starting sets.
    frame.SeekReplay(saved.TickCount());
    ExpectShows(frame, saved, saved.TickCount());
    // This leaves the replay without starting a new bout, the other way back besides Start.
    frame.OnCommand(res::ID_FINISH_GAME);
    EXPECT_FALSE(frame.InReplay());
    EXPECT_EQ(frame.Pane().m_viewPlayer2.m_pProgramSet, &m_world->m_set2);
}

}  // namespace

TEST_F(ReplayWindowTest, ABoutOfATournamentShowsAsAReplayAndLeavesTheOwnSetsAlone)
{
    CMainFrame& frame = FrameWith("boxer.prg", "boxer.prg");
    Settle();  // the views have drawn the own sets (which notes where) before they are kept
    const CProgramSet own1 = m_world->m_set1;
    const CProgramSet own2 = m_world->m_set2;
    const QString samples = QStringLiteral(BRAWLINO_SAMPLES_DIR);
    // An endless bout of 10,000 ticks, played on a worker: the window answers meanwhile, and
    // a bout chosen before it ends takes its place.
    ASSERT_TRUE(frame.ShowBoutAsReplay(samples + QStringLiteral("/endless.prg"),
                                       samples + QStringLiteral("/endless.prg")));
    EXPECT_TRUE(frame.PlayingBoutForReplay());
    ASSERT_TRUE(frame.ShowBoutAsReplay(samples + QStringLiteral("/tree.prg"),
                                       samples + QStringLiteral("/kicker.prg")));
    ASSERT_TRUE(WaitUntil([&frame] { return frame.InReplay(); }));
    EXPECT_FALSE(frame.PlayingBoutForReplay());
    EXPECT_EQ(frame.Timeline().TickCount(), 13);  // as brawlino-bout plays tree against kicker
    Settle();
    EXPECT_EQ(frame.Timeline().TickCount(), 13) << "the replaced bout's result never shows";
    EXPECT_EQ(m_world->m_set1, own1);
    EXPECT_EQ(m_world->m_set2, own2);

    // A file that does not load whole is told and changes nothing.
    EXPECT_FALSE(frame.ShowBoutAsReplay(samples + QStringLiteral("/cut-short.prg"),
                                        QStringLiteral(":default")));
    EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(ReplayWindowTest, ClosingWhileATournamentBoutIsPlayedForItsReplayIsSafe)
{
    CMainFrame& frame = FrameWith("boxer.prg", "boxer.prg");
    const QString endless = QStringLiteral(BRAWLINO_SAMPLES_DIR "/endless.prg");
    ASSERT_TRUE(frame.ShowBoutAsReplay(endless, endless));
    ASSERT_TRUE(frame.PlayingBoutForReplay());
    // The worker stops before its next tick (else this waits out 10,000 ticks), and a result
    // posted meanwhile is dropped with the frame instead of reaching its widgets.
    DestroyFrame();
    Settle();
    EXPECT_TRUE(m_messages.empty());
}
