#pragma once

#include "match/bout_display.h"
#include "match/bout_recording.h"
#include "match/game_world.h"

#include <array>
#include <cstdint>

/// The outcome of one bout, as the headless runner reports it.
struct BoutResult {
    int64_t ticks = 0;
    std::array<int32_t, 2> hits{};
    int32_t winner = 0;  ///< 1 or 2, or 0 for equal hits
    BoutEnd reason = BoutEnd::ProgramEnd;

    bool operator==(const BoutResult&) const = default;
};

/// Plays one whole bout in `world` on the calling thread, as the game's worker does but at
/// speed 0 (no delays), finished from outside after `maxTicks` ticks (0: no limit). The world's
/// fighters must have been placed once (PlaceFighters); `watcher` sees every tick. The bout is
/// recorded into `recording` when one is given.
BoutResult PlayHeadlessBout(GameWorld& world, int64_t maxTicks, IBoutDisplay& watcher,
                            CBoutRecording* recording = nullptr);

/// Bouts one after another on one thread, each as in a fresh world: the fighters start as
/// built and placed, the sets as given. Only the fighters' turn slots (memory, not state)
/// carry over from bout to bout, which spares every bout their allocation and first touch.
class CHeadlessBouts {
public:
    CHeadlessBouts();
    CHeadlessBouts(const CHeadlessBouts&) = delete;
    CHeadlessBouts& operator=(const CHeadlessBouts&) = delete;

    BoutResult Play(const CProgramSet& set1, const CProgramSet& set2, int64_t maxTicks);

private:
    GameWorld m_world;
    CFighter m_placed1;
    CFighter m_placed2;
};

/// One bout in a fresh world of its own with copies of the two sets.
BoutResult PlayHeadlessBout(const CProgramSet& set1, const CProgramSet& set2, int64_t maxTicks);
