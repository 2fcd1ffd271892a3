#pragma once

#include <array>
#include <cstdint>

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

/// Hits of the current (or last) bout and games won since the start, per player.
struct BoutScore {
    std::array<int32_t, 2> m_hits{};
    std::array<int32_t, 2> m_games{};

    friend bool operator==(const BoutScore&, const BoutScore&) = default;
};

/// Why a bout ended.
enum class BoutEnd {
    ProgramEnd,  ///< a flow left the root
    TickLimit,   ///< finished from outside after the tick limit
    Finished,    ///< finished by the user (or not ended yet)
};

/// "program-end", "tick-limit" or "finished", as traces and replay files name them.
const char* BoutEndName(BoutEnd end);

/// How a bout ended: the result line of a trace.
struct BoutOutcome {
    int64_t m_ticks = 0;
    std::array<int32_t, 2> m_hits{};
    BoutEnd m_end = BoutEnd::Finished;

    /// 1 or 2, or 0 on equal hits.
    int32_t Winner() const;
    friend bool operator==(const BoutOutcome&, const BoutOutcome&) = default;
};

/// What the bout tells whoever shows it. Everything is a value: the words are the display's.
/// The worker calls these from its own thread, so a window implementation posts requests to
/// its GUI thread and never blocks. RedrawArena and TickDone are called with the game lock
/// held and the world current: copy what is needed.
class IBoutDisplay {
public:
    virtual ~IBoutDisplay() = default;

    virtual void RedrawArena(const CFighter& fighter1, const CFighter& fighter2) = 0;
    /// Hits or games changed: the score labels follow at once.
    virtual void ScoreChanged(const BoutScore& score) = 0;
    /// A bout begins (running) or ends, or Finish was chosen: the start image, and the score
    /// as it stands for the status line.
    virtual void GameStateChanged(bool running, const BoutScore& score) = 0;
    virtual void RepaintPane() = 0;
    /// `player` (0 or 1) struck the opponent's `part` (a scoring hit code: 0, 1 or 2).
    virtual void Hit(int32_t player, int32_t part) = 0;
    /// After both players' steps and ShowCursor, before the tick delay.
    virtual void TickDone(const TickRecord& record) { (void)record; }
    /// The bout has ended (by itself or by Finish), before the game award.
    virtual void BoutEnded(const BoutOutcome& outcome) { (void)outcome; }
    /// The bout ended in its first tick because these players' programs had nothing to run
    /// (no top-level program could start). Called once, after the end's game state.
    virtual void NothingToRun(bool player1, bool player2)
    {
        (void)player1;
        (void)player2;
    }
};

/// Passes every call on to another display; derive and override what is watched on the way.
class CForwardingBoutDisplay : public IBoutDisplay {
public:
    explicit CForwardingBoutDisplay(IBoutDisplay& next) : m_next(next) {}

    void RedrawArena(const CFighter& fighter1, const CFighter& fighter2) override
    {
        m_next.RedrawArena(fighter1, fighter2);
    }
    void ScoreChanged(const BoutScore& score) override { m_next.ScoreChanged(score); }
    void GameStateChanged(bool running, const BoutScore& score) override
    {
        m_next.GameStateChanged(running, score);
    }
    void RepaintPane() override { m_next.RepaintPane(); }
    void Hit(int32_t player, int32_t part) override { m_next.Hit(player, part); }
    void TickDone(const TickRecord& record) override { m_next.TickDone(record); }
    void BoutEnded(const BoutOutcome& outcome) override { m_next.BoutEnded(outcome); }
    void NothingToRun(bool player1, bool player2) override
    {
        m_next.NothingToRun(player1, player2);
    }

private:
    IBoutDisplay& m_next;
};

/// A display that shows nothing, for headless bouts; derive and override what is watched.
class CSilentBoutDisplay : public IBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override {}
    void ScoreChanged(const BoutScore&) override {}
    void GameStateChanged(bool, const BoutScore&) override {}
    void RepaintPane() override {}
    void Hit(int32_t, int32_t) override {}
};
