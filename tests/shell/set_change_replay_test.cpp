// Whatever the player does to a set during a bout, the recording hears of it: each way a set
// changes, applied while the bout runs at speed 0 and while it is paused and stepped, leaves
// a replay that verifies, a set change at the tick of the change and an edit marker on the
// timeline.
#include "app_fixture.h"

#include "match/replay_file.h"
#include "res/resource_ids.h"
#include "shell/find_counter_dialog.h"
#include "views/program_pane.h"
#include "views/timeline.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>

namespace {

class SetChangeReplayTest : public AppFixture {
protected:
    /// Both players run endless.prg: the bout ends only when it is finished.
    CMainFrame& EndlessFrame()
    {
        CopySample("endless.prg", QStringLiteral("Human.prg"));
        CopySample("endless.prg", QStringLiteral("Enemy.prg"));
        m_openPath = CopySample("boxer.prg", QStringLiteral("other/boxer.prg"));
        m_prompts.file = [this](IUserPrompts::FileKind kind, const QString&) {
            return kind == IUserPrompts::FileKind::SaveReplay
                       ? m_dir.filePath(QStringLiteral("bout.brawlreplay"))
                       : m_openPath;
        };
        CMainFrame& frame = CreateFrame();
        frame.OnCommand(res::ID_SPEED0);
        return frame;
    }

    int64_t RecordedTicks(CMainFrame& frame)
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return frame.Bout().Recording().TickCount();
    }

    QString m_openPath;
};

struct Row {
    const char* what;
    int player;                                ///< whose set changes, 1 or 2
    std::function<void(CMainFrame&)> prepare;  ///< before the bout
    std::function<void(CMainFrame&)> change;   ///< during it
};

/// Runs Find Counter for player 1 with a tiny budget and takes its program.
void UseFoundCounter(CMainFrame& frame)
{
    frame.FindCounterOptions().seconds = 0;
    frame.FindCounterOptions().generations = 1;
    frame.FindCounterOptions().population = 4;
    frame.FindCounterOptions().seed = 3;
    ASSERT_TRUE(frame.OnCommand(res::ID_FIND_COUNTER));
    auto* dialog = frame.findChild<CFindCounterDialog*>();
    ASSERT_NE(dialog, nullptr);
    QSignalSpy finished(dialog, &CFindCounterDialog::finished);
    ASSERT_TRUE(finished.wait(120000));
    ASSERT_TRUE(dialog->UseButton().isEnabled());
    QTest::mouseClick(&dialog->UseButton(), Qt::LeftButton);
}

std::vector<Row> Rows()
{
    const auto command = [](int nId) { return [nId](CMainFrame& f) { f.OnCommand(nId); }; };
    const auto nothing = [](CMainFrame&) {};
    return {
        {"Add Move", 1, nothing, command(res::ID_ADD_MOVE)},
        {"Add Program", 1, nothing, command(res::ID_ADD_PROGRAM)},
        {"Add Descendant Program", 1, nothing, command(res::ID_ADD_DESCENDANT)},
        {"Delete Move", 1, nothing, command(res::ID_DELETE_MOVE)},
        {"Delete Program", 1,
         [](CMainFrame& f) { f.Pane().OnViewClicked(&f.Pane().m_viewPlayer1, 2, 0); },
         command(res::ID_DELETE_PROGRAM)},
        {"a kind button", 1, nothing, command(res::ID_KIND_BLOCK)},
        {"a body part put in from the arena", 1, [](CMainFrame& f) { f.OnBodyPartPicked(7); },
         [](CMainFrame& f) { f.OnArenaDoubleClick(); }},
        {"Paste Program", 1, command(res::ID_COPY_PROGRAM), command(res::ID_PASTE_PROGRAM)},
        {"Undo", 1, command(res::ID_ADD_MOVE), command(res::ID_EDIT_UNDO)},
        {"Redo", 1,
         [](CMainFrame& f) {
             f.OnCommand(res::ID_ADD_MOVE);
             f.OnCommand(res::ID_EDIT_UNDO);
         },
         command(res::ID_EDIT_REDO)},
        {"Open", 1, nothing, command(res::ID_OPEN_PROGRAM1)},
        {"a recent file", 1,
         [](CMainFrame& f) {
             // The recent file is boxer.prg, but the bout runs endless.prg: boxer ends a bout
             // in a dozen ticks, which at speed 0 can be over before the change lands.
             f.OnCommand(res::ID_OPEN_PROGRAM1);
             CProgramSet endless;
             ASSERT_TRUE(endless.Load(BRAWLINO_SAMPLES_DIR "/endless.prg"));
             f.Files().Replace(1, endless);
         },
         command(res::ID_FILE_MRU_FIRST)},
        {"the computer's programs", 2, nothing,
         [](CMainFrame& f) {
             CProgramSet counter;
             ASSERT_TRUE(counter.Load(BRAWLINO_SAMPLES_DIR "/boxer.prg"));
             f.Files().Replace(2, counter);  // what the computer's finished writing does
         }},
        {"Find Counter's Use This Program", 1, nothing, UseFoundCounter},
    };
}

TEST_F(SetChangeReplayTest, EveryChangeDuringABoutIsRecordedAndTheReplayVerifies)
{
    for (const Row& row : Rows()) {
        for (const bool stepping : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (stepping ? ", paused with Step" : ", running"));
            CMainFrame& frame = EndlessFrame();
            row.prepare(frame);
            Settle();
            const std::vector<uint8_t> before =
                Image(row.player == 1 ? m_world->m_set1 : m_world->m_set2);

            int64_t first = 0;  // the change lands in a tick from first to last
            int64_t last = 0;
            if (stepping) {
                frame.OnCommand(res::ID_STEP_GAME);  // a bout paused before its first tick
                for (int64_t n = 1; n <= 2; ++n) {
                    frame.OnCommand(res::ID_STEP_GAME);
                    ASSERT_TRUE(WaitUntil([&] { return RecordedTicks(frame) == n; }));
                }
                row.change(frame);
                frame.OnCommand(res::ID_STEP_GAME);
                ASSERT_TRUE(WaitUntil([&] { return RecordedTicks(frame) == 3; }));
                first = last = 3;
            } else {
                frame.OnCommand(res::ID_START_GAME);
                ASSERT_TRUE(WaitUntil([&] { return RecordedTicks(frame) >= 3; }));
                first = RecordedTicks(frame) + 1;
                row.change(frame);
                // A change made while a tick is in progress (between its motion steps) counts
                // from the next player's step, at the latest in the tick after it.
                last = RecordedTicks(frame) + 2;
                ASSERT_TRUE(WaitUntil(
                    [&] { return RecordedTicks(frame) >= last || !frame.Bout().IsWorkerAlive(); }));
            }
            frame.OnCommand(res::ID_FINISH_GAME);
            ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
            Settle();
            ASSERT_NE(Image(row.player == 1 ? m_world->m_set1 : m_world->m_set2), before)
                << "the row changes nothing";

            frame.OnCommand(res::ID_SAVE_REPLAY);
            CBoutRecording saved;
            const std::string path =
                m_dir.filePath(QStringLiteral("bout.brawlreplay")).toStdString();
            ASSERT_TRUE(ReadReplayFile(path, saved).ok());
            const ReplayCheck check = VerifyReplay(saved);
            EXPECT_TRUE(check.ok()) << "first difference at tick " << check.firstDifference;

            const std::vector<SetChange>& changes = saved.SetChanges();
            const auto at = std::find_if(changes.begin(), changes.end(), [&](const SetChange& c) {
                return c.m_player == row.player - 1;
            });
            ASSERT_NE(at, changes.end()) << "no set change in the replay";
            EXPECT_GE(at->m_tick, first);
            EXPECT_LE(at->m_tick, last);
            const std::vector<TimelineMarker> markers = frame.Timeline().Slider().Markers();
            EXPECT_TRUE(std::any_of(markers.begin(), markers.end(),
                                    [&](const TimelineMarker& m) {
                                        return m.kind == TimelineMarker::Kind::Edit &&
                                               m.tick == at->m_tick;
                                    }))
                << "no edit marker at tick " << at->m_tick;
            DestroyFrame();
        }
    }
}

}  // namespace
