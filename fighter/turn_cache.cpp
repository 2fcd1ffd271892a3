#include "fighter/turn_cache.h"

#include "fighter/geometry.h"

void TurnCache::Turn(int32_t part, const std::array<Point, TurnedOutline::kVertices>& local,
                     int32_t angle, TurnedOutline& turned)
{
    if (part < 0 || part >= kSegments) {
        TurnOutline(local, TrigOfDegrees(angle), turned);
        return;
    }
    std::unique_ptr<Slots>& slots = m_segments[static_cast<size_t>(part)];
    if (!slots) {
        if (++m_turns[static_cast<size_t>(part)] < kTurnsBeforeSlots) {
            TurnOutline(local, TrigOfDegrees(angle), turned);
            return;
        }
        slots.reset(new Slots);  // default-initialised: the turned outlines stay uncleared
    }
    const uint32_t k = static_cast<uint32_t>(angle) % kSlots;
    if (!slots->used[k] || slots->angle[k] != angle || slots->local[k] != local) {
        TurnOutline(local, TrigOfDegrees(angle), slots->turned[k]);
        slots->local[k] = local;
        slots->angle[k] = angle;
        slots->used[k] = true;
    }
    turned = slots->turned[k];
}
