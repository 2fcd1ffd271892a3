#pragma once

// Contact between a fighter's moving segments and the opponent's outlines: the test run
// after every motion step and knock.

#include "fighter/geometry.h"

#include <cstdint>

class CFighter;

/// Contact between the body group of `part` of self and any opponent segment; writes the
/// opponent segment found into hitCode (-1 when none).
bool CollideGroup(const CFighter& self, const CFighter& opponent, int32_t part, int32_t& hitCode);
/// Contact between self's segment `segment` and the opponent; the lowest opponent segment wins.
bool SegmentHitsBody(const CFighter& self, const CFighter& opponent, int32_t segment,
                     int32_t& hitCode);
/// Whether the line segments p1-p2 and p3-p4 cross. A point on a line counts as its negative
/// side, so touching counts only one way round and collinear edges never cross.
bool EdgesCross(Point p1, Point p2, Point p3, Point p4);
/// +1 when c lies strictly on the positive side of the line a-b, else -1.
int32_t SideOfLine(Point a, Point b, Point c);
