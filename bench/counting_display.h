#pragma once

#include "app/bout_display.h"

#include <cstdint>

/// Counts what a headless bout shows: every arena redraw is one motion step or knock.
class CountingDisplay : public CSilentBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override { ++m_redraws; }
    void TickDone(const TickRecord& record) override { m_ticks = record.m_tick; }

    int64_t m_redraws = 0;
    int64_t m_ticks = 0;
};
