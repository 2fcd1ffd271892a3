#pragma once

#include "match/bout_display.h"
#include "match/game_world.h"

#include <array>
#include <cstdint>

/// Why a headless bout ended.
enum class BoutEnd {
    ProgramEnd,  ///< a player's flow left the root
    TickLimit,   ///< the tick limit finished it from outside
};

/// The outcome of one bout, as the headless runner reports it.
struct BoutResult {
    int64_t ticks = 0;
    std::array<int32_t, 2> hits{};
    int32_t winner = 0;  ///< 1 or 2, or 0 for equal hits
    BoutEnd reason = BoutEnd::ProgramEnd;

    bool operator==(const BoutResult&) const = default;
};

/// "program-end" or "tick-limit".
const char* BoutEndName(BoutEnd reason);

/// Plays one whole bout in `world` on the calling thread, as the game's worker does but
/// without any delay and whatever the speed setting, finished from outside after `maxTicks`
/// ticks (0: no limit). The world's fighters must have been placed once (PlaceFighters);
/// `watcher` sees every tick.
BoutResult PlayHeadlessBout(GameWorld& world, int64_t maxTicks, IBoutDisplay& watcher);

/// The same in a fresh world of its own with copies of the two sets, so that bouts on
/// different threads share nothing and a bout never depends on the one before.
BoutResult PlayHeadlessBout(const CProgramSet& set1, const CProgramSet& set2, int64_t maxTicks);
