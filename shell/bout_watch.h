#pragma once

#include "match/bout_display.h"

#include <atomic>
#include <cstdint>

/// Passes the bout's display calls on to the window's bridge and counts, on the worker and
/// under the game lock where the bout holds it, the bouts whose recording has begun and
/// ended. The network host reads a bout's recording only between those marks: a mark seen
/// under the lock tells it the recording in the bout is the new one.
class CBoutWatch : public CForwardingBoutDisplay {
public:
    using CForwardingBoutDisplay::CForwardingBoutDisplay;

    /// Bouts whose first tick has been recorded (the lock is held while it is counted).
    uint64_t Begun() const { return m_begun.load(); }
    /// Bouts whose result is in their recording.
    uint64_t Ended() const { return m_ended.load(); }

    void TickDone(const TickRecord& record) override
    {
        if (record.m_tick == 1)
            ++m_begun;
        CForwardingBoutDisplay::TickDone(record);
    }
    void BoutEnded(const BoutOutcome& outcome) override
    {
        // Only a bout that was counted as begun: one finished before its first tick sent
        // nothing.
        if (outcome.m_ticks > 0)
            ++m_ended;
        CForwardingBoutDisplay::BoutEnded(outcome);
    }

private:
    std::atomic<uint64_t> m_begun{0};
    std::atomic<uint64_t> m_ended{0};
};
