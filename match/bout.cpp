#include "match/bout.h"

#include "fighter/move_hooks.h"
#include "fighter/move_kind.h"
#include "fighter/speed.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <system_error>

namespace {

constexpr int32_t kPausePollMs = 10;

}  // namespace

/// Motion inside a bout: redraws go to the display, pauses are taken without the game lock.
class BoutMoveHooks : public MoveHooks {
public:
    BoutMoveHooks(CBout& bout, std::unique_lock<CGameLock>& held) : m_bout(bout), m_held(held) {}

    void RedrawArena(CFighter& self, CFighter& opponent) override
    {
        (void)self;
        (void)opponent;  // always the world's two fighters, their outlines current
        m_bout.m_display.RedrawArena(m_bout.m_world.m_fighter1, m_bout.m_world.m_fighter2);
    }
    void MotionDelay(int32_t milliseconds) override { m_bout.SleepUnlocked(m_held, milliseconds); }

private:
    CBout& m_bout;
    std::unique_lock<CGameLock>& m_held;
};

CBout::CBout(GameWorld& world, IBoutDisplay& display) : m_world(world), m_display(display) {}

CBout::~CBout()
{
    {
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
        std::lock_guard<std::mutex> guard(m_sleepMutex);
    }
    m_wake.notify_all();
}

void CBout::OnStartGame()
{
    std::lock_guard<std::mutex> guard(m_control);
    if (!m_bStopped)
        return;  // running or paused: a paused bout stays paused
    m_bStopped = false;
    m_bPaused = false;
    if (m_bWorkerAlive) {
        m_bRestartPending = true;  // the finishing worker runs the new bout next
        return;
    }
    if (m_hWorker.joinable())
        m_hWorker.join();  // a worker that has already passed its last check
    m_bFinishRequested = false;
    try {
        m_hWorker = std::thread(&CBout::BoutThreadProc, this);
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

void CBout::OnFinishGame()
{
    {
        std::lock_guard<std::mutex> guard(m_control);
        m_bRestartPending = false;
        m_bStopped = true;
        m_bFinishRequested = true;
    }
    WakeSleepers();
    UpdateGameState(false);
}

void CBout::UpdateGameState(bool running)
{
    m_display.SetStartImage(running);
    RedrawArena();
    // Composed and stored in one step: otherwise Finish on the window thread could compose
    // its line before the worker's award and store it after the worker's newer one.
    std::lock_guard<std::mutex> guard(m_scoreLine);
    m_display.SetStatusText(ScoreLine());
}

void CBout::SetSpeed(int32_t speed)
{
    g_nSpeed = speed;
}

std::string CBout::ScoreLine() const
{
    char text[96];
    std::snprintf(text, sizeof text, "Score: %d : %d , Games: %d : %d", m_nHits1.load(),
                  m_nHits2.load(), m_nGames1.load(), m_nGames2.load());
    return text;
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
    m_display.SetScores(0, 0, m_nGames1, m_nGames2);
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_world.m_set1.ClearChoices(0);
        m_world.m_set2.ClearChoices(0);
        for (CFighter* f : {&m_world.m_fighter1, &m_world.m_fighter2}) {
            f->ResetPosture();
            f->m_posture.fill(-1);
        }
        m_world.MoveToStartSpots();
    }
    RedrawArena();

    int64_t tick = 0;
    std::array<bool, 2> nothingToRun{};
    while (!m_bStopped && !m_bFinishRequested && !m_bShutdown) {
        if (m_bPaused) {
            std::unique_lock<std::mutex> sleep(m_sleepMutex);
            m_wake.wait_for(sleep, std::chrono::milliseconds(kPausePollMs),
                            [this] { return !m_bPaused || FinishRequested(); });
            continue;
        }
        TickRecord record;
        record.m_tick = ++tick;
        {
            std::unique_lock<CGameLock> held(m_world.m_lock);
            PlayerStep(0, cursor1, record.m_steps[0], boutOver, held);
            PlayerStep(1, cursor2, record.m_steps[1], boutOver, held);
            m_world.m_set1.ShowCursor(cursor1);
            m_world.m_set2.ShowCursor(cursor2);
            m_display.TickDone(record);
        }
        m_display.RepaintPane();
        if (tick == 1)
            nothingToRun = {record.m_steps[0].m_end, record.m_steps[1].m_end};
        if (boutOver)
            break;
        if (m_nTickLimit > 0 && tick >= m_nTickLimit)
            OnFinishGame();
        TickDelay(g_nSpeed.load() * kTickDelayMs);
    }
    if (m_bShutdown)
        return;  // the owner is going away: no award, no displays

    if (m_nHits1 > m_nHits2) {
        ++m_nGames1;
        m_display.SetScores(m_nHits1, m_nHits2, m_nGames1, m_nGames2);
    } else if (m_nHits2 > m_nHits1) {
        ++m_nGames2;
        m_display.SetScores(m_nHits1, m_nHits2, m_nGames1, m_nGames2);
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

    const int32_t program = cursor.program;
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
        m_display.SetScores(m_nHits1, m_nHits2, m_nGames1, m_nGames2);
        m_display.PlayHitSound();
    }
    if (!record.m_played && set.AdvanceProgram(cursor, opponent)) {
        boutOver = true;
        record.m_end = true;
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
    if (ms <= 0 || m_bMaxSpeed || m_bShutdown) {
        m_world.m_lock.LetWaitersIn(held);
        return;
    }
    held.unlock();
    {
        std::unique_lock<std::mutex> sleep(m_sleepMutex);
        m_wake.wait_for(sleep, std::chrono::milliseconds(ms), [this] { return m_bShutdown.load(); });
    }
    held.lock();
}

void CBout::TickDelay(int32_t ms)
{
    if (ms <= 0 || m_bMaxSpeed)
        return;
    std::unique_lock<std::mutex> sleep(m_sleepMutex);
    m_wake.wait_for(sleep, std::chrono::milliseconds(ms), [this] { return FinishRequested(); });
}
