#pragma once

#include "fighter/fighter.h"
#include "match/bout_display.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

/// The status line's score in the window's language: "Score: 3 : 1 , Games: 2 : 0".
QString ScoreLineText(const BoutScore& score);

/// Shows the bout's progress in the windows. The worker calls the display operations from
/// its own thread; each stores the latest value and posts at most one pending request per
/// kind to the GUI thread, so a bout at full speed never floods the event queue: the GUI
/// shows the newest fighters, scores and texts whenever it gets to them.
class CBoutBridge : public QObject, public IBoutDisplay {
    Q_OBJECT

public:
    /// Where each kind of request ends up, on the GUI thread. Unset ones are skipped.
    struct Sinks {
        std::function<void(const CFighter&, const CFighter&)> showFighters;
        std::function<void(const BoutScore&)> scoreChanged;
        /// The start image and the status line's score.
        std::function<void(bool running, const BoutScore&)> gameStateChanged;
        std::function<void()> repaintPane;
        /// The newest hit since the last one served.
        std::function<void(int32_t player, int32_t part)> hit;
        /// The newest tick, and the struck opponent part of each player's hit since the last
        /// one served (-1: none).
        std::function<void(int64_t tick, std::array<int32_t, 2> struck)> tickDone;
        std::function<void(const BoutOutcome&)> boutEnded;
        std::function<void(bool, bool)> nothingToRun;
    };

    explicit CBoutBridge(QObject* parent = nullptr);

    /// Set once, on the GUI thread, before the first bout.
    void SetSinks(Sinks sinks) { m_sinks = std::move(sinks); }

    void RedrawArena(const CFighter& fighter1, const CFighter& fighter2) override;
    void ScoreChanged(const BoutScore& score) override;
    void GameStateChanged(bool running, const BoutScore& score) override;
    void RepaintPane() override;
    void Hit(int32_t player, int32_t part) override;
    void TickDone(const TickRecord& record) override;
    void BoutEnded(const BoutOutcome& outcome) override;
    void NothingToRun(bool player1, bool player2) override;

    /// Requests posted and not yet served (for tests).
    int PendingRequests() const;

private:
    enum Kind { kArena, kScores, kGameState, kPane, kHit, kTick, kEnd, kNothingToRun, kKinds };

    /// Marks `kind` pending; posts a request only when none was pending. Call with m_mutex.
    void PostLocked(Kind kind);
    void Serve(Kind kind);

    Sinks m_sinks;

    mutable std::mutex m_mutex;  ///< guards the latest values and the pending marks
    std::array<bool, kKinds> m_pending{};
    CFighter m_fighter1;
    CFighter m_fighter2;
    BoutScore m_score;
    bool m_bRunning = false;
    BoutScore m_stateScore;
    std::array<int32_t, 2> m_hit{};
    int64_t m_nTick = 0;
    std::array<int32_t, 2> m_struck{-1, -1};
    BoutOutcome m_outcome;
    std::array<bool, 2> m_nothingToRun{};
};
