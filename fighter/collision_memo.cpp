/*
 * Appends an unanswered test's key and answer to the pool, indexes it by hash and links it from
 * the group's previous entry, so later tests find it either way.
 */
#include "fighter/collision_memo.h"

void CollisionMemo::Remember(const CBodySegment* mine, int32_t first, int32_t last,
                             const CBodySegment* theirs, uint32_t header, uint32_t hash,
                             bool contact, int32_t hitCode)
{
    if (m_store == nullptr)
        m_store.reset(new Store);  // the pool is written before it is read: left uncleared
    Store& store = *m_store;
    // Room for the largest entry is required up front; forgetting also clears each group's last,
    // so no link below uses a stale offset.
    if (store.used + kMaxWords > kPoolWords)
        Forget();
    uint32_t slot = SlotOf(hash);
    while (store.index[slot] != 0)
        slot = (slot + 1) & (kSlots - 1);
    const uint32_t offset = store.used;
    uint32_t* w = store.pool.data() + offset;
    *w++ = header;
    *w++ = contact ? 1 : 0;
    *w++ = static_cast<uint32_t>(hitCode);
    *w++ = kNone;
    for (int32_t j = 0; j < kSegments; ++j) {
        std::memcpy(w, &theirs[j].m_world.Box(), kBoxWords * sizeof(uint32_t));
        w += kBoxWords;
    }
    const auto put = [&w](const CBodySegment& segment) {
        std::memcpy(w, segment.m_world.data(), sizeof(WorldOutline::Points));
        w += kOutlineWords;
    };
    for (int32_t i = first; i <= last; ++i)
        put(mine[i]);
    // Meeting bits 0b1010 store segments 1 then 3, the order PointsHeldFor compares them in.
    for (uint32_t m = header >> 3; m != 0; m &= m - 1)
        put(theirs[__builtin_ctz(m)]);
    store.used = static_cast<uint32_t>(w - store.pool.data());
    // The hash is odd, so even offset 0 gives a nonzero, occupied slot.
    store.index[slot] = static_cast<uint64_t>(hash) << 32 | offset;
    store.taken[store.entries++] = static_cast<uint16_t>(slot);
    GroupState& group = m_groups[header & 7];
    if (group.last != kNone)
        store.pool[group.last + kFollower] = offset;
    group.last = offset;
    // Nothing has followed this entry yet, so the group's next lookup goes by hash.
    group.expected = kNone;
}
