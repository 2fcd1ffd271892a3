#pragma once

#include "match/bout_display.h"
#include "match/bout_recording.h"
#include "match/game_world.h"
#include "programs/program.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// The match: Start, Pause and Finish, the worker's tick loop, hits, games and speed.
///
/// Threads: commands run on the window thread, the tick loop on one worker. The worker holds
/// the world's game lock only while it computes and sleeps interruptibly without it.
///
/// Start after Finish while the previous worker is still finishing its last tick: the new
/// bout waits for it without blocking the caller. The old worker ends its bout as usual
/// (award, idle displays) and then runs the new bout itself, so only one thread ever runs
/// the tick loop and no Start is lost.
class CBout {
public:
    CBout(GameWorld& world, IBoutDisplay& display);
    /// Stops a running bout at once (no award, no displays) and joins the worker.
    ~CBout();
    CBout(const CBout&) = delete;
    CBout& operator=(const CBout&) = delete;

    void OnStartGame();
    void OnPauseGame();
    void OnFinishGame();
    /// Paused: runs exactly one tick and stays paused. Idle: starts a bout paused before its
    /// first tick. Running: pauses after the tick in progress.
    void OnStepGame();
    /// Start image, arena and score as they are now.
    void UpdateGameState(bool running);
    /// The speed commands: 1, 2, 3 or 0 (no delays, as a new bout starts). Taken at the
    /// next delay, also during a bout.
    void SetSpeed(int32_t speed) { m_nSpeed = speed; }
    int32_t Speed() const { return m_nSpeed.load(); }

    /// Runs one whole bout on the calling thread, as the worker does (the headless runner).
    void RunHere();
    /// Finishes the bout from outside after this many ticks (0: no limit).
    void SetTickLimit(int64_t ticks) { m_nTickLimit = ticks; }
    /// Finishes the bout before its next tick once `*cancel` is true (a bout played on a
    /// thread of someone else's); only while no bout runs.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_pCancel = cancel; }
    /// The algorithms the moves run (tests and benchmarks compare plain ones); only while no
    /// bout runs.
    void SetKernels(const MoveKernels& kernels) { m_kernels = kernels; }
    /// Whether bouts are recorded (they are unless a benchmark compares); only while no bout
    /// runs.
    void SetRecording(bool record) { m_bRecord = record; }
    /// Set changes to make before the players' steps at their ticks, as a recording holds
    /// them (re-playing a recorded bout); only while no bout runs.
    void SetScriptedEdits(std::vector<SetChange> edits) { m_scripted = std::move(edits); }
    /// Drags to make at their places, as a recording holds them (re-playing a recorded
    /// bout): the fighters take the drag's poses there. Only while no bout runs.
    void SetScriptedDrags(std::vector<FighterDrag> drags) { m_scriptedDrags = std::move(drags); }
    /// The flow choices the players' sets start a bout with (re-playing a recorded bout);
    /// otherwise every bout starts them afresh. Only while no bout runs.
    void SetStartFlows(const std::array<ProgramFlow, 2>& flows) { m_startFlows = flows; }
    /// Called on the worker wherever it lets go of the game lock between motion steps, with
    /// the lock free, as another thread's turn would come there: tests and fuzz targets act
    /// at those points in a reproducible order. Only while no bout runs.
    void SetLockReleaseHook(std::function<void()> hook) { m_lockReleaseHook = std::move(hook); }
    /// The current or last bout as recorded. Read it under the world's game lock.
    const CBoutRecording& Recording() const { return m_recording; }

    /// Hits and games as they are now.
    BoutScore Score() const;

    std::atomic<int32_t> m_nHits1{0};
    std::atomic<int32_t> m_nHits2{0};
    std::atomic<int32_t> m_nGames1{0};
    std::atomic<int32_t> m_nGames2{0};
    std::atomic<bool> m_bStopped{true};
    std::atomic<bool> m_bPaused{false};

    /// True while a worker thread exists (running, paused or finishing).
    bool IsWorkerAlive() const;

private:
    friend class BoutMoveHooks;

    void BoutThreadProc();
    void RunOneBout();
    void PlayerStep(int player, ProgramCursor& cursor, StepRecord& record, bool& boutOver,
                    std::unique_lock<CGameLock>& held);
    void StartBout(bool paused);
    /// Recording, with the game lock held: the bout's start, set changes before a player's
    /// step, moves of the fighters made by others, and the tick's end.
    void RecordStart();
    void RecordSetChange(int player);
    void RecordForeignMoves();
    void RecordTick(const TickRecord& record);
    void ApplyScriptedEdits(int player);
    std::array<FighterPose, 2> CurrentPoses() const;
    /// Records a drag at the current place when the fighters moved while the worker had let
    /// go of the lock.
    void RecordMovesSince(const std::array<FighterPose, 2>& before);
    /// The current place in the tick, as a drag names it.
    FighterDrag DragPlace() const;
    /// A scripted drag is due at the current place.
    bool ScriptedDragDue() const;
    /// Makes the scripted drag due at the current place, passing by any whose place went by.
    void ApplyScriptedDrag();
    /// Brings both fighters' outlines up to date and shows them; the game lock is held.
    void RedrawArenaLocked();
    void RedrawArena();
    /// Sleeps up to ms without the game lock; false when woken for shutdown.
    void SleepUnlocked(std::unique_lock<CGameLock>& held, int32_t ms);
    /// Sleeps up to ms; Finish and shutdown cut it short.
    void TickDelay(int32_t ms);
    bool FinishRequested() const;
    /// Wakes every interruptible sleep so that it looks at the flags again.
    void WakeSleepers();

    GameWorld& m_world;
    IBoutDisplay& m_display;

    std::thread m_hWorker;
    mutable std::mutex m_control;  ///< guards the worker's life and the pending start
    bool m_bWorkerAlive = false;
    bool m_bRestartPending = false;
    std::atomic<bool> m_bFinishRequested{false};
    std::atomic<bool> m_bShutdown{false};

    int64_t m_nTickLimit = 0;
    const std::atomic<bool>* m_pCancel = nullptr;
    std::function<void()> m_lockReleaseHook;
    MoveKernels m_kernels;
    std::atomic<int32_t> m_nSpeed{0};
    std::atomic<int32_t> m_nStepsPending{0};

    bool m_bRecord = true;
    CBoutRecording m_recording;
    int64_t m_nTick = 0;                         ///< the tick in progress (the worker's)
    std::array<uint64_t, 2> m_recordedEdits{};   ///< the sets' edit counts last looked at
    std::array<FighterPose, 2> m_recordedPoses;  ///< the poses as the bout last left them
    std::vector<SetChange> m_scripted;
    std::vector<FighterDrag> m_scriptedDrags;
    size_t m_nNextScriptedDrag = 0;
    int32_t m_nDragPlayer = 0;  ///< the place in the tick: the step (0 before the steps)
    int32_t m_nReleases = 0;    ///< and the lock releases in it so far
    std::array<ProgramFlow, 2> m_startFlows;
    std::array<ProgramFlow, 2> m_flow;  ///< the players' flow choices (the worker's)
    size_t m_nNextScripted = 0;

    std::mutex m_gameState;  ///< orders taking and showing the score between threads

    std::mutex m_sleepMutex;
    std::condition_variable m_wake;
};
