#pragma once

#include <cstdint>

class CFighter;

/// What motion needs from its surroundings: the arena redraw and the pause after each motion
/// step. The bout supplies one that shows the arena and sleeps interruptibly without holding
/// the game lock; the default shows nothing and never waits.
class MoveHooks {
public:
    virtual ~MoveHooks() = default;

    /// Called after every motion step and knock and when a move ends, with both fighters'
    /// outlines current. Only shows: nothing the move does depends on it.
    virtual void RedrawArena(CFighter& self, CFighter& opponent)
    {
        (void)self;
        (void)opponent;
    }

    /// The pause that ends every motion step.
    virtual void MotionDelay(int32_t milliseconds) { (void)milliseconds; }

    /// Hooks for headless use: no display, no delays.
    static MoveHooks& Plain();
};
