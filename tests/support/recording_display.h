/*
 * Records what a bout reports to its display, for tests that run the bout on one thread and check
 * it from another. Each callback takes the same mutex and then counts or appends in a public
 * field, and Get copies a field out under that mutex. WaitUntil lets a test thread poll until the
 * bout has got far enough.
 */
#pragma once

#include "fighter/fighter.h"
#include "match/bout_display.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A bout display that records what the bout showed, from any thread.
class RecordingDisplay : public IBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_redraws;
    }
    void ScoreChanged(const BoutScore& score) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_scores.push_back(score);
    }
    void GameStateChanged(bool running, const BoutScore& score) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_startImages.push_back(running);
        m_stateScores.push_back(score);
    }
    void RepaintPane() override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_paneRepaints;
    }
    void Hit(int32_t player, int32_t part) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_hits.push_back({player, part});
    }
    void TickDone(const TickRecord& record) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        // The record is stored before the hook runs, so the hook finds the current tick last in
        // m_ticks. It must read fields directly: the mutex isn't recursive, and calling Get from
        // here would deadlock.
        m_ticks.push_back(record);
        if (m_onTick)
            m_onTick(record);
    }

    void BoutEnded(const BoutOutcome& outcome) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_outcomes.push_back(outcome);
    }
    void NothingToRun(bool player1, bool player2) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_nothingToRun.push_back({player1, player2});
        // If two game states came before this call, the value is 2, which lets a test check the
        // order of the two kinds of call.
        m_statesBeforeNothingToRun = m_startImages.size();
    }

    template <typename T>
    T Get(T RecordingDisplay::*member)
    {
        // The copy is made before the guard lets go, so the caller can use it while the bout keeps
        // appending.
        std::lock_guard<std::mutex> g(m_mutex);
        return this->*member;
    }

    std::mutex m_mutex;
    int m_redraws = 0;
    int m_paneRepaints = 0;
    std::vector<BoutScore> m_scores;
    std::vector<bool> m_startImages;  ///< with each game state, in step with m_stateScores
    std::vector<BoutScore> m_stateScores;
    std::vector<std::pair<int32_t, int32_t>> m_hits;  ///< player, struck part
    std::vector<TickRecord> m_ticks;
    std::vector<BoutOutcome> m_outcomes;
    std::vector<std::pair<bool, bool>> m_nothingToRun;
    size_t m_statesBeforeNothingToRun = 0;  ///< game states shown before the last NothingToRun
    std::function<void(const TickRecord&)> m_onTick;  ///< runs under the display's mutex
};

/// Polls until the condition holds; false after a generous limit (a hang, not a timing check).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the clock, so one that already holds gives true even with a
    // limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
