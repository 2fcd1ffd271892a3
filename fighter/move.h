#pragma once

#include "fighter/move_hooks.h"
#include "fighter/move_kernels.h"
#include "fighter/multi_isa.h"

#include <cstdint>

class CFighter;

/// Plays out a move of `kind` on body part `part` (0..14) against the opponent: motion steps
/// with a redraw and a collision test after each, knocks on the opponent, and the posture
/// record at the end. Returns the hit code: -1, or 0, 1, 2 for a scoring hit on the
/// opponent's trunk, neck or head.
/// Both fighters' outlines are brought up to date before every collision test and redraw.
int32_t PlayMove(CFighter& self, CFighter& opponent, int32_t part, int32_t kind, MoveHooks& hooks,
                 const MoveKernels& kernels = {});
