#pragma once

#include "fighter/world_outline.h"

#include <array>
#include <cstdint>
#include <memory>

/// The outlines a fighter's segments were turned to, by segment and angle: the geometry
/// pass adds the joint to these instead of turning again. Each segment keeps its last turn;
/// one that keeps turning (a limb swinging through the same few angles again and again in a
/// bout) also gets slots for many angles, since looking a turn up costs a fraction of
/// turning. Owned by its fighter, which keeps it from bout to bout. Not part of a fighter's
/// state: a copy starts empty, an assignment keeps what it has (every entry is checked
/// against the outline it was turned from).
class TurnCache {
public:
    static constexpr int kSegments = 15;
    using Outline = std::array<Point, TurnedOutline::kVertices>;

    TurnCache() = default;
    TurnCache(const TurnCache&) {}
    TurnCache& operator=(const TurnCache&) { return *this; }

    /// `local` turned by `angle` for segment `part` (0..14): an earlier turn of the same
    /// outline by the same angle, or a fresh one. Valid until the next call for `part`.
    const TurnedOutline& Turned(int32_t part, const Outline& local, int32_t angle)
    {
        // Inline: the geometry pass asks for every segment it places, and mostly hits.
        const auto i = static_cast<size_t>(part);
        if (Slots* block = m_slots[i].get()) {
            Slot& slot = (*block)[static_cast<uint32_t>(angle) % kSlots];
            if (slot.used && slot.angle == angle && SameOutline(slot.local, local)) [[likely]]
                return slot.turned;
        } else if (const Last& last = m_last[i];
                   last.valid && last.angle == angle && SameOutline(last.local, local)) {
            return last.turned;
        }
        return TurnedSlowly(part, local, angle);
    }

private:
    struct Last {
        Outline local{};
        int32_t angle = 0;
        bool valid = false;
        TurnedOutline turned{};
    };

    // Direct-mapped by angle: a limb sweeping through up to this many neighbouring angles
    // (an arm swings through some 190) never evicts its own earlier turns.
    static constexpr int kSlots = 256;
    // Turns a segment makes before it gets slots: short bouts and segments that seldom
    // turn never pay for them.
    static constexpr int kTurnsBeforeSlots = 32;

    // Each turn beside its key, so that a look-up reads neighbouring memory. Only the keys
    // are cleared when slots are made; a turned outline is read only after it was written.
    struct Slot {
        bool used = false;
        int32_t angle;
        Outline local;
        TurnedOutline turned;
    };
    using Slots = std::array<Slot, kSlots>;

    static bool SameOutline(const Outline& a, const Outline& b)
    {
        static_assert(TurnedOutline::kVertices == 6);
        const Int4 d = (Lanes(&a[0]) ^ Lanes(&b[0])) | (Lanes(&a[2]) ^ Lanes(&b[2])) |
                       (Lanes(&a[4]) ^ Lanes(&b[4]));
        return !AnyLane(d != 0);
    }

    const TurnedOutline& TurnedSlowly(int32_t part, const Outline& local, int32_t angle);
    const TurnedOutline& FromSlots(Slots& block, const Outline& local, int32_t angle);

    std::array<Last, kSegments> m_last;
    std::array<int32_t, kSegments> m_turns{};
    std::array<std::unique_ptr<Slots>, kSegments> m_slots;
};
