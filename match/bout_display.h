#pragma once

#include <array>
#include <cstdint>
#include <string>

class CFighter;

/// What one player's step did in a tick, for traces.
struct StepRecord {
    bool m_played = false;  ///< a move was played
    int32_t m_program = 0;  ///< the cursor's program when the move was read
    int32_t m_part = 0;
    int32_t m_kind = 0;
    int32_t m_hit = -1;  ///< the step's hit code
    bool m_end = false;  ///< the flow left the root in this tick

    friend bool operator==(const StepRecord&, const StepRecord&) = default;
};

struct TickRecord {
    int64_t m_tick = 0;
    std::array<StepRecord, 2> m_steps;
};

/// How the bout shows its progress. The worker calls these from its own thread, so a window
/// implementation posts requests to its GUI thread and never blocks. RedrawArena and
/// TickDone are called with the game lock held and the world current: copy what is needed.
class IBoutDisplay {
public:
    virtual ~IBoutDisplay() = default;

    virtual void RedrawArena(const CFighter& fighter1, const CFighter& fighter2) = 0;
    virtual void SetScores(int32_t hits1, int32_t hits2, int32_t games1, int32_t games2) = 0;
    virtual void SetStartImage(bool running) = 0;
    virtual void RepaintPane() = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void PlayHitSound() = 0;
    /// After both players' steps and ShowCursor, before the tick delay.
    virtual void TickDone(const TickRecord& record) { (void)record; }
    /// The bout has ended (by itself or by Finish) with these hits, after the game award.
    virtual void BoutEnded(int32_t hits1, int32_t hits2)
    {
        (void)hits1;
        (void)hits2;
    }

    /// The bout ended in its first tick because these players' programs had nothing to run
    /// (no top-level program could start). Called once, after the end's score line.
    virtual void NothingToRun(bool player1, bool player2)
    {
        (void)player1;
        (void)player2;
    }
};

/// A display that shows nothing, for headless bouts; derive and override what is watched.
class CSilentBoutDisplay : public IBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override {}
    void SetScores(int32_t, int32_t, int32_t, int32_t) override {}
    void SetStartImage(bool) override {}
    void RepaintPane() override {}
    void SetStatusText(const std::string&) override {}
    void PlayHitSound() override {}
};
