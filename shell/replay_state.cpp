/*
 * Turns a stored recording back into single moments of a bout. Enter takes the recording over, and
 * Seek works out poses, sets, struck parts and hit totals for the wanted tick directly, without
 * playing the ticks before it, so the order of seeks does not matter.
 */
#include "shell/replay_state.h"

#include "fighter/move_kind.h"

#include <algorithm>
#include <utility>

// The tick on show and the two sets keep their earlier values here; a Seek must follow before
// Tick() and Set() fit the new recording.
void CReplayState::Enter(CBoutRecording recording)
{
    m_recording = std::move(recording);
    m_bActive = true;
}

// Grouped by kind, not sorted by time: player 1's hits, player 2's hits, then the set changes.
std::vector<TimelineMarker> CReplayState::Markers() const
{
    std::vector<TimelineMarker> markers;
    for (int p = 0; p < 2; ++p) {
        for (int64_t t : m_recording.HitTicks(p))
            markers.push_back(
                {t, p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
    }
    for (const SetChange& change : m_recording.SetChanges())
        markers.push_back({change.m_tick, TimelineMarker::Kind::Edit});
    return markers;
}

CReplayState::Frame CReplayState::Seek(int64_t tick, const CFighter& fighter1,
                                       const CFighter& fighter2)
{
    // Both ends are included: in a bout of 300 ticks, 500 becomes 300 and -5 becomes 0, the state
    // before the first step.
    m_nTick = std::clamp<int64_t>(tick, 0, m_recording.TickCount());
    const TickState state = m_recording.Tick(m_nTick);
    Frame frame;
    frame.tick = m_nTick;
    frame.fighters = {fighter1, fighter2};
    for (size_t p = 0; p < 2; ++p) {
        const PlayerTick& player = state.m_players[p];
        CFighter& fighter = frame.fighters[p];
        player.m_pose.ApplyTo(fighter);
        fighter.m_moving = false;
        fighter.UpdateGeometry();
        CProgramSet& set = m_sets[p];
        set = m_recording.SetAt(static_cast<int32_t>(p), m_nTick);
        if (m_nTick > 0)
            set.ShowCursor({player.m_cursorProgram, player.m_cursorCell});
        else
            set.m_nRunProgram = set.m_nRunCell = -1;  // nothing has run yet
        if (m_nTick > 0 && IsScoringHit(player.m_step.m_hit))
            frame.struck[p] = player.m_step.m_hit;
        frame.hits[p] = m_recording.HitsUpTo(static_cast<int32_t>(p), m_nTick);
    }
    return frame;
}
