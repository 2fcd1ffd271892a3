/*
 * Serves look-ups the inline check missed: a segment overwrites its single last turn until its
 * misses reach the limit, then uses slots indexed by angle.
 */
#include "fighter/turn_cache.h"

#include "fighter/geometry.h"

const TurnedOutline& TurnCache::TurnedSlowly(int32_t part, const Outline& local, int32_t angle)
{
    const auto i = static_cast<size_t>(part);
    if (Slots* block = m_slots[i].get())
        return FromSlots(*block, local, angle);
    Last& last = m_last[i];
    if (last.valid && last.angle == angle && SameOutline(last.local, local))
        return last.turned;
    // Only misses count, so the 32nd allocates the block; from then on m_last goes unread.
    if (++m_turns[i] >= kTurnsBeforeSlots) {
        // Default-initialised, so that only the marks are written: a key and its turn are
        // read only after they were written.
        m_slots[i].reset(new Slots);
        return FromSlots(*m_slots[i], local, angle);
    }
    TurnOutline(local, TrigOfDegrees(angle), last.turned);
    last.local = local;
    last.angle = angle;
    last.valid = true;
    return last.turned;
}

const TurnedOutline& TurnCache::FromSlots(Slots& block, const Outline& local, int32_t angle)
{
    // Unsigned, so angle -1 maps to slot 255; 10 and 266 share slot 10, each evicting the other.
    Slot& slot = block[static_cast<uint32_t>(angle) % kSlots];
    if (!slot.used || slot.angle != angle || !SameOutline(slot.local, local)) {
        TurnOutline(local, TrigOfDegrees(angle), slot.turned);
        slot.local = local;
        slot.angle = angle;
        slot.used = true;
    }
    return slot.turned;
}
