#pragma once

#include "fighter/body_segment.h"
#include "fighter/fighter.h"
#include "fighter/geometry.h"

#include <cstdint>

/// Whether the segment's closed outline, filled even-odd, holds the pixel at `point`: the
/// pixel counts when an odd number of the outline's edges that span its row (top end
/// included, bottom end not) cross the row strictly to its right.
bool SegmentContains(const CBodySegment& segment, Point point);

/// A body part under a point of the arena.
struct PickedPart {
    int32_t player = -1;  ///< 0 or 1; -1 when no part lies there
    int32_t part = kNoSelectedPart;

    bool operator==(const PickedPart&) const = default;
};

/// The body part under `point` with both fighters' outlines as last computed: higher part
/// numbers first, and at equal numbers player 1's before player 2's.
PickedPart PickBodyPart(const CFighter& fighter1, const CFighter& fighter2, Point point);
