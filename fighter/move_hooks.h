#pragma once

#include <cstdint>

class CFighter;

/// The pace of a shown bout: each motion step waits speed × 10 ms, each tick speed × 500 ms.
inline constexpr int32_t kMotionStepDelayMs = 10;
inline constexpr int32_t kTickDelayMs = 500;

/// What motion needs from its surroundings: the arena redraw, the speed and the pause after
/// each motion step. The bout supplies one that shows the arena, hands down its own speed and
/// sleeps interruptibly without holding the game lock; the default shows nothing and runs at
/// speed 0.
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

    /// 0 (no delays), 1, 2 or 3; asked afresh at every step, so a change shows at once.
    virtual int32_t Speed() const { return 0; }

    /// The pause that ends every motion step: Speed() × kMotionStepDelayMs.
    virtual void MotionDelay(int32_t milliseconds) { (void)milliseconds; }

    /// Hooks for headless use: no display, speed 0.
    static MoveHooks& Plain();
};
