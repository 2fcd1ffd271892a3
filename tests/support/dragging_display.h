#pragma once

#include "match/bout_display.h"
#include "match/game_world.h"

#include <cstdint>

namespace test_support {

/// Drags fighter 1 nine pixels back between ticks `tick` and `tick` + 1, and turns fighter 2's
/// rear upper arm mid-move at the bout's `release`-th lock release (call MidMove from the
/// bout's lock-release hook), as the window does while a bout runs.
class DraggingDisplay : public CSilentBoutDisplay {
public:
    DraggingDisplay(GameWorld& world, int64_t tick, int release)
        : m_world(world), m_tick(tick), m_release(release)
    {}
    void TickDone(const TickRecord& record) override
    {
        if (record.m_tick == m_tick)
            m_world.m_fighter1.m_x -= 9;
    }
    void MidMove()
    {
        if (++m_releases == m_release)
            m_world.m_fighter2.m_segments[BP_REAR_UPPER_ARM].m_angle += 13;
    }

private:
    GameWorld& m_world;
    int64_t m_tick;
    int m_release;
    int m_releases = 0;
};

}  // namespace test_support
