/*
 * Lets a test watch a bout that may run on another thread. Each callback of the bout stores its
 * arguments or raises a counter under one mutex, and Get() copies a field out under the same
 * mutex. WaitUntil() polls a condition of the test's choice and takes no lock itself, so a
 * condition on recorded data should read it through Get().
 */
#pragma once

#include "fighter/fighter.h"
#include "match/bout_display.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

/// A bout display that records what the bout showed, from any thread.
class RecordingDisplay : public IBoutDisplay {
public:
    // The default comparison lets a test check a whole series of scores at once. The fields stand
    // in the order of the SetScores() arguments.
    struct Scores {
        int32_t hits1, hits2, games1, games2;
        friend bool operator==(const Scores&, const Scores&) = default;
    };

    void RedrawArena(const CFighter&, const CFighter&) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_redraws;
    }
    void SetScores(int32_t h1, int32_t h2, int32_t g1, int32_t g2) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_scores.push_back({h1, h2, g1, g2});
    }
    void SetStartImage(bool running) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_startImages.push_back(running);
    }
    void RepaintPane() override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_paneRepaints;
    }
    void SetStatusText(const std::string& text) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_status.push_back(text);
    }
    void PlayHitSound() override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_sounds;
    }
    void TickDone(const TickRecord& record) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_ticks.push_back(record);
        // The record is already stored when the callback runs. The mutex is still held and is not
        // recursive, so a callback that calls Get() or another method of this display would
        // deadlock.
        if (m_onTick)
            m_onTick(record);
    }

    void NothingToRun(bool player1, bool player2) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_nothingToRun.push_back({player1, player2});
    }

    // Takes a pointer to a member, as in Get(&RecordingDisplay::m_ticks), and returns a copy made
    // before the mutex is released, so later ticks do not change it.
    template <typename T>
    T Get(T RecordingDisplay::*member)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return this->*member;
    }

    std::mutex m_mutex;
    int m_redraws = 0;
    int m_paneRepaints = 0;
    int m_sounds = 0;
    std::vector<Scores> m_scores;
    std::vector<bool> m_startImages;
    std::vector<std::string> m_status;
    std::vector<TickRecord> m_ticks;
    std::vector<std::pair<bool, bool>> m_nothingToRun;
    std::function<void(const TickRecord&)> m_onTick;  ///< runs under the display's mutex
};

/// Polls until the condition holds; false after a generous limit (a hang, not a timing check).
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the time, so one that already holds returns at once, even
    // with a limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
