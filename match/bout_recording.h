#pragma once

// A bout as it ran, kept in memory: per tick and player what a trace line shows, packed into
// a fixed record; the two sets as the bout started them and a copy of a set wherever an edit
// or a load changed it during the bout; every drag of a fighter by the user, where it came in
// the tick and the poses it left.

#include "fighter/fighter.h"
#include "match/bout_display.h"
#include "programs/program_set.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

/// One player's pose: hips, posture record and segment angles.
struct FighterPose {
    int32_t m_x = 0;
    int32_t m_y = 0;
    std::array<int32_t, kBodyGroups> m_posture{};
    std::array<int32_t, kBodyParts> m_angles{};

    static FighterPose Of(const CFighter& fighter);
    /// Puts the pose into a fighter (outlines are brought up to date by the fighter).
    void ApplyTo(CFighter& fighter) const;
    friend bool operator==(const FighterPose&, const FighterPose&) = default;
};

/// What one player's step did in a tick and what it left: a trace line's player object.
struct PlayerTick {
    StepRecord m_step;
    int32_t m_cursorProgram = 0;
    int32_t m_cursorCell = 0;
    FighterPose m_pose;

    friend bool operator==(const PlayerTick&, const PlayerTick&) = default;
};

/// One tick of a bout, both players.
struct TickState {
    int64_t m_tick = 0;
    std::array<PlayerTick, 2> m_players;

    friend bool operator==(const TickState&, const TickState&) = default;
};

/// A set as an edit or a load left it during a bout, in effect from the step of `m_player`
/// in tick `m_tick` on, with the player's flow choices at that moment.
struct SetChange {
    int64_t m_tick = 0;
    int32_t m_player = 0;  ///< 0 or 1
    CProgramSet m_set;
    ProgramFlow m_flow;
};

/// The user moved a fighter while the bout had let go of the game lock: where, and both
/// fighters' poses after it, all that playing the bout again needs to do the same there.
struct FighterDrag {
    int64_t m_tick = 0;
    /// 0: before the tick's steps; 1 or 2: during that player's step.
    int32_t m_player = 0;
    /// During a step: after its n-th lock release (1, 2, ...; the releases of the knocks it
    /// deals count too); 0 before the steps.
    int32_t m_release = 0;
    std::array<FighterPose, 2> m_poses;

    /// Whether this drag comes before `other` in the bout (ticks, then steps, then releases).
    bool Before(const FighterDrag& other) const
    {
        return std::tie(m_tick, m_player, m_release) <
               std::tie(other.m_tick, other.m_player, other.m_release);
    }
    friend bool operator==(const FighterDrag&, const FighterDrag&) = default;
};

/// The recording. Written by the bout while it runs and read by displays, both under the
/// world's game lock. Ticks are numbered from 1; tick 0 is the start.
class CBoutRecording {
public:
    /// One tick in 64 bytes; 100,000 ticks take 6.4 MB.
    static constexpr size_t kTickBytes = 64;
    /// Past this many ticks an endless bout is no longer recorded (64 MB).
    static constexpr int64_t kMaxTicks = 1'000'000;
    /// Drags kept in all (some 200 bytes each, 19 MB) and in one tick. A drag past either
    /// ends the recording before its tick, as the tick limit does: the ticks kept are all
    /// that the drags kept account for.
    static constexpr size_t kMaxDrags = 100'000;
    static constexpr size_t kMaxDragsPerTick = 1'000;
    /// A recording keeps at most this many set changes, whose sets hold together at most
    /// kMaxSetChangeItems programs, descendants and cells (each a copy of its set: about
    /// 100 MB at most). A bout that goes past either is no longer recorded from the change's
    /// tick on, as one past kMaxTicks.
    static constexpr size_t kMaxSetChanges = 10'000;
    static constexpr int64_t kMaxSetChangeItems = int64_t{1} << 20;

    CBoutRecording() = default;
    CBoutRecording(const CBoutRecording& other);
    CBoutRecording& operator=(const CBoutRecording& other);
    CBoutRecording(CBoutRecording&&) noexcept = default;
    CBoutRecording& operator=(CBoutRecording&&) noexcept = default;
    ~CBoutRecording() = default;

    /// Starts a new recording: the sets, flow choices and poses as the bout starts them.
    void Begin(const CProgramSet& set1, const CProgramSet& set2, const FighterPose& pose1,
               const FighterPose& pose2, int32_t speed,
               const std::array<ProgramFlow, 2>& flows = {});
    /// Adds the next tick (ticks beyond kMaxTicks are dropped and Truncated() says so).
    void AddTick(const TickState& tick);
    /// A set changed before the given player's step of `tick`. False when the change goes
    /// past the set-change limits: the recording then ends before `tick` and Truncated()
    /// says so. A change after the recording's end is dropped.
    bool AddSetChange(int64_t tick, int32_t player, const CProgramSet& set,
                      const ProgramFlow& flow = {});
    /// The user moved a fighter: drags come in the bout's order, and a second one at the
    /// same place gives the poses that the place leaves.
    void AddDrag(const FighterDrag& drag);
    /// A file of an earlier version names only its first drag's tick, no drag itself.
    void MarkUnrecordedDrag(int64_t tick) { m_nUnrecordedDrag = tick; }
    void SetOutcome(const BoutOutcome& outcome) { m_outcome = outcome; }

    int64_t TickCount() const { return m_nTicks; }
    bool Empty() const { return m_nTicks == 0 && !m_bBegun; }
    bool Truncated() const { return m_bTruncated; }
    /// Tick 1..TickCount(); 0 gives the start (no moves, cursors at the start).
    TickState Tick(int64_t tick) const;
    const CProgramSet& StartSet(int32_t player) const
    {
        return m_startSets[static_cast<size_t>(player)];
    }
    const ProgramFlow& StartFlow(int32_t player) const
    {
        return m_startFlows[static_cast<size_t>(player)];
    }
    /// The set as it was during `tick` (the start set or the last change up to that tick).
    const CProgramSet& SetAt(int32_t player, int64_t tick) const;
    const std::vector<SetChange>& SetChanges() const { return m_changes; }
    /// Ticks in which the player scored a hit, ascending.
    const std::vector<int64_t>& HitTicks(int32_t player) const
    {
        return m_hitTicks[static_cast<size_t>(player)];
    }
    /// Hits the player scored in ticks 1..tick.
    int32_t HitsUpTo(int32_t player, int64_t tick) const;
    const std::vector<FighterDrag>& Drags() const { return m_drags; }
    /// The first tick in which a fighter was dragged, or 0.
    int64_t FirstDragTick() const
    {
        return m_drags.empty() ? m_nUnrecordedDrag : m_drags.front().m_tick;
    }
    /// The bout had drags that the recording does not hold (read from an earlier version's
    /// file): it cannot be played again as it ran.
    bool DragsUnrecorded() const { return m_drags.empty() && m_nUnrecordedDrag != 0; }
    int32_t Speed() const { return m_nSpeed; }
    const BoutOutcome& Outcome() const { return m_outcome; }
    /// Bytes held for the ticks (not the sets).
    size_t TickBytes() const;

private:
    /// Ends the recording with the tick before `tick`, dropping what it kept past that.
    void EndBefore(int64_t tick);
    struct Packed {
        std::array<uint64_t, 4> words;
    };
    struct PackedTick {
        std::array<Packed, 2> players;
    };
    static_assert(sizeof(PackedTick) == kTickBytes);
    static constexpr size_t kChunkTicks = 4096;
    using Chunk = std::array<PackedTick, kChunkTicks>;

    Packed Pack(const PlayerTick& player);
    PlayerTick Unpack(const Packed& packed) const;

    std::vector<std::unique_ptr<Chunk>> m_chunks;
    /// Records whose values do not fit the packed fields (damaged sets, far-out poses).
    std::vector<PlayerTick> m_wide;
    int64_t m_nTicks = 0;
    bool m_bBegun = false;
    bool m_bTruncated = false;
    std::array<CProgramSet, 2> m_startSets;
    std::array<ProgramFlow, 2> m_startFlows;
    std::array<FighterPose, 2> m_startPoses;
    std::vector<SetChange> m_changes;
    int64_t m_nChangeItems = 0;       ///< programs, descendants and cells of m_changes
    int64_t m_nLastTick = kMaxTicks;  ///< ticks past this are not recorded
    std::array<std::vector<int64_t>, 2> m_hitTicks;
    std::vector<FighterDrag> m_drags;
    size_t m_nDragsInLastTick = 0;
    int64_t m_nUnrecordedDrag = 0;
    int32_t m_nSpeed = 0;
    BoutOutcome m_outcome;
};

/// Whether two sets hold the same programs as far as the bout and the views are concerned
/// (cells, descendants, parents), leaving out what the flow itself writes.
bool SameProgramContent(const CProgramSet& a, const CProgramSet& b);
