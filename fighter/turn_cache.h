#pragma once

#include "fighter/world_outline.h"

#include <array>
#include <cstdint>
#include <memory>

/// Outlines a fighter has turned before, by segment and angle. A fighter's limbs swing
/// through the same few angles again and again in a bout, and looking a turned outline up
/// costs a fraction of turning it. A segment's slots are made once it has turned a few
/// times, so segments that seldom turn (and short bouts) cost nothing.
class TurnCache {
public:
    static constexpr int kSegments = 15;

    /// `local` turned by `angle` (whose cosine and sine `t` gives) for segment `part`, into
    /// `turned`: from an earlier turn of the same outline by the same angle when one is
    /// kept, else turned afresh and kept.
    void Turn(int32_t part, const std::array<Point, TurnedOutline::kVertices>& local,
              int32_t angle, TurnedOutline& turned);

private:
    // Direct-mapped by angle: a limb sweeping through up to this many neighbouring angles
    // never evicts its own earlier turns.
    static constexpr int kSlots = 64;

    // Only the keys are cleared when a segment's slots are made; a turned outline is read
    // only after it was written.
    struct Slots {
        std::array<bool, kSlots> used{};
        std::array<int32_t, kSlots> angle{};
        std::array<std::array<Point, TurnedOutline::kVertices>, kSlots> local{};
        std::array<TurnedOutline, kSlots> turned;
    };

    // Turns a segment makes before its slots are made.
    static constexpr int kTurnsBeforeSlots = 32;

    std::array<std::unique_ptr<Slots>, kSegments> m_segments;
    std::array<int32_t, kSegments> m_turns{};
};
