// The match on its worker thread: the state table of Start, Pause and Finish, scoring, games,
// the score line, speed and a safe shutdown. Runs at speed 0 unless a delay is the point.
#include "match/bout.h"
#include "program_builders.h"
#include "recording_display.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Runs CBout against sample programs and checks what a recording display saw of it. A test loads
// two sets into the shared world, starts the bout, waits until the worker is gone or enough ticks
// are recorded, and then reads the display's lists through Get. Those lists grow over the whole
// test, so tests that play several bouts clear the ones they count. The endless sample needs a
// Finish, a tick limit or the destruction of the bout to stop.
std::string Sample(const char* name)
{
    return std::string(BRAWLINO_SAMPLES_DIR) + "/" + name;
}

class BoutTest : public ::testing::Test {
protected:
    void SetUp() override { m_world.PlaceFighters(); }
    // The worker uses the world and the display, so the bout goes first. The member order gives
    // the same result, as m_bout is declared last.
    void TearDown() override { m_bout.reset(); }

    void Load(const char* player1, const char* player2)
    {
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // runs on.
        ASSERT_TRUE(m_world.m_set1.Load(Sample(player1)));
        ASSERT_TRUE(m_world.m_set2.Load(Sample(player2)));
    }
    CBout& Bout()
    {
        // The bout is made at first use, so a test can change the world beforehand, and can reset
        // m_bout and get a new one from the next call.
        if (!m_bout)
            m_bout = std::make_unique<CBout>(m_world, m_display);
        return *m_bout;
    }
    bool WaitForIdle()
    {
        return WaitUntil([this] { return !Bout().IsWorkerAlive(); });
    }
    // Counts the records since the list was last cleared, which may span several bouts.
    size_t Ticks() { return m_display.Get(&RecordingDisplay::m_ticks).size(); }
    /// The score that the last game state showed (the status line's).
    BoutScore LastState()
    {
        // With no state recorded yet this gives the zero score, which looks the same as a shown 0
        // : 0.
        const auto states = m_display.Get(&RecordingDisplay::m_stateScores);
        return states.empty() ? BoutScore{} : states.back();
    }

    GameWorld m_world;
    RecordingDisplay m_display;
    std::unique_ptr<CBout> m_bout;
};

TEST_F(BoutTest, StatusLineShowsThePreviousBoutUntilTheNextOneEnds)
{
    Load("boxer.prg", "boxer.prg");  // player 1 wins 3 : 2
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(LastState(), (BoutScore{{3, 2}, {1, 0}}));
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_scores).back(), (BoutScore{{3, 2}, {1, 0}}));

    // The worker is idle here, so nothing can be recorded between these clears, and the lists
    // below hold the second bout alone.
    m_display.m_stateScores.clear();
    m_display.m_scores.clear();
    m_display.m_startImages.clear();
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    const auto states = m_display.Get(&RecordingDisplay::m_stateScores);
    ASSERT_EQ(states.size(), 2u);
    // In a BoutScore the hits come first and the games second: the start still shows 3 : 2 with
    // games 1 : 0, and the end shows the same hits with games 2 : 0.
    EXPECT_EQ(states[0], (BoutScore{{3, 2}, {1, 0}})) << "shown while the second bout runs";
    EXPECT_EQ(states[1], (BoutScore{{3, 2}, {2, 0}}));
    const auto scores = m_display.Get(&RecordingDisplay::m_scores);
    EXPECT_EQ(scores.front(), (BoutScore{{0, 0}, {1, 0}})) << "labels count from 0";
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_startImages), (std::vector<bool>{true, false}));
    EXPECT_TRUE(Bout().m_bStopped);
}

TEST_F(BoutTest, EqualHitsAwardNoGameAndLeaveTheLabels)
{
    Load("tree.prg", "boxer.prg");  // 2 : 2
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(LastState(), (BoutScore{{2, 2}, {0, 0}}));
    EXPECT_EQ(Bout().m_nGames1, 0);
    EXPECT_EQ(Bout().m_nGames2, 0);
    // One reset and one write per hit; the award writes nothing.
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_scores).size(), 5u);
    // Each hit names its player and the part struck, as the tick that scored it.
    std::vector<std::pair<int32_t, int32_t>> scored;
    // A negative m_hit means no hit, while 0 is a real part, hence the test for >= 0. Player 0 is
    // taken before player 1 within a tick, the order in which the display must have received the
    // hits.
    for (const TickRecord& t : m_display.Get(&RecordingDisplay::m_ticks)) {
        for (int32_t p = 0; p < 2; ++p) {
            if (t.m_steps[static_cast<size_t>(p)].m_hit >= 0)
                scored.push_back({p, t.m_steps[static_cast<size_t>(p)].m_hit});
        }
    }
    EXPECT_EQ(scored.size(), 4u);
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_hits), scored);
    const auto outcomes = m_display.Get(&RecordingDisplay::m_outcomes);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0],
              (BoutOutcome{static_cast<int64_t>(Ticks()), {2, 2}, BoutEnd::ProgramEnd}));
    // Equal hits give winner 0, which stands for no winner and not for the player with index 0.
    EXPECT_EQ(outcomes[0].Winner(), 0);
}

TEST_F(BoutTest, HitsInTheFinalTickCountAndTheOtherPlayerStillSteps)
{
    Load("tree.prg", "kicker.prg");  // player 1 hits in the tick where player 2's program ends
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    const auto ticks = m_display.Get(&RecordingDisplay::m_ticks);
    ASSERT_FALSE(ticks.empty());
    const TickRecord& last = ticks.back();
    EXPECT_TRUE(last.m_steps[1].m_end);
    // The part struck is number 0, so this is a hit and not an empty field.
    EXPECT_EQ(last.m_steps[0].m_hit, 0);
    int hits1 = 0;
    for (const TickRecord& t : ticks)
        hits1 += t.m_steps[0].m_hit >= 0 ? 1 : 0;
    // The total is counted again from the tick records, including the last one. If the ending
    // program cut the tick short, the hit of player 1 would be lost from one of the two.
    EXPECT_EQ(Bout().m_nHits1, hits1);
    EXPECT_EQ(LastState(), (BoutScore{{4, 2}, {1, 0}}));
}

TEST_F(BoutTest, DefaultSetsEndAfterTwentyFiveTicks)
{
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Ticks(), 25u);
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_paneRepaints), 25);
    // After the end the run position is back at program 0 with no cell, -1.
    EXPECT_EQ(m_world.m_set1.m_nRunProgram, 0);
    EXPECT_EQ(m_world.m_set1.m_nRunCell, -1);
}

TEST_F(BoutTest, ABoutThatEndsInItsFirstTickSaysWhoseProgramHadNothingToRun)
{
    // Every top-level program begins with an IF that fails at the start (nobody has moved).
    const CProgramSet onlyIfs =
        test::MakeSet({{0, {1, 2}, {}},
                       {0, {}, test::Join({test::If(0, MK_ATTACK), test::Move(0, MK_ATTACK)})},
                       {0, {}, test::If(9, MK_UP)}});
    const CProgramSet rootOnly = test::MakeSet({{0, {}, {}}});
    const struct {
        const char* name;
        CProgramSet set1, set2;
        // Each pair tells for player 1 and then player 2 whether that one had nothing to run; an
        // empty list means that no message may come.
        std::vector<std::pair<bool, bool>> expected;
        size_t ticks;
    } cases[] = {
        {"player 1 only IFs", onlyIfs, CProgramSet(), {{true, false}}, 1},
        {"player 2 nothing at all", CProgramSet(), rootOnly, {{false, true}}, 1},
        {"both", onlyIfs, onlyIfs, {{true, true}}, 1},
        {"a bout that runs", CProgramSet(), CProgramSet(), {}, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_world.m_set1 = c.set1;
        m_world.m_set2 = c.set2;
        m_display.m_nothingToRun.clear();
        m_display.m_ticks.clear();
        Bout().OnStartGame();
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(Ticks(), c.ticks);
        EXPECT_EQ(m_display.Get(&RecordingDisplay::m_nothingToRun), c.expected);
        if (!c.expected.empty()) {
            // Neither number is reset between the cases. A bout shows one image at its start and
            // one at its end, so after the second case both are 4.
            EXPECT_EQ(m_display.Get(&RecordingDisplay::m_statesBeforeNothingToRun),
                      m_display.Get(&RecordingDisplay::m_startImages).size())
                << "told after the end's game state";
        }
    }

    // Finished from outside in the first tick: the programs had moves to run.
    m_world.m_set1 = CProgramSet();
    m_world.m_set2 = CProgramSet();
    m_display.m_nothingToRun.clear();
    // The limit gives a bout of one tick, as long as the ones above, so length alone must not
    // trigger the message.
    Bout().SetTickLimit(1);
    Bout().OnStartGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(m_display.Get(&RecordingDisplay::m_nothingToRun).empty());
}

TEST_F(BoutTest, StartIsIgnoredWhileRunningOrPaused)
{
    Load("endless.prg", "endless.prg");
    Bout().OnStartGame();
    ASSERT_TRUE(WaitUntil([this] { return Ticks() > 10; }));
    Bout().OnStartGame();
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_startImages).size(), 1u);

    Bout().OnPauseGame();
    // Paused between ticks: the count settles and Start does not resume it.
    size_t settled = 0;
    // Pause lets a tick in progress finish, so the count may still rise after the call. Two equal
    // counts 200 ms apart show that the worker has stopped at its pause.
    ASSERT_TRUE(WaitUntil([&] {
        const size_t before = Ticks();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        settled = Ticks();
        return settled == before;
    }));
    Bout().OnStartGame();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Ticks(), settled);
    EXPECT_TRUE(Bout().m_bPaused);

    // The second call of OnPauseGame resumes the bout, as the same call serves for both.
    Bout().OnPauseGame();
    ASSERT_TRUE(WaitUntil([&] { return Ticks() > settled; }));
    Bout().OnFinishGame();
    ASSERT_TRUE(WaitForIdle());
}

TEST_F(BoutTest, PauseWhileIdleIsClearedByStart)
{
    Load("boxer.prg", "boxer.prg");
    Bout().OnPauseGame();
    EXPECT_TRUE(Bout().m_bPaused);
    // If Start kept the earlier pause, the worker would wait at once and WaitForIdle would fail.
    Bout().OnStartGame();
    EXPECT_FALSE(Bout().m_bPaused);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Ticks(), 11u);
}

TEST_F(BoutTest, FinishWhilePausedAwardsByTheHitsSoFar)
{
    Load("endless.prg", "endless.prg");  // 6 : 3 within the first few dozen ticks, then no end
    Bout().OnStartGame();
    // By tick 100 the scoring is over, so the result does not depend on the tick at which the
    // pause falls.
    ASSERT_TRUE(WaitUntil([this] { return Ticks() > 100; }));
    Bout().OnPauseGame();
    // Finish has to wake the paused worker as well as stop it; the award then goes by 6 : 3 and
    // gives player 1 the game.
    Bout().OnFinishGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Bout().m_nGames1, 1);
    EXPECT_EQ(LastState(), (BoutScore{{6, 3}, {1, 0}}));
    EXPECT_FALSE(m_display.Get(&RecordingDisplay::m_startImages).back());
}

/// Holds the worker after one tick, and lets the game state that Finish takes on the window
/// thread wait for the worker's own before it is shown: the order in which Finish once left
/// the score of the games before the award on show.
class InterleavingDisplay : public RecordingDisplay {
public:
    // Late enough for the 6 : 3 of the endless sample to be complete when the worker is held.
    static constexpr int kHoldTick = 100;

    void RepaintPane() override
    {
        RecordingDisplay::RepaintPane();
        std::unique_lock<std::mutex> lock(m_gate);
        // Only the tick that makes the count exactly 100 is held; earlier and later ones pass
        // through.
        if (++m_nTicks != kHoldTick)
            return;
        m_bHeld = true;
        m_changed.notify_all();
        // Waiting gives up m_gate, so the window thread can enter GameStateChanged and set
        // m_bReleased.
        m_changed.wait(lock, [this] { return m_bReleased; });
    }

    void GameStateChanged(bool running, const BoutScore& score) override
    {
        // The worker's own state is recorded first and announced afterwards, so when the window
        // thread wakes, the worker's line is already in the list.
        if (std::this_thread::get_id() != m_window) {
            RecordingDisplay::GameStateChanged(running, score);
            std::lock_guard<std::mutex> lock(m_gate);
            // A state that the worker wrote before the release does not count, because m_bReleased
            // is still false then.
            m_bWorkerWrote = m_bReleased;
            m_changed.notify_all();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(m_gate);
            // Holds for the first call on the window thread after the hold, the one from Finish.
            // The call made at Start comes before the hold and is recorded without a wait.
            if (m_bHeld && !m_bReleased) {
                m_bReleased = true;
                m_changed.notify_all();
                // Long enough for the worker to award and store its line, if it may.
                m_changed.wait_for(lock, std::chrono::milliseconds(500),
                                   [this] { return m_bWorkerWrote; });
            }
        }
        // Recorded outside the gate and after the wait, so a stale score passed in by Finish would
        // end up last in the list and be seen by the test.
        RecordingDisplay::GameStateChanged(running, score);
    }

    bool WaitForHold()
    {
        // Gives false after 20 seconds, so a bout that never reaches the held tick fails the test
        // instead of blocking it.
        std::unique_lock<std::mutex> lock(m_gate);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_bHeld; });
    }

private:
    // Taken at construction, so the display must be made on the thread that calls Start and
    // Finish.
    const std::thread::id m_window = std::this_thread::get_id();
    // Guards the tick count and the three flags below; m_changed is notified when a flag may have
    // changed.
    std::mutex m_gate;
    std::condition_variable m_changed;
    int m_nTicks = 0;
    bool m_bHeld = false;
    bool m_bReleased = false;
    bool m_bWorkerWrote = false;
};

TEST_F(BoutTest, FinishDuringTheAwardLeavesTheLineOfTheNewGames)
{
    Load("endless.prg", "endless.prg");  // 6 : 3 long before the hold, then no end
    // Declared outside the block so that it outlives the bout, whose worker calls it.
    InterleavingDisplay display;
    {
        CBout bout(m_world, display);
        bout.OnStartGame();
        ASSERT_TRUE(display.WaitForHold());
        bout.OnFinishGame();
        ASSERT_TRUE(WaitUntil([&bout] { return !bout.IsWorkerAlive(); }));
    }
    EXPECT_EQ(display.Get(&RecordingDisplay::m_scores).back(), (BoutScore{{6, 3}, {1, 0}}));
    EXPECT_EQ(display.Get(&RecordingDisplay::m_stateScores).back(), (BoutScore{{6, 3}, {1, 0}}));
}

TEST_F(BoutTest, FinishWhileIdleOnlyRefreshesTheDisplays)
{
    Bout().OnFinishGame();
    // Without a worker there is nothing to award: one image for the stopped state, one redraw and
    // a zero score.
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_startImages), (std::vector<bool>{false}));
    EXPECT_EQ(m_display.Get(&RecordingDisplay::m_redraws), 1);
    EXPECT_EQ(LastState(), BoutScore{});
    EXPECT_FALSE(Bout().IsWorkerAlive());
}

TEST_F(BoutTest, SpeedChangeTakesEffectAtTheNextDelay)
{
    Load("endless.prg", "endless.prg");
    // 200 ticks at 1.5 s each would take 300 s, so reaching them soon shows that the new speed is
    // in use.
    Bout().SetSpeed(3);  // 1.5 s after each tick
    Bout().OnStartGame();
    ASSERT_TRUE(WaitUntil([this] { return Ticks() >= 1; }));
    Bout().SetSpeed(0);
    // At the old speed 200 ticks would take minutes.
    ASSERT_TRUE(WaitUntil([this] { return Ticks() >= 200; }));
    Bout().OnFinishGame();
    ASSERT_TRUE(WaitForIdle());
}

TEST_F(BoutTest, StartAfterFinishWaitsForTheFinishingWorker)
{
    Load("endless.prg", "endless.prg");
    Bout().SetSpeed(3);
    Bout().OnStartGame();
    ASSERT_TRUE(WaitUntil([this] { return Ticks() >= 1; }));
    Bout().OnFinishGame();
    Bout().OnStartGame();  // the old worker may still be in its tick
    Bout().SetSpeed(0);
    ASSERT_TRUE(WaitUntil([this] {
        const auto images = m_display.Get(&RecordingDisplay::m_startImages);
        // Waits for the images of both starts and of the first bout's end, and for enough ticks
        // that the second bout is under way.
        return images.size() >= 4 && Ticks() > 20;
    }));
    EXPECT_TRUE(Bout().IsWorkerAlive());
    const auto ticks = m_display.Get(&RecordingDisplay::m_ticks);
    // Ticks are numbered from 1 in each bout and the list is not cleared, so two records with
    // number 1 mean two bouts.
    int restarts = 0;
    for (const TickRecord& t : ticks)
        restarts += t.m_tick == 1 ? 1 : 0;
    EXPECT_EQ(restarts, 2) << "the second bout started afresh";
    Bout().OnFinishGame();
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Bout().m_bStopped);
}

TEST_F(BoutTest, DestroyingTheOwnerStopsTheWorkerAtEverySpeed)
{
    for (int32_t speed : {0, 1, 3}) {
        // The round before destroyed the bout, so the next call of Bout() makes a new one with a
        // new worker.
        Load("endless.prg", "endless.prg");
        Bout().SetSpeed(speed);
        Bout().OnStartGame();
        ASSERT_TRUE(WaitUntil([this] { return Ticks() >= 1; }));
        // Destroyed on another thread so that this one can put a time limit on the join.
        auto destroyed = std::async(std::launch::async, [this] { m_bout.reset(); });
        // A hang guard, not a timing check: a stuck join would never finish.
        ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready) << speed;
        // Otherwise the next round's wait for one tick would be met by the records of this one.
        m_display.m_ticks.clear();
    }
}

}  // namespace
