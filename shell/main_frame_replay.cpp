// The main window's timeline: following the live bout, and the replay state that shows a
// recorded bout tick by tick while the players' own sets stay as they are.
#include "shell/main_frame.h"

#include "fighter/speed.h"
#include "match/game_world.h"
#include "match/headless_bout.h"
#include "match/replay_file.h"
#include "match/tournament.h"
#include "programs/player_file.h"
#include "shell/file_texts.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"

#include <QTimer>

#include <algorithm>
#include <mutex>
#include <utility>

using file_texts::LocalPath;
using file_texts::Reason;

namespace {

/// Playback at speed 0: one tick per frame.
constexpr int kFastestPlaybackMs = 16;

}  // namespace

// Moves the timeline to the live bout and adds markers only for hits and edits recorded since the
// last call; m_nLiveHits and m_nLiveEdits count those already marked. With all set, the tick
// passed in is replaced by the recording's own count and the markers are rebuilt from nothing.
void CMainFrame::FollowLiveBout(int64_t tick, bool all)
{
    if (m_bReplay)
        return;
    // New markers are gathered under the game lock and handed to the widgets after it is released,
    // so the bout does not wait for the timeline to update.
    std::vector<TimelineMarker> added;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        const CBoutRecording& recording = m_bout.Recording();
        if (all) {
            tick = recording.TickCount();
            m_nLiveHits[0] = m_nLiveHits[1] = m_nLiveEdits = 0;
        }
        for (int p = 0; p < 2; ++p) {
            const std::vector<int64_t>& hits = recording.HitTicks(p);
            // k refers to the member counter itself, so the loop also advances it: with 3 hits
            // marked and 5 recorded, it adds hits[3] and hits[4] and leaves the counter at 5.
            for (size_t& k = m_nLiveHits[p]; k < hits.size(); ++k)
                added.push_back(
                    {hits[k], p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
        }
        const std::vector<SetChange>& changes = recording.SetChanges();
        for (; m_nLiveEdits < changes.size(); ++m_nLiveEdits)
            added.push_back({changes[m_nLiveEdits].m_tick, TimelineMarker::Kind::Edit});
    }
    // The counters restarted at zero, so every marker is about to be added again; without this the
    // old ones would appear twice.
    if (all)
        m_pTimeline->Slider().SetMarkers({});
    m_pTimeline->SetTickCount(tick);
    m_pTimeline->ShowTick(tick);
    for (const TimelineMarker& m : added)
        m_pTimeline->Slider().AddMarker(m);
    m_pTimeline->SetCaption(tr("Tick %1").arg(tick));
}

// In a replay this only moves to the tick. In the live bout it pauses the bout and enters a replay
// of a copy of what has been recorded so far.
void CMainFrame::OnTimelineSeek(int64_t tick)
{
    if (m_bReplay) {
        OnPlayToggled(false);  // seeking pauses playback
        ShowReplayTick(tick);
        return;
    }
    // The live bout holds still while its ticks are looked at.
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    CBoutRecording copy;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
    // With nothing recorded, m_bReplay stays false, which is how OnPlayToggled learns that there
    // is nothing to play.
    if (copy.Empty())
        return;
    EnterReplay(std::move(copy), tick);
    UpdatePauseState();
}

void CMainFrame::SeekReplay(int64_t tick)
{
    OnTimelineSeek(tick);
}

void CMainFrame::OnPlayToggled(bool play)
{
    if (!play) {
        m_playTimer.stop();
        m_pTimeline->SetPlaying(false);
        return;
    }
    // Play pressed during the live bout first turns it into a replay at the slider's tick.
    if (!m_bReplay)
        OnTimelineSeek(m_pTimeline->Tick());
    if (!m_bReplay) {
        m_pTimeline->SetPlaying(false);
        return;
    }
    // ShowReplayTick clamps to TickCount(), so a replay that has reached its end stands exactly on
    // that value.
    if (m_nReplayTick >= m_replay.TickCount())
        ShowReplayTick(0);  // from the start again
    m_playTimer.start(std::max(g_nSpeed.load() * kTickDelayMs, kFastestPlaybackMs));
    m_pTimeline->SetPlaying(true);
}

// May also be called during a replay: the recording and markers are replaced, while the views and
// the editing lockout are already in place.
void CMainFrame::EnterReplay(CBoutRecording recording, int64_t tick)
{
    m_replay = std::move(recording);
    if (!m_bReplay) {
        m_bReplay = true;
        EnableEditing(false);
        // The views get the addresses of m_replaySets only on entry; ShowReplayTick then
        // overwrites those elements in place and refreshes the pane.
        m_pPane->m_viewPlayer1.SetProgramSet(&m_replaySets[0], &m_world.m_lock);
        m_pPane->m_viewPlayer2.SetProgramSet(&m_replaySets[1], &m_world.m_lock);
    }
    std::vector<TimelineMarker> markers;
    for (int p = 0; p < 2; ++p) {
        for (int64_t t : m_replay.HitTicks(p))
            markers.push_back(
                {t, p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
    }
    for (const SetChange& change : m_replay.SetChanges())
        markers.push_back({change.m_tick, TimelineMarker::Kind::Edit});
    m_pTimeline->SetTickCount(m_replay.TickCount());
    m_pTimeline->Slider().SetMarkers(std::move(markers));
    ShowReplayTick(tick);
}

void CMainFrame::ShowReplayTick(int64_t tick)
{
    // Out-of-range ticks are pulled to the nearest end: in a recording of 500 ticks, 600 becomes
    // 500 and -3 becomes 0.
    m_nReplayTick = std::clamp<int64_t>(tick, 0, m_replay.TickCount());
    const TickState state = m_replay.Tick(m_nReplayTick);
    CFighter fighters[2];
    {
        // The world's fighters give facing and the picked segment; the pose is the tick's.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        fighters[0] = m_world.m_fighter1;
        fighters[1] = m_world.m_fighter2;
    }
    for (size_t p = 0; p < 2; ++p) {
        state.m_players[p].m_pose.ApplyTo(fighters[p]);
        fighters[p].m_moving = false;
        // Comes after ApplyTo, because the copied fighter's geometry still belongs to the world's
        // pose.
        fighters[p].UpdateGeometry();
        m_replaySets[p] = m_replay.SetAt(static_cast<int32_t>(p), m_nReplayTick);
        // Tick 0 has no executed step behind it, so both run indices are set to -1 instead of
        // showing a cursor.
        if (m_nReplayTick > 0)
            m_replaySets[p].ShowCursor(
                {state.m_players[p].m_cursorProgram, state.m_players[p].m_cursorCell});
        else
            m_replaySets[p].m_nRunProgram = m_replaySets[p].m_nRunCell = -1;
    }
    m_pPanel->Arena().ShowFighters(fighters[0], fighters[1]);
    for (size_t p = 0; p < 2; ++p) {
        const int32_t hit = state.m_players[p].m_step.m_hit;
        // A hit is recorded with the player who struck, but flashes on the opponent: for p = 0 the
        // segment lights up on fighter 1.
        if (m_nReplayTick > 0 && IsScoringHit(hit))
            m_pPanel->Arena().FlashSegment(1 - static_cast<int>(p), hit);
    }
    // Hits are counted up to the shown tick, so they fall when seeking backwards; the games won
    // still come from the live bout.
    m_pPanel->SetScores(m_replay.HitsUpTo(0, m_nReplayTick), m_replay.HitsUpTo(1, m_nReplayTick),
                        m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    m_pTimeline->ShowTick(m_nReplayTick);
    const QString where = tr("REPLAY %1 / %2").arg(m_nReplayTick).arg(m_replay.TickCount());
    m_pTimeline->SetCaption(where);
    SetStatusText(where + tr(": Start or Finish returns to your programs"));
}

// Reverses EnterReplay and shows the live bout's sets, scores and timeline again. It does nothing
// outside a replay.
void CMainFrame::LeaveReplay()
{
    if (!m_bReplay)
        return;
    OnPlayToggled(false);
    // Must be cleared before FollowLiveBout below, which returns at once while a replay is on.
    m_bReplay = false;
    m_pPane->m_viewPlayer1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
    m_pPane->m_viewPlayer2.SetEditor(&m_world.m_editor2, &m_world.m_lock);
    EnableEditing(true);
    m_pPanel->RedrawArena();
    m_pPanel->SetScores(m_bout.m_nHits1, m_bout.m_nHits2, m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    // The 0 is not used, since all takes the tick from the recording. A full rebuild is needed
    // because EnterReplay replaced the live markers.
    FollowLiveBout(0, true);
    SetStatusText(QString::fromStdString(m_bout.ScoreLine()));
    UpdatePauseState();
}

bool CMainFrame::OpenReplay(const QString& path)
{
    // Read into a local, so a file that fails leaves the current replay or live bout untouched;
    // the bout is paused only after a successful read.
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplayFile(LocalPath(path), recording);
    if (!report.ok()) {
        ShowMessage(
            MessageKind::Warning,
            tr("Could not open %1: %2.\nNothing was changed.").arg(path, Reason(report.error)));
        return false;
    }
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    EnterReplay(std::move(recording), 0);
    UpdatePauseState();
    return true;
}

bool CMainFrame::ShowBoutAsReplay(const QString& player1, const QString& player2)
{
    // The bout is played in a world of its own, so the players' sets and the live bout's world are
    // not changed.
    GameWorld world;
    world.PlaceFighters();
    CProgramSet* sets[] = {&world.m_set1, &world.m_set2};
    const QString names[] = {player1, player2};
    for (int p = 0; p < 2; ++p) {
        // This name stands for no file: the set stays as GameWorld constructed it.
        if (names[p] == QLatin1String(kDefaultSetName))
            continue;
        const PlayerFileReport report = LoadPlayerFile(LocalPath(names[p]), *sets[p]);
        if (!report.ok()) {
            ShowMessage(MessageKind::Warning, tr("Could not open %1: %2.\nNothing was changed.")
                                                  .arg(names[p], Reason(report.reason)));
            return false;
        }
    }
    // The bout is played through here, up to kTournamentMaxTicks, before anything is shown. Its
    // result is dropped because the replay needs only the recording.
    CSilentBoutDisplay silent;
    CBoutRecording recording;
    (void)PlayHeadlessBout(world, kTournamentMaxTicks, silent, &recording);
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    EnterReplay(std::move(recording), 0);
    UpdatePauseState();
    return true;
}

void CMainFrame::OnOpenReplay()
{
    const QString path = AskFile(IUserPrompts::FileKind::OpenReplay);
    if (!path.isEmpty())
        OpenReplay(path);
}

void CMainFrame::OnSaveReplay()
{
    // Saves the replay being shown, or else the live bout so far. The copy is taken before the
    // file prompt, so ticks played while it is open are not included.
    CBoutRecording copy;
    if (m_bReplay) {
        copy = m_replay;
    } else {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
    if (copy.Empty()) {
        ShowMessage(MessageKind::Warning,
                    tr("No bout has been played yet: there is no replay to save."));
        return;
    }
    const QString path = AskFile(IUserPrompts::FileKind::SaveReplay);
    if (path.isEmpty())
        return;
    const SaveReport report = SaveReplay(copy, LocalPath(path), ReplayDateNow());
    if (!report.ok()) {
        // TooLarge gets its own wording here; other failures use the general save report text.
        const QString reason = report.status == SaveStatus::TooLarge
                                   ? tr("a program set is too large for a replay")
                                   : Reason(DescribeSaveReport(report));
        ShowMessage(MessageKind::Warning,
                    tr("The replay could not be saved to %1: %2.").arg(path, reason));
    }
}
