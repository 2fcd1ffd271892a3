/*
 * Runs bouts between two program-driven fighters tick by tick, on a worker thread or the caller's
 * own, steered by atomic flags and a condition variable. Each tick holds the game lock while the
 * players step in turn and the result is recorded, then waits without it. Moves call back through
 * BoutMoveHooks to redraw or to pause; a pause can let other threads in, so drags are keyed to the
 * releases counted within a step. Whether the worker starts, goes on or leaves is decided under
 * m_control, while m_sleepMutex serves only sleeping and waking.
 */
#include "match/bout.h"

#include "fighter/move_hooks.h"
#include "fighter/move_kind.h"

#include <array>
#include <chrono>
#include <system_error>

namespace {

// Longest single wait while paused. The wait's test does not look at the cancel flag and nothing
// here signals it, so a paused bout notices it by this polling.
constexpr int32_t kPausePollMs = 10;

}  // namespace

/// Motion inside a bout: redraws go to the display, pauses are taken without the game lock.
class BoutMoveHooks : public MoveHooks {
public:
    // Borrows the lock PlayerStep was given, so that a delay deep inside a move can release and
    // retake that very lock. The object lives for one step.
    BoutMoveHooks(CBout& bout, std::unique_lock<CGameLock>& held) : m_bout(bout), m_held(held) {}

    void RedrawArena(CFighter& self, CFighter& opponent) override
    {
        (void)self;
        (void)opponent;  // always the world's two fighters, their outlines current
        m_bout.m_display.RedrawArena(m_bout.m_world.m_fighter1, m_bout.m_world.m_fighter2);
    }
    int32_t Speed() const override { return m_bout.Speed(); }
    void MotionDelay(int32_t milliseconds) override { m_bout.SleepUnlocked(m_held, milliseconds); }

private:
    CBout& m_bout;
    std::unique_lock<CGameLock>& m_held;
};

CBout::CBout(GameWorld& world, IBoutDisplay& display) : m_world(world), m_display(display)
{}

CBout::~CBout()
{
    {
        // The worker tests m_bRestartPending and m_bShutdown under the same mutex, so once these
        // are set it cannot go on to another bout and the join below comes to an end.
        std::lock_guard<std::mutex> guard(m_control);
        m_bShutdown = true;
        m_bStopped = true;
        m_bRestartPending = false;
    }
    WakeSleepers();
    if (m_hWorker.joinable())
        m_hWorker.join();
}

void CBout::WakeSleepers()
{
    // Taking the mutex orders the flags written before with the sleeper's test.
    {
        // Without this, a flag could change between a sleeper's test and its wait, and the
        // notification would be lost.
        std::lock_guard<std::mutex> guard(m_sleepMutex);
    }
    m_wake.notify_all();
}

void CBout::OnStartGame()
{
    StartBout(false);
}

void CBout::StartBout(bool paused)
{
    std::lock_guard<std::mutex> guard(m_control);
    if (!m_bStopped)
        return;  // running or paused: a paused bout stays paused
    m_bStopped = false;
    m_bPaused = paused;
    m_nStepsPending = 0;
    // A worker clears m_bWorkerAlive under this mutex, so one that is still alive will look at
    // m_bRestartPending before it leaves. m_bFinishRequested stays as Finish left it, which keeps
    // the old bout ending although m_bStopped is already false again.
    if (m_bWorkerAlive) {
        m_bRestartPending = true;  // the finishing worker runs the new bout next
        return;
    }
    // Assigning to a std::thread that is still joinable would terminate the program, so the old
    // one is joined first.
    if (m_hWorker.joinable())
        m_hWorker.join();  // a worker that has already passed its last check
    m_bFinishRequested = false;
    try {
        m_hWorker = std::thread(&CBout::BoutThreadProc, this);
        // Set after the thread has started, yet in time: the worker needs m_control, held here,
        // before it can clear the flag.
        m_bWorkerAlive = true;
    } catch (const std::system_error&) {
        // No thread: Start stays ignored until Finish returns the bout to idle.
    }
}

void CBout::OnPauseGame()
{
    m_bPaused = !m_bPaused;
    WakeSleepers();
}

void CBout::OnStepGame()
{
    if (m_bStopped) {
        StartBout(true);
        return;
    }
    if (!m_bPaused) {
        m_bPaused = true;
        return;
    }
    // Steps add up: three calls during a pause let three ticks run, each taking one off the count
    // in RunOneBout.
    ++m_nStepsPending;
    WakeSleepers();
}

void CBout::OnFinishGame()
{
    {
        std::lock_guard<std::mutex> guard(m_control);
        // Also withdraws a Start that is waiting for the old worker, so Start followed by Finish
        // leaves no bout to run.
        m_bRestartPending = false;
        m_bStopped = true;
        m_bFinishRequested = true;
    }
    WakeSleepers();
    UpdateGameState(false);
}

// RedrawArena takes and releases the game lock before m_gameState is locked, so the two are not
// held together here.
void CBout::UpdateGameState(bool running)
{
    RedrawArena();
    // Taken and shown in one step: otherwise Finish on the window thread could take the
    // score before the worker's award and show it after the worker's newer one.
    std::lock_guard<std::mutex> guard(m_gameState);
    m_display.GameStateChanged(running, Score());
}

BoutScore CBout::Score() const
{
    return {{m_nHits1.load(), m_nHits2.load()}, {m_nGames1.load(), m_nGames2.load()}};
}

bool CBout::IsWorkerAlive() const
{
    std::lock_guard<std::mutex> guard(m_control);
    return m_bWorkerAlive;
}

bool CBout::FinishRequested() const
{
    return m_bStopped || m_bFinishRequested || m_bShutdown;
}

// Sets the flags that StartBout and BoutThreadProc handle for a worker, but leaves m_bWorkerAlive
// alone, so IsWorkerAlive does not report this bout.
void CBout::RunHere()
{
    m_bStopped = false;
    m_bPaused = false;
    m_bFinishRequested = false;
    RunOneBout();
    m_bStopped = true;
}

void CBout::BoutThreadProc()
{
    for (;;) {
        RunOneBout();
        // Going on or leaving is one decision under m_control: a Start comes either before it and
        // is run by this loop, or after it and finds no worker alive.
        std::lock_guard<std::mutex> guard(m_control);
        if (m_bRestartPending && !m_bShutdown) {
            m_bRestartPending = false;
            m_bFinishRequested = false;
            continue;
        }
        m_bStopped = true;
        m_bWorkerAlive = false;
        return;
    }
}

void CBout::RunOneBout()
{
    ProgramCursor cursor1;
    ProgramCursor cursor2;
    bool boutOver = false;

    // The status line still shows the previous bout's score until this one ends.
    UpdateGameState(true);
    m_nHits1 = 0;
    m_nHits2 = 0;
    m_display.ScoreChanged(Score());
    {
        // The reset and RecordStart share one hold of the lock, so no move or edit made under it
        // can slip in between the start state and its recording.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_flow = m_startFlows;
        m_world.m_set1.ClearChoices(m_flow[0], 0);
        m_world.m_set2.ClearChoices(m_flow[1], 0);
        for (CFighter* f : {&m_world.m_fighter1, &m_world.m_fighter2}) {
            f->ResetPosture();
            f->m_posture.fill(-1);
            f->m_memo.Forget();
        }
        m_world.MoveToStartSpots();
        RecordStart();
    }
    RedrawArena();

    int64_t tick = 0;
    bool limited = false;
    std::array<bool, 2> nothingToRun{};
    while (!m_bStopped && !m_bFinishRequested && !m_bShutdown &&
           (m_pCancel == nullptr || !m_pCancel->load())) {
        bool stepping = false;
        if (m_bPaused) {
            stepping = m_nStepsPending.load() > 0;
            if (!stepping) {
                std::unique_lock<std::mutex> sleep(m_sleepMutex);
                m_wake.wait_for(sleep, std::chrono::milliseconds(kPausePollMs), [this] {
                    return !m_bPaused || m_nStepsPending.load() > 0 || FinishRequested();
                });
                // Back to the loop's head, so that Finish, shutdown and cancel are tested again
                // before a tick runs.
                continue;
            }
            --m_nStepsPending;
        }
        TickRecord record;
        record.m_tick = ++tick;
        {
            // A unique_lock and not a lock_guard, because motion delays release it in the middle
            // of a step.
            std::unique_lock<CGameLock> held(m_world.m_lock);
            m_nTick = tick;
            // The order is what a replay relies on: moves made since the last tick first, then for
            // each player the set edits before the step that runs on them. Player 2 still steps
            // when player 1's step has just ended the bout.
            RecordForeignMoves();
            ApplyScriptedEdits(0);
            RecordSetChange(0);
            PlayerStep(0, cursor1, record.m_steps[0], boutOver, held);
            ApplyScriptedEdits(1);
            RecordSetChange(1);
            PlayerStep(1, cursor2, record.m_steps[1], boutOver, held);
            m_world.m_set1.ShowCursor(cursor1);
            m_world.m_set2.ShowCursor(cursor2);
            RecordTick(record);
            m_display.TickDone(record);
        }
        m_display.RepaintPane();
        // m_end comes only with a step that played nothing, so in the first tick it tells that the
        // player's flow ended without a single move.
        if (tick == 1)
            nothingToRun = {record.m_steps[0].m_end, record.m_steps[1].m_end};
        // Tested before the limit, so a program that ends in the last allowed tick counts as
        // ProgramEnd and not as TickLimit.
        if (boutOver)
            break;
        if (m_nTickLimit > 0 && tick >= m_nTickLimit) {
            limited = true;
            // Called with the tick's lock already released, since UpdateGameState takes the game
            // lock itself. With a limit of 100, tick 100 is still played and recorded; the flags
            // set here then skip the delay and end the loop.
            OnFinishGame();
        }
        if (!stepping)  // a step stays paused: no delay to wait out
            TickDelay(m_nSpeed.load() * kTickDelayMs);
    }
    if (m_bShutdown)
        return;  // the owner is going away: no award, no displays
    const BoutOutcome outcome{tick,
                              {m_nHits1.load(), m_nHits2.load()},
                              boutOver  ? BoutEnd::ProgramEnd
                              : limited ? BoutEnd::TickLimit
                                        : BoutEnd::Finished};
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_recording.SetOutcome(outcome);
    }
    m_display.BoutEnded(outcome);

    // Hits of 5 to 3 add a game for player 1; equal hits give Winner() 0 and add none.
    if (outcome.Winner() != 0) {
        ++(outcome.Winner() == 1 ? m_nGames1 : m_nGames2);
        m_display.ScoreChanged(Score());
    }
    UpdateGameState(false);
    if (nothingToRun[0] || nothingToRun[1])
        m_display.NothingToRun(nothingToRun[0], nothingToRun[1]);
}

void CBout::PlayerStep(int player, ProgramCursor& cursor, StepRecord& record, bool& boutOver,
                       std::unique_lock<CGameLock>& held)
{
    CProgramSet& set = player == 0 ? m_world.m_set1 : m_world.m_set2;
    CFighter& self = player == 0 ? m_world.m_fighter1 : m_world.m_fighter2;
    CFighter& opponent = player == 0 ? m_world.m_fighter2 : m_world.m_fighter1;
    std::atomic<int32_t>& hits = player == 0 ? m_nHits1 : m_nHits2;

    // Taken before ExecuteCell gets the cursor, so the record names the program the move was read
    // from, wherever the cursor stands afterwards.
    const int32_t program = cursor.program;
    // Begins a new place for drags: 1 or 2 for the players' steps, with releases counted from 0
    // again in each.
    m_nDragPlayer = player + 1;
    m_nReleases = 0;
    BoutMoveHooks hooks(*this, held);
    const StepResult step = set.ExecuteCell(cursor, self, opponent, hooks, m_kernels);
    record.m_played = step.played;
    record.m_hit = step.hit;
    if (step.played) {
        record.m_program = program;
        record.m_part = step.part;
        record.m_kind = step.kind;
    }
    if (IsScoringHit(step.hit)) {
        ++hits;
        m_display.ScoreChanged(Score());
        m_display.Hit(player, step.hit);
    }
    // The flow moves on only when the step played nothing; a played move leaves this for a later
    // tick.
    if (!record.m_played &&
        set.AdvanceProgram(cursor, m_flow[static_cast<size_t>(player)], opponent)) {
        boutOver = true;
        record.m_end = true;
    }
}

void CBout::RecordStart()
{
    m_nTick = 0;
    m_nNextScripted = 0;
    m_nNextScriptedDrag = 0;
    m_recordedEdits = {m_world.m_set1.Edits(), m_world.m_set2.Edits()};
    m_recordedPoses = CurrentPoses();
    if (m_bRecord) {
        m_recording.Begin(m_world.m_set1, m_world.m_set2, m_recordedPoses[0], m_recordedPoses[1],
                          m_nSpeed.load(), m_flow);
    }
}

void CBout::RecordSetChange(int player)
{
    const CProgramSet& set = player == 0 ? m_world.m_set1 : m_world.m_set2;
    uint64_t& seen = m_recordedEdits[static_cast<size_t>(player)];
    if (!m_bRecord || set.Edits() == seen)
        return;
    // Noted before the contents are compared, so an edit that changed nothing costs one comparison
    // and not one in each later tick.
    seen = set.Edits();
    // An edit that was refused, or undone again, changed nothing worth a copy.
    if (!SameProgramContent(set, m_recording.SetAt(player, m_nTick)))
        m_recording.AddSetChange(m_nTick, player, set, m_flow[static_cast<size_t>(player)]);
}

// Place 0 of the tick covers what happened since the last one. The poses RecordTick kept are the
// reference, so a fighter moved between ticks shows up as a difference, as does a scripted drag
// applied here.
void CBout::RecordForeignMoves()
{
    m_nDragPlayer = 0;
    m_nReleases = 0;
    ApplyScriptedDrag();
    RecordMovesSince(m_recordedPoses);
}

std::array<FighterPose, 2> CBout::CurrentPoses() const
{
    return {FighterPose::Of(m_world.m_fighter1), FighterPose::Of(m_world.m_fighter2)};
}

void CBout::RecordMovesSince(const std::array<FighterPose, 2>& before)
{
    if (!m_bRecord)
        return;
    // Only the user moves a fighter while the worker lets go of the lock.
    FighterDrag drag = DragPlace();
    drag.m_poses = CurrentPoses();
    if (drag.m_poses != before)
        m_recording.AddDrag(drag);
}

FighterDrag CBout::DragPlace() const
{
    FighterDrag place;
    place.m_tick = m_nTick;
    place.m_player = m_nDragPlayer;
    place.m_release = m_nReleases;
    return place;
}

bool CBout::ScriptedDragDue() const
{
    if (m_nNextScriptedDrag >= m_scriptedDrags.size())
        return false;
    const FighterDrag place = DragPlace();
    // Also true for a drag whose place has gone by, so that SleepUnlocked goes on to
    // ApplyScriptedDrag and the list moves past it.
    return !place.Before(m_scriptedDrags[m_nNextScriptedDrag]);
}

void CBout::ApplyScriptedDrag()
{
    const FighterDrag place = DragPlace();
    for (; m_nNextScriptedDrag < m_scriptedDrags.size(); ++m_nNextScriptedDrag) {
        const FighterDrag& drag = m_scriptedDrags[m_nNextScriptedDrag];
        if (place.Before(drag))
            return;
        // Neither place before the other means the same place. At release 2 of a step, a leftover
        // drag for release 1 is skipped, one for release 2 is applied and one for release 3 ends
        // the loop.
        if (!drag.Before(place)) {
            // A place never reached is passed by: the recording played again lacks its drag.
            drag.m_poses[0].ApplyTo(m_world.m_fighter1);
            drag.m_poses[1].ApplyTo(m_world.m_fighter2);
        }
    }
}

void CBout::RecordTick(const TickRecord& record)
{
    // Taken after both steps, so the next tick's comparison starts from what the bout itself left.
    m_recordedPoses = CurrentPoses();
    if (!m_bRecord)
        return;
    TickState state;
    state.m_tick = record.m_tick;
    const CProgramSet* sets[2] = {&m_world.m_set1, &m_world.m_set2};
    for (size_t p = 0; p < 2; ++p) {
        PlayerTick& player = state.m_players[p];
        player.m_step = record.m_steps[p];
        player.m_cursorProgram = sets[p]->m_nRunProgram;
        player.m_cursorCell = sets[p]->m_nRunCell;
        player.m_pose = m_recordedPoses[p];
    }
    m_recording.AddTick(state);
}

void CBout::ApplyScriptedEdits(int player)
{
    while (m_nNextScripted < m_scripted.size()) {
        const SetChange& edit = m_scripted[m_nNextScripted];
        // Needs the edits sorted by tick, then player. In tick 5 before player 0's step, an edit
        // for (5, 1) waits for the other player's turn, while one for (4, 0) is passed by without
        // being applied.
        if (edit.m_tick > m_nTick || (edit.m_tick == m_nTick && edit.m_player > player))
            return;
        if (edit.m_tick == m_nTick && edit.m_player == player) {
            (player == 0 ? m_world.m_set1 : m_world.m_set2) = edit.m_set;
            m_flow[static_cast<size_t>(player)] = edit.m_flow;
        }
        ++m_nNextScripted;
    }
}

void CBout::RedrawArenaLocked()
{
    m_world.m_fighter1.UpdateGeometry(m_kernels.geometryPass);
    m_world.m_fighter2.UpdateGeometry(m_kernels.geometryPass);
    m_display.RedrawArena(m_world.m_fighter1, m_world.m_fighter2);
}

void CBout::RedrawArena()
{
    std::lock_guard<CGameLock> guard(m_world.m_lock);
    RedrawArenaLocked();
}

void CBout::SleepUnlocked(std::unique_lock<CGameLock>& held, int32_t ms)
{
    // Counted before the early return, so a place has the same number whether or not the lock is
    // really released there. Otherwise a replay without sleeps would count differently from the
    // bout it repeats.
    ++m_nReleases;
    const bool sleeps = ms > 0 && !m_bShutdown;
    if (!m_lockReleaseHook && !sleeps && !m_world.m_lock.HasWaiters() && !ScriptedDragDue())
        return;
    // One place however many times the lock is let go here: the poses it leaves count.
    const std::array<FighterPose, 2> before = CurrentPoses();
    if (m_lockReleaseHook) {
        held.unlock();
        m_lockReleaseHook();
        held.lock();
    }
    if (sleeps) {
        held.unlock();
        {
            // Only shutdown ends this sleep early. Finish does not, so a move in progress keeps
            // its pace and the bout stops after the tick.
            std::unique_lock<std::mutex> sleep(m_sleepMutex);
            m_wake.wait_for(sleep, std::chrono::milliseconds(ms),
                            [this] { return m_bShutdown.load(); });
        }
        held.lock();
    } else {
        m_world.m_lock.LetWaitersIn(held);
    }
    // Scripted drags come before the comparison, so a bout played again records them just as it
    // would a user's.
    ApplyScriptedDrag();
    RecordMovesSince(before);
}

void CBout::TickDelay(int32_t ms)
{
    if (ms <= 0)
        return;
    // Resuming or pausing wakes this wait, but its test fails and it sleeps on for the rest of the
    // time.
    std::unique_lock<std::mutex> sleep(m_sleepMutex);
    m_wake.wait_for(sleep, std::chrono::milliseconds(ms), [this] { return FinishRequested(); });
}
