/*
 * Keeps a bout's ticks, set changes, drags and result so that it can be looked up or played again.
 * Begin resets the contents; AddSetChange and AddDrag then note what happens within a tick, and
 * AddTick closes it, numbering ticks by count from 1. A player's tick is packed into four 64-bit
 * words, or stored whole in m_wide with only its index packed when a value is out of range. At a
 * limit, EndBefore cuts the recording back to a tick whose changes and drags are kept.
 */
#include "match/bout_recording.h"

#include <algorithm>

namespace {

/// Fields laid end to end in 256 bits, each stored as its distance from the field's lowest
/// value. A value outside a field's range makes the whole record wide.
class BitWriter {
public:
    explicit BitWriter(std::array<uint64_t, 4>& words) : m_words(words) {}

    // With lo -1 and 4 bits, -1 is stored as 0 and 14 as 15; a value of 15 would need a fifth bit
    // and is refused. A refused field does not advance m_pos, so the words are of no use once
    // Fits() is false.
    void Put(int64_t value, int64_t lo, unsigned bits)
    {
        const auto v = static_cast<uint64_t>(value - lo);
        if (value < lo || (v >> bits) != 0) {
            m_fits = false;
            return;
        }
        const unsigned word = m_pos / 64;
        const unsigned offset = m_pos % 64;
        m_words[word] |= v << offset;
        // A field may straddle two words: at offset 60, a 10-bit field leaves 4 bits here and puts
        // 6 in the next word.
        if (offset + bits > 64)
            m_words[word + 1] |= v >> (64 - offset);
        m_pos += bits;
    }
    bool Fits() const { return m_fits; }

private:
    std::array<uint64_t, 4>& m_words;
    unsigned m_pos = 1;  // bit 0 tells a wide record
    bool m_fits = true;
};

class BitReader {
public:
    explicit BitReader(const std::array<uint64_t, 4>& words) : m_words(words) {}

    int32_t Get(int64_t lo, unsigned bits)
    {
        const unsigned word = m_pos / 64;
        const unsigned offset = m_pos % 64;
        uint64_t v = m_words[word] >> offset;
        if (offset + bits > 64)
            v |= m_words[word + 1] << (64 - offset);
        // Cuts off the fields that follow in the same word; adding lo then undoes the shift made
        // by Put.
        v &= (uint64_t{1} << bits) - 1;
        m_pos += bits;
        return static_cast<int32_t>(static_cast<int64_t>(v) + lo);
    }

private:
    const std::array<uint64_t, 4>& m_words;
    unsigned m_pos = 1;
};

/// The fields in order: (lowest value, bits). 254 bits in all.
template <class Io, class Player>
void Fields(Io& io, Player& p)
{
    // Pack and Unpack both run through this one list, which keeps their order and widths the same.
    // A value that no longer fits its width still survives, at the cost of a wide record.
    io(p.m_step.m_played, 0, 1);
    io(p.m_step.m_end, 0, 1);
    io(p.m_step.m_hit, -1, 4);
    io(p.m_step.m_part, 0, 4);
    io(p.m_step.m_kind, -1, 4);
    io(p.m_step.m_program, -1, 16);
    io(p.m_cursorProgram, -1, 16);
    io(p.m_cursorCell, -1, 16);
    io(p.m_pose.m_x, 0, 11);
    io(p.m_pose.m_y, 0, 10);
    for (auto& v : p.m_pose.m_posture)
        io(v, -1, 4);
    for (auto& v : p.m_pose.m_angles)
        io(v, -512, 10);
}

/// What a set counts against the set-change limits.
int64_t ItemsOf(const CProgramSet& set)
{
    // A program with 2 descendants and 5 cells counts 8; the 1 for the program itself makes empty
    // ones count too.
    int64_t items = 0;
    for (const CProgram& program : set.Programs())
        items += 1 + static_cast<int64_t>(program.m_descendants.size() + program.m_cells.size());
    return items;
}

}  // namespace

const char* BoutEndName(BoutEnd end)
{
    switch (end) {
    case BoutEnd::ProgramEnd:
        return "program-end";
    case BoutEnd::TickLimit:
        return "tick-limit";
    case BoutEnd::Finished:
        break;
    }
    // Outside the switch, so that a value that matches no case still gets a name and not a null
    // pointer.
    return "finished";
}

FighterPose FighterPose::Of(const CFighter& fighter)
{
    FighterPose pose;
    pose.m_x = fighter.m_x;
    pose.m_y = fighter.m_y;
    pose.m_posture = fighter.m_posture;
    for (size_t i = 0; i < pose.m_angles.size(); ++i)
        pose.m_angles[i] = fighter.m_segments[i].m_angle;
    return pose;
}

// Writes back just the fields that Of reads. Outlines are not computed here; CBout calls
// UpdateGeometry for that before it redraws.
void FighterPose::ApplyTo(CFighter& fighter) const
{
    fighter.m_x = m_x;
    fighter.m_y = m_y;
    fighter.m_posture = m_posture;
    for (size_t i = 0; i < m_angles.size(); ++i)
        fighter.m_segments[i].m_angle = m_angles[i];
}

int32_t BoutOutcome::Winner() const
{
    return m_hits[0] > m_hits[1] ? 1 : m_hits[1] > m_hits[0] ? 2 : 0;
}

CBoutRecording::CBoutRecording(const CBoutRecording& other)
    : m_wide(other.m_wide), m_nTicks(other.m_nTicks), m_bBegun(other.m_bBegun),
      m_bTruncated(other.m_bTruncated), m_startSets(other.m_startSets),
      m_startFlows(other.m_startFlows), m_startPoses(other.m_startPoses),
      m_changes(other.m_changes), m_nChangeItems(other.m_nChangeItems),
      m_nLastTick(other.m_nLastTick), m_hitTicks(other.m_hitTicks), m_drags(other.m_drags),
      m_nDragsInLastTick(other.m_nDragsInLastTick), m_nUnrecordedDrag(other.m_nUnrecordedDrag),
      m_nSpeed(other.m_nSpeed), m_outcome(other.m_outcome)
{
    // Rounds up, so one tick past a full chunk needs two and no ticks need none. Spare chunks that
    // Begin kept for reuse are not copied.
    const size_t used = (static_cast<size_t>(m_nTicks) + kChunkTicks - 1) / kChunkTicks;
    for (size_t i = 0; i < used; ++i)
        m_chunks.push_back(std::make_unique<Chunk>(*other.m_chunks[i]));
}

CBoutRecording& CBoutRecording::operator=(const CBoutRecording& other)
{
    // The copy is built in full before this object changes, so running out of memory while copying
    // leaves the old recording as it was.
    if (this != &other)
        *this = CBoutRecording(other);
    return *this;
}

CBoutRecording::Packed CBoutRecording::Pack(const PlayerTick& player)
{
    Packed packed{};
    BitWriter writer(packed.words);
    const auto put = [&writer](const auto& value, int64_t lo, unsigned bits) {
        writer.Put(static_cast<int64_t>(value), lo, bits);
    };
    Fields(put, player);
    if (writer.Fits())
        return packed;
    // Replaces whatever was packed so far. Bit 0 marks the wide form and the rest is the index:
    // the third wide record has index 2 and is stored as 5, which Unpack shifts back to 2. Indexes
    // stay valid because m_wide only grows until the next Begin.
    packed.words = {1u | (static_cast<uint64_t>(m_wide.size()) << 1), 0, 0, 0};
    m_wide.push_back(player);
    return packed;
}

PlayerTick CBoutRecording::Unpack(const Packed& packed) const
{
    if (packed.words[0] & 1u)
        return m_wide[static_cast<size_t>(packed.words[0] >> 1)];
    PlayerTick player;
    BitReader reader(packed.words);
    const auto get = [&reader](auto& value, int64_t lo, unsigned bits) {
        using T = std::remove_reference_t<decltype(value)>;
        value = static_cast<T>(reader.Get(lo, bits));
    };
    Fields(get, player);
    return player;
}

void CBoutRecording::Begin(const CProgramSet& set1, const CProgramSet& set2,
                           const FighterPose& pose1, const FighterPose& pose2, int32_t speed,
                           const std::array<ProgramFlow, 2>& flows)
{
    // Memory of a long bout is given back, a short one's kept for the next.
    if (m_chunks.size() > 4)
        m_chunks.resize(4);
    m_wide.clear();
    m_nTicks = 0;
    m_bBegun = true;
    m_bTruncated = false;
    // Assigned in place, so a set's arrays reuse the storage of the last bout's copy.
    m_startSets[0] = set1;
    m_startSets[1] = set2;
    m_startFlows = flows;
    m_startPoses = {pose1, pose2};
    m_changes.clear();
    m_nChangeItems = 0;
    // The end is open up to kMaxTicks; EndBefore can only bring it closer.
    m_nLastTick = kMaxTicks;
    for (auto& hits : m_hitTicks)
        hits.clear();
    m_drags.clear();
    m_nDragsInLastTick = 0;
    m_nUnrecordedDrag = 0;
    m_nSpeed = speed;
    m_outcome = {};
}

void CBoutRecording::AddTick(const TickState& tick)
{
    // From here on ticks are dropped, not overwritten, so the recording keeps the bout's
    // beginning.
    if (m_nTicks >= m_nLastTick) {
        m_bTruncated = true;
        return;
    }
    const auto index = static_cast<size_t>(m_nTicks);
    if (index / kChunkTicks >= m_chunks.size())
        m_chunks.push_back(std::make_unique<Chunk>());
    PackedTick& slot = (*m_chunks[index / kChunkTicks])[index % kChunkTicks];
    for (size_t p = 0; p < 2; ++p) {
        slot.players[p] = Pack(tick.m_players[p]);
        // The number is m_nTicks + 1 because the count goes up only after both players are stored.
        // Appending in tick order keeps the list sorted, as HitsUpTo needs.
        if (IsScoringHit(tick.m_players[p].m_step.m_hit))
            m_hitTicks[p].push_back(m_nTicks + 1);
    }
    ++m_nTicks;
}

bool CBoutRecording::AddSetChange(int64_t tick, int32_t player, const CProgramSet& set,
                                  const ProgramFlow& flow)
{
    if (tick > m_nLastTick)
        return true;  // after the recording's end: nothing plays it
    const int64_t items = ItemsOf(set);
    // Compares with the room that is left and not with a sum, so a huge set cannot overflow the
    // count.
    if (m_changes.size() >= kMaxSetChanges || items > kMaxSetChangeItems - m_nChangeItems) {
        // A change of the other player in the same tick goes with it.
        EndBefore(tick);
        return false;
    }
    m_changes.push_back({tick, player, set, flow});
    m_nChangeItems += items;
    return true;
}

// Called for tick 8 with 7 ticks stored, this sets m_nLastTick to 7, and AddTick then refuses tick
// 8. The maximum with m_nTicks keeps ticks already stored. Changes and drags are in tick order, so
// dropping from the back is enough.
void CBoutRecording::EndBefore(int64_t tick)
{
    // The recording ends with the tick before, so that what it keeps plays back whole.
    m_nLastTick = std::max<int64_t>(std::min(tick - 1, m_nLastTick), m_nTicks);
    m_bTruncated = true;
    while (!m_changes.empty() && m_changes.back().m_tick > m_nLastTick) {
        m_nChangeItems -= ItemsOf(m_changes.back().m_set);
        m_changes.pop_back();
    }
    while (!m_drags.empty() && m_drags.back().m_tick > m_nLastTick)
        m_drags.pop_back();
}

void CBoutRecording::AddDrag(const FighterDrag& drag)
{
    if (drag.m_tick > m_nLastTick || drag.m_tick <= m_nTicks)
        return;  // a tick no longer recorded, or one recorded already
    // Keeps the list strictly ascending: a second drag at the last place replaces its poses, and
    // one for an earlier place is ignored.
    if (!m_drags.empty() && !m_drags.back().Before(drag)) {
        if (!drag.Before(m_drags.back()))
            m_drags.back().m_poses = drag.m_poses;  // the same place again
        return;
    }
    // The count goes on within a tick and starts from 0 in a new one, so kMaxDragsPerTick applies
    // to each tick alone.
    const bool sameTick = !m_drags.empty() && m_drags.back().m_tick == drag.m_tick;
    const size_t inTick = sameTick ? m_nDragsInLastTick : 0;
    if (m_drags.size() >= kMaxDrags || inTick >= kMaxDragsPerTick) {
        // The rest of the bout depends on a drag not kept; that tick's drags go with it.
        EndBefore(drag.m_tick);
        return;
    }
    m_drags.push_back(drag);
    m_nDragsInLastTick = inTick + 1;
}

TickState CBoutRecording::Tick(int64_t tick) const
{
    TickState state;
    // A tick past the end gets the start state as well, so a caller has to check the range if it
    // needs to tell them apart.
    if (tick <= 0 || tick > m_nTicks) {
        // The start: cursors at the first cell, poses as the bout placed the fighters.
        for (size_t p = 0; p < 2; ++p)
            state.m_players[p].m_pose = m_startPoses[p];
        return state;
    }
    const auto index = static_cast<size_t>(tick - 1);
    const PackedTick& slot = (*m_chunks[index / kChunkTicks])[index % kChunkTicks];
    state.m_tick = tick;
    for (size_t p = 0; p < 2; ++p)
        state.m_players[p] = Unpack(slot.players[p]);
    return state;
}

// The reference points into this recording, so a later Begin or AddSetChange can invalidate it.
const CProgramSet& CBoutRecording::SetAt(int32_t player, int64_t tick) const
{
    const CProgramSet* set = &m_startSets[static_cast<size_t>(player)];
    // Changes are in tick order; a handful per bout, so a walk is enough.
    for (const SetChange& change : m_changes) {
        // A change made in the asked tick counts, as it came before that player's step. With
        // changes at 3 and 8, tick 8 gives the second and tick 7 the first.
        if (change.m_tick > tick)
            break;
        if (change.m_player == player)
            set = &change.m_set;
    }
    return *set;
}

int32_t CBoutRecording::HitsUpTo(int32_t player, int64_t tick) const
{
    const std::vector<int64_t>& hits = m_hitTicks[static_cast<size_t>(player)];
    // With hits in ticks 3, 7 and 9, tick 7 gives 2: upper_bound goes past an equal entry, so the
    // tick's own hit is included.
    return static_cast<int32_t>(std::upper_bound(hits.begin(), hits.end(), tick) - hits.begin());
}

size_t CBoutRecording::TickBytes() const
{
    // Counts storage held, not filled: whole chunks and the capacity of m_wide. Set copies and
    // drags are left out.
    return m_chunks.size() * sizeof(Chunk) + m_wide.capacity() * sizeof(PlayerTick);
}

bool SameProgramContent(const CProgramSet& a, const CProgramSet& b)
{
    if (a.Programs().size() != b.Programs().size())
        return false;
    for (size_t i = 0; i < a.Programs().size(); ++i) {
        const CProgram& x = a.Programs()[i];
        const CProgram& y = b.Programs()[i];
        // Programs are compared by position, so the same ones in another order count as different.
        // CBout relies on this test to skip edits that leave cells, descendants and parents
        // unchanged.
        if (x.m_cells != y.m_cells || x.m_descendants != y.m_descendants ||
            x.m_nParent != y.m_nParent)
            return false;
    }
    return true;
}
