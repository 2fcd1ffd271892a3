#include "fighter/turn_cache.h"

#include "fighter/geometry.h"

#include <mutex>
#include <vector>

namespace {

/// Slot blocks no fighter uses. Never destroyed, so that a fighter going away during the
/// program's exit can still give its slots back.
struct SlotsPool {
    static constexpr size_t kMaxKept = 64;
    std::mutex mutex;
    std::vector<void*> free;
};

SlotsPool& Pool()
{
    static SlotsPool* pool = new SlotsPool;
    return *pool;
}

}  // namespace

TurnCache::SlotsPtr TurnCache::TakeSlots()
{
    {
        SlotsPool& pool = Pool();
        std::lock_guard<std::mutex> guard(pool.mutex);
        if (!pool.free.empty()) {
            auto* block = static_cast<Slots*>(pool.free.back());
            pool.free.pop_back();
            for (Slot& slot : *block)
                slot.used = false;
            return SlotsPtr(block);
        }
    }
    return SlotsPtr(new Slots);  // default-initialised: the turned outlines stay uncleared
}

void TurnCache::GiveBack::operator()(Slots* block) const
{
    SlotsPool& pool = Pool();
    {
        std::lock_guard<std::mutex> guard(pool.mutex);
        if (pool.free.size() < SlotsPool::kMaxKept) {
            pool.free.push_back(block);
            return;
        }
    }
    delete block;
}

const TurnedOutline& TurnCache::TurnedSlowly(int32_t part, const Outline& local, int32_t angle)
{
    const auto i = static_cast<size_t>(part);
    if (Slots* block = m_slots[i].get())
        return FromSlots(*block, local, angle);
    Last& last = m_last[i];
    if (last.valid && last.angle == angle && SameOutline(last.local, local))
        return last.turned;
    if (++m_turns[i] >= kTurnsBeforeSlots) {
        m_slots[i] = TakeSlots();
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
    Slot& slot = block[static_cast<uint32_t>(angle) % kSlots];
    if (!slot.used || slot.angle != angle || !SameOutline(slot.local, local)) {
        TurnOutline(local, TrigOfDegrees(angle), slot.turned);
        slot.local = local;
        slot.angle = angle;
        slot.used = true;
    }
    return slot.turned;
}
