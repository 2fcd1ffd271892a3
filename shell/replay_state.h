#pragma once

#include "fighter/fighter.h"
#include "match/bout_recording.h"
#include "programs/program_set.h"
#include "views/timeline.h"

#include <array>
#include <cstdint>
#include <vector>

/// A recorded bout shown tick by tick in place of the live one: the recording, the tick on
/// show, and both sets as they stood at that tick, which the program views show while the
/// players' own sets stay as they are.
class CReplayState {
public:
    /// What the window shows at one tick.
    struct Frame {
        int64_t tick = 0;
        std::array<CFighter, 2> fighters;       ///< in the tick's pose, outlines current
        std::array<int32_t, 2> struck{-1, -1};  ///< the part each player's hit struck, or -1
        std::array<int32_t, 2> hits{};          ///< hits up to this tick
    };

    bool Active() const { return m_bActive; }
    /// Shows `recording` from now on, whether or not a replay showed before.
    void Enter(CBoutRecording recording);
    void Leave() { m_bActive = false; }

    const CBoutRecording& Recording() const { return m_recording; }
    int64_t Tick() const { return m_nTick; }
    int64_t TickCount() const { return m_recording.TickCount(); }
    /// Every hit of either player and every set change of the recording.
    std::vector<TimelineMarker> Markers() const;

    /// Moves to `tick` (held within the recording) and brings both sets to it. The fighters
    /// given (the players' own) lend the shown ones their facing and picked segment.
    Frame Seek(int64_t tick, const CFighter& fighter1, const CFighter& fighter2);
    /// Player `p`'s set (0 or 1) at the tick on show.
    CProgramSet& Set(int p) { return m_sets[static_cast<size_t>(p)]; }

private:
    bool m_bActive = false;
    CBoutRecording m_recording;
    std::array<CProgramSet, 2> m_sets;
    int64_t m_nTick = 0;
};
