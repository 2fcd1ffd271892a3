#pragma once

#include "fighter/geometry.h"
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

/// Contact between self's segment `segment` and the opponent; the lowest opponent segment wins.
bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                     int32_t& hitCode);
/// Whether the line segments p1-p2 and p3-p4 cross. A point on a line counts as its negative
/// side, so touching counts only one way round and collinear edges never cross.
bool EdgesCross(Point p1, Point p2, Point p3, Point p4);
/// +1 when c lies strictly on the positive side of the line a-b, else -1.
int32_t SideOfLine(Point a, Point b, Point c);
