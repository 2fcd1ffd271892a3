#pragma once

// Whole answers of the collision test, remembered by exactly what decides them. A fighter's
// programs loop, so the same poses of the moving group against the same opponent pose come
// back again and again; such a test is answered from what it said the time before instead of
// comparing its pairs of outlines again.
//
// Within the exact spread the answer of a group's test is decided by the group, its own
// segments' points and the points of the opponent segments whose boxes meet the box around the
// group: no edge of any other opponent segment can reach the group's edges. That is the key,
// and it is compared whole before it answers (a hash alone could mistake one pose for another
// and change the bout). Outside the exact spread the memo is not asked.
//
// Poses come back in the same order too, so each entry also names the entry of the test that
// followed it: that one is compared first, and the hash is made only when it does not hold.
// Each entry also keeps the boxes of all the opponent's segments, so that the entry expected
// next is compared before any box is looked at: with the same own points and the same
// opponent boxes, the spread is exact and the same opponent segments meet the group's box as
// when the entry was made.
//
// Only ever a cache: a copy starts empty, an assignment keeps its own, and an entry answers
// only for its own key, whoever wrote the outlines. Its memory is bounded (kBytes): when the
// store is full it starts afresh.

#include "fighter/body_segment.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CollisionMemo {
public:
    static constexpr int kGroups = 5;
    static constexpr int kSegments = 15;
    /// Index slots and words of keys and answers: 32 KB and 256 KB, made at the first test
    /// the memo is asked about.
    static constexpr uint32_t kSlots = 4096;
    static constexpr uint32_t kPoolWords = 65536;

    CollisionMemo() = default;
    CollisionMemo(const CollisionMemo&) {}
    CollisionMemo& operator=(const CollisionMemo&) { return *this; }
    ~CollisionMemo() = default;

    /// Drops every answer, keeping the storage and how often each group's poses came back:
    /// a bout starts without the last one's answers, which seldom hold for another bout.
    void Forget()
    {
        for (GroupState& group : m_groups)
            group.last = group.expected = kNone;
        if (m_store != nullptr) {
            // Only the slots in use: a bout often leaves a handful in 32 KB.
            Store& store = *m_store;
            for (uint32_t i = 0; i < store.entries; ++i)
                store.index[store.taken[i]] = 0;
            store.entries = 0;
            store.used = 0;
        }
    }

    class Ask;

private:
    using Lanes4 = uint32_t __attribute__((vector_size(16)));
    using Lanes8 = uint32_t __attribute__((vector_size(32)));

    // An entry: header (group | meeting << 3), contact, hit code, the entry that followed
    // (kNone when none yet), then the boxes of all opponent segments, the points of the own
    // segments in order and of the meeting opponent segments lowest first.
    static constexpr uint32_t kHeadWords = 4;
    static constexpr uint32_t kFollower = 3;
    static constexpr uint32_t kNone = ~0u;
    static constexpr uint32_t kOutlineWords = 2 * CBodySegment::kVertices;
    static constexpr uint32_t kBoxWords = 4;
    static constexpr uint32_t kBoxesWords = kSegments * kBoxWords;
    static constexpr uint32_t kMaxWords = kHeadWords + 2 * kSegments * kOutlineWords + kBoxesWords;
    /// A limb's entry with up to four opponent segments.
    static constexpr uint32_t kPrefetchedWords = kHeadWords + 7 * kOutlineWords + kBoxesWords;
    // Every entry holds at least three own segments and one opponent segment, so the index is
    // never more than a third full.
    static constexpr uint32_t kMaxEntries =
        kPoolWords / (kHeadWords + 4 * kOutlineWords + kBoxesWords) + 1;
    static_assert(kMaxEntries < kSlots / 3);

public:
    static constexpr size_t kBytes =
        kSlots * sizeof(uint64_t) + (kPoolWords + kPrefetchedWords) * sizeof(uint32_t);

private:
    struct Store {
        /// 0, or the key's hash << 32 | its entry's offset in the pool.
        std::array<uint64_t, kSlots> index{};
        uint32_t used = 0;
        /// The slots of the index in use, in the order they were taken.
        uint32_t entries = 0;
        std::array<uint16_t, kMaxEntries> taken;
        /// With room after the last entry for what Prefetch reads past it.
        std::array<uint32_t, kPoolWords + kPrefetchedWords> pool;
    };

    /// Per group: the entry of its last test, and how often its tests were answered lately:
    /// a group whose poses seldom repeat stops asking for a while, twice as long each time
    /// it asks again in vain, so that it pays almost nothing for the memo.
    struct GroupState {
        uint32_t last = kNone;
        /// The entry that followed `last` the time before, or kNone.
        uint32_t expected = kNone;
        uint16_t asked = 0;
        uint16_t answered = 0;
        uint16_t resting = 0;
        uint16_t nextRest = kShortestRest;
    };
    static constexpr uint16_t kWindow = 64;
    static constexpr uint16_t kEnoughAnswers = 24;
    static constexpr uint16_t kShortestRest = 256;
    static constexpr uint16_t kLongestRest = 16384;

    static constexpr uint32_t SlotOf(uint32_t hash) { return hash >> 20; }
    static_assert(kSlots == 1u << 12);

    /// Makes the entry of a test that was not answered, after `last` of its group; out of
    /// line, it is the rare path.
    void Remember(const CBodySegment* mine, int32_t first, int32_t last, const CBodySegment* theirs,
                  uint32_t header, uint32_t hash, bool contact, int32_t hitCode);

    std::array<GroupState, kGroups> m_groups{};
    std::unique_ptr<Store> m_store;
};

/// One test's question to the memo: answers it when its key was met before, else remembers
/// the answer the test leaves in `contact` and `hitCode` when it returns (the destructor),
/// whichever way it returns. Awake() before RecallExpected() and Asking() before Recall(): a
/// resting group then pays nothing more.
class CollisionMemo::Ask {
public:
    /// A test of `group` (part / 3) of the fighter that owns `memo`; its answer goes to
    /// `contact` and `hitCode`.
    [[gnu::always_inline]] Ask(CollisionMemo& memo, int32_t group, bool& contact, int32_t& hitCode)
        : m_memo(memo), m_state(memo.m_groups[static_cast<size_t>(group)]), m_group(group),
          m_contact(contact), m_hitCode(hitCode)
    {}
    Ask(const Ask&) = delete;
    Ask& operator=(const Ask&) = delete;
    ~Ask()
    {
        if (m_remember)
            m_memo.Remember(m_mine, m_first, m_last, m_theirs, m_header, m_hash, m_contact,
                            m_hitCode);
    }

    /// Whether the group is not resting; counts nothing.
    [[gnu::always_inline]] bool Awake() const { return m_state.resting == 0; }

    /// Whether the group asks the memo at all (it rests after tests that were seldom
    /// answered); counts a rest's test.
    [[gnu::always_inline]] bool Asking()
    {
        if (m_state.resting == 0)
            return true;
        --m_state.resting;
        return false;
    }

    /// Before any box is looked at: true with the answer in contact and hitCode when the
    /// entry expected next holds the group's points, all the opponent's boxes and the points
    /// of the opponent segments that met (and so exactly the key Recall would look for).
    /// Recall, when asked after it, takes what it found of the points.
    [[gnu::always_inline]] bool RecallExpected(const CBodySegment* mine, const CBodySegment* theirs)
    {
        Begin(mine, theirs);
        const uint32_t expected = m_state.expected;
        if (expected == kNone)
            return false;
        const uint32_t* w = m_memo.m_store->pool.data() + expected;
        m_header = w[0];
        Diff boxes;
        const uint32_t* held = w + kHeadWords;
        for (int32_t j = 0; j + 1 < kSegments; j += 2) {
            Lanes8 pair;
            std::memcpy(&pair, held + j * kBoxWords, sizeof pair);
            boxes.first |= __builtin_shufflevector(Chunk(&theirs[j].m_world.Box()),
                                                   Chunk(&theirs[j + 1].m_world.Box()), 0, 1, 2, 3,
                                                   4, 5, 6, 7) ^
                           pair;
        }
        boxes.rest |=
            Chunk(&theirs[kSegments - 1].m_world.Box()) ^ Chunk(held + (kSegments - 1) * kBoxWords);
        m_expectedPointsHeld = PointsHeld(w);
        if (!m_expectedPointsHeld || !boxes.None())
            return false;
        Found(expected);
        Count(true);
        return true;
    }

    /// Within the exact spread, with `meeting` bit j for each opponent segment whose box meets
    /// the group's box: true with the answer in contact and hitCode when the same key was met
    /// before, else false, and the answer the test leaves there is remembered when it returns
    /// (not when no box meets: that test is short).
    [[gnu::always_inline]] bool Recall(const CBodySegment* mine, const CBodySegment* theirs,
                                       uint32_t meeting)
    {
        if (meeting == 0)
            return false;
        Begin(mine, theirs);
        m_header = static_cast<uint32_t>(m_group) | meeting << 3;
        GroupState& state = m_state;
        bool answered = false;
        if (m_memo.m_store != nullptr) {
            auto& pool = m_memo.m_store->pool;
            const uint32_t expected = state.expected;
            uint32_t found = kNone;
            // The expected entry's points were compared already: with the same opponent
            // segments meeting, it holds this key when they were the same.
            if (expected != kNone && m_expectedPointsHeld && pool[expected] == m_header) {
                found = expected;
            } else {
                m_hash = Hash();
                found = Find(*m_memo.m_store);
                if (found != kNone && state.last != kNone)
                    pool[state.last + kFollower] = found;
            }
            if (found != kNone) {
                Found(found);
                answered = true;
            }
        } else {
            m_hash = Hash();
        }
        Count(answered);
        m_remember = !answered;
        return answered;
    }

private:
    [[gnu::always_inline]] void Begin(const CBodySegment* mine, const CBodySegment* theirs)
    {
        m_first = m_group == 0 ? 0 : 3 * m_group;
        m_last = m_group == 0 ? kSegments - 1 : 3 * m_group + 2;
        m_mine = mine;
        m_theirs = theirs;
    }

    /// Answers from the entry at `found`, and expects its follower next.
    [[gnu::always_inline]] void Found(uint32_t found)
    {
        const uint32_t* pool = m_memo.m_store->pool.data();
        const uint32_t* w = pool + found;
        m_contact = w[1] != 0;
        m_hitCode = static_cast<int32_t>(w[2]);
        m_state.last = found;
        m_state.expected = w[kFollower];
        Prefetch(pool, m_state.expected);
    }

    /// Counts one asked test, and rests the group after a window seldom answered.
    [[gnu::always_inline]] void Count(bool answered)
    {
        GroupState& state = m_state;
        if (++state.asked == kWindow) {
            if (state.answered + answered < kEnoughAnswers) {
                state.resting = state.nextRest;
                state.nextRest = static_cast<uint16_t>(std::min(2 * state.nextRest, +kLongestRest));
            } else {
                state.nextRest = kShortestRest;
            }
            state.asked = 0;
            state.answered = 0;
        } else {
            state.answered = static_cast<uint16_t>(state.answered + answered);
        }
    }

    [[gnu::always_inline]] static Lanes4 Chunk(const void* p)
    {
        Lanes4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    /// Starts reading the entry the next test of the group will most likely compare: it
    /// comes after a motion step, in time for the entry to be in the cache by then.
    [[gnu::always_inline]] static void Prefetch(const uint32_t* pool, uint32_t entry)
    {
        if (entry == kNone)
            return;
        for (uint32_t line = 0; line < kPrefetchedWords; line += 16)
            __builtin_prefetch(pool + entry + line);
    }

    /// Adds each chunk of two points of the outline times its own odd factor: the products
    /// are independent of each other, so the hash costs little more than reading the points.
    [[gnu::always_inline]] static void AddOutline(Lanes4& sum, Lanes4& factor, const Point* p)
    {
        const Lanes4 step = {0x6a09e668u, 0xbb67ae86u, 0x3c6ef372u, 0xa54ff53au};
        for (int k = 0; k < CBodySegment::kVertices; k += 2) {
            sum += Chunk(p + k) * factor;
            factor += step;
        }
    }

    /// Never 0, so that a slot holding it is never empty; the slot from the top bits.
    [[gnu::always_inline]] uint32_t Hash() const
    {
        Lanes4 sum = {m_header, 0, 0, 0};
        Lanes4 factor = {0x9e3779b1u, 0x85ebca77u, 0xc2b2ae3du, 0x27d4eb2fu};
        for (int32_t i = m_first; i <= m_last; ++i)
            AddOutline(sum, factor, m_mine[i].m_world.data());
        for (uint32_t m = m_header >> 3; m != 0; m &= m - 1)
            AddOutline(sum, factor, m_theirs[__builtin_ctz(m)].m_world.data());
        uint32_t h = sum[0] ^ (sum[1] << 7 | sum[1] >> 25) ^ (sum[2] << 14 | sum[2] >> 18) ^
                     (sum[3] << 21 | sum[3] >> 11);
        h ^= h >> 16;
        h *= 0x7feb352du;
        h ^= h >> 15;
        h *= 0x846ca68bu;
        h ^= h >> 16;
        return h | 1;
    }

    /// The differences of outlines from an entry's words, points 0..3 and 4..5 apart.
    struct Diff {
        Lanes8 first{};
        Lanes4 rest{};

        /// Folds in the outline at `p` against the words at `w`.
        [[gnu::always_inline]] void Add(const uint32_t* w, const Point* p)
        {
            Lanes8 a;
            Lanes8 b;
            std::memcpy(&a, p, sizeof a);
            std::memcpy(&b, w, sizeof b);
            first |= a ^ b;
            rest |= Chunk(p + 4) ^ Chunk(w + 8);
        }
        [[gnu::always_inline]] bool None() const
        {
            const Lanes4 all = rest | __builtin_shufflevector(first, first, 0, 1, 2, 3) |
                               __builtin_shufflevector(first, first, 4, 5, 6, 7);
            return (all[0] | all[1] | all[2] | all[3]) == 0;
        }
    };

    /// Whether the entry at `w` holds the points of a group of `own` segments and of the
    /// opponent segments that its header says met.
    template <int32_t own>
    [[gnu::always_inline]] bool PointsHeldFor(const uint32_t* w) const
    {
        Diff diff;
        w += kHeadWords + kBoxesWords;
        for (int32_t i = 0; i < own; ++i)
            diff.Add(w + i * kOutlineWords, m_mine[m_first + i].m_world.data());
        w += own * kOutlineWords;
        for (uint32_t m = m_header >> 3; m != 0; m &= m - 1) {
            diff.Add(w, m_theirs[__builtin_ctz(m)].m_world.data());
            w += kOutlineWords;
        }
        return diff.None();
    }

    [[gnu::always_inline]] bool PointsHeld(const uint32_t* w) const
    {
        return m_group == 0 ? PointsHeldFor<kSegments>(w) : PointsHeldFor<3>(w);
    }

    /// Whether the entry at `w` holds this key.
    [[gnu::always_inline]] bool Holds(const uint32_t* w) const
    {
        return w[0] == m_header && PointsHeld(w);
    }

    /// The entry holding this key, or kNone.
    [[gnu::always_inline]] uint32_t Find(const Store& store) const
    {
        for (uint32_t slot = SlotOf(m_hash);; slot = (slot + 1) & (kSlots - 1)) {
            const uint64_t s = store.index[slot];
            if (s == 0)
                return kNone;
            const auto offset = static_cast<uint32_t>(s);
            if (static_cast<uint32_t>(s >> 32) == m_hash && Holds(store.pool.data() + offset))
                return offset;
        }
    }

    CollisionMemo& m_memo;
    GroupState& m_state;
    int32_t m_group;
    bool& m_contact;
    int32_t& m_hitCode;
    bool m_remember = false;
    /// Whether RecallExpected found the expected entry's points (own and met) the same.
    bool m_expectedPointsHeld = false;
    const CBodySegment* m_mine = nullptr;
    const CBodySegment* m_theirs = nullptr;
    int32_t m_first = 0;
    int32_t m_last = 0;
    uint32_t m_header = 0;
    uint32_t m_hash = 0;
};
