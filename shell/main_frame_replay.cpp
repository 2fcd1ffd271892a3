// The main window's timeline: following the live bout, and showing the replay state (a
// recorded bout tick by tick while the players' own sets stay as they are).
#include "shell/main_frame.h"

#include "fighter/move_hooks.h"
#include "match/game_world.h"
#include "match/replay_file.h"
#include "match/tournament.h"
#include "programs/player_file.h"
#include "shell/file_texts.h"
#include "shell/net_game.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"

#include <QTimer>

#include <algorithm>
#include <mutex>
#include <optional>
#include <utility>

using file_texts::LocalPath;

namespace {

/// Playback at speed 0: one tick per frame.
constexpr int kFastestPlaybackMs = 16;

}  // namespace

// Called repeatedly as the bout runs, it adds only the markers that are new since the last call;
// m_nLiveHits and m_nLiveEdits remember how far each list has been read. With all set, the given
// tick is ignored and everything is rebuilt from the recording.
void CMainFrame::FollowLiveBout(int64_t tick, bool all)
{
    if (m_replay.Active())
        return;
    // Markers are gathered under the lock but handed to the timeline after its release, so the
    // bout is not held up by widget work.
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
            // k is a reference, so the loop moves the member itself on. With 3 hits already shown
            // and 5 recorded, it adds entries 3 and 4 and leaves the member at 5.
            for (size_t& k = m_nLiveHits[p]; k < hits.size(); ++k)
                added.push_back(
                    {hits[k], p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
        }
        const std::vector<SetChange>& changes = recording.SetChanges();
        for (; m_nLiveEdits < changes.size(); ++m_nLiveEdits)
            added.push_back({changes[m_nLiveEdits].m_tick, TimelineMarker::Kind::Edit});
    }
    // The counters started again from zero, so added holds every marker; keeping the old ones
    // would show each twice.
    if (all)
        m_pTimeline->Slider().SetMarkers({});
    m_pTimeline->SetTickCount(tick);
    m_pTimeline->ShowTick(tick);
    for (const TimelineMarker& m : added)
        m_pTimeline->Slider().AddMarker(m);
    m_pTimeline->SetCaption(tr("Tick %1").arg(tick));
}

void CMainFrame::ShowTimelineCaption()
{
    if (m_replay.Active())
        m_pTimeline->SetCaption(
            tr("REPLAY %1 / %2").arg(m_replay.Tick()).arg(m_replay.TickCount()));
    else if (!m_pTimeline->Caption().isEmpty())  // no caption until a bout has run
        m_pTimeline->SetCaption(tr("Tick %1").arg(m_pTimeline->Tick()));
}

// During a replay this only moves within it. Otherwise it pauses the live bout, takes a copy of
// its recording and enters the replay at the wanted tick.
void CMainFrame::OnTimelineSeek(int64_t tick)
{
    if (m_replay.Active()) {
        OnPlayToggled(false);  // seeking pauses playback
        ShowReplayTick(tick);
        return;
    }
    // The live bout holds still while its ticks are looked at.
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    // The replay works on its own copy, so the lock is needed just for the copying and later ticks
    // of the live bout cannot alter what is shown.
    CBoutRecording copy;
    if (m_pNet->IsClient()) {
        // The host's bout, as it has arrived so far.
        if (std::optional<CBoutRecording> received = m_pNet->ClientBout())
            copy = std::move(*received);
    } else {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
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
    // Play pressed on the live bout first turns it into a replay at the tick on show. That fails
    // when nothing is recorded, hence the second test.
    if (!m_replay.Active())
        OnTimelineSeek(m_pTimeline->Tick());
    if (!m_replay.Active()) {
        m_pTimeline->SetPlaying(false);
        return;
    }
    if (m_replay.Tick() >= m_replay.TickCount())
        ShowReplayTick(0);  // from the start again
    // The speed acts as a delay factor: at 0 the product is 0 and the 16 ms floor applies.
    m_playTimer.start(std::max(m_bout.Speed() * kTickDelayMs, kFastestPlaybackMs));
    m_pTimeline->SetPlaying(true);
}

void CMainFrame::EnterReplay(CBoutRecording recording, int64_t tick)
{
    const bool entering = !m_replay.Active();
    m_replay.Enter(std::move(recording));
    // The views are bound to the replay's sets only on the way in. Loading another recording
    // during a replay reuses that binding.
    if (entering) {
        EnableEditing(false);
        m_pPane->m_viewPlayer1.SetProgramSet(&m_replay.Set(0), &m_world.m_lock);
        m_pPane->m_viewPlayer2.SetProgramSet(&m_replay.Set(1), &m_world.m_lock);
    }
    m_pTimeline->SetTickCount(m_replay.TickCount());
    m_pTimeline->Slider().SetMarkers(m_replay.Markers());
    ShowReplayTick(tick);
}

void CMainFrame::ShowReplayTick(int64_t tick)
{
    CReplayState::Frame frame;
    {
        // Seek is given the live world's fighters, so it runs under the world's lock; the drawing
        // below uses only the returned frame.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        frame = m_replay.Seek(tick, m_world.m_fighter1, m_world.m_fighter2);
    }
    m_pPanel->Arena().ShowFighters(frame.fighters[0], frame.fighters[1]);
    for (size_t p = 0; p < 2; ++p) {
        // A negative value means no hit at this tick. The index is swapped: a hit in struck[0]
        // flashes on fighter 1 of the arena, one in struck[1] on fighter 0.
        if (frame.struck[p] >= 0)
            m_pPanel->Arena().FlashSegment(1 - static_cast<int>(p), frame.struck[p]);
    }
    m_pPanel->SetScores(frame.hits[0], frame.hits[1], m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    // The timeline follows the tick the frame reports, not the one asked for. The caption comes
    // next because the status text is built from it.
    m_pTimeline->ShowTick(frame.tick);
    ShowTimelineCaption();
    SetStatusText(m_pTimeline->Caption() + tr(": Start or Finish returns to your programs"));
}

// Undoes EnterReplay and shows the live bout again; without a replay it does nothing, so callers
// need not check first.
void CMainFrame::LeaveReplay()
{
    if (!m_replay.Active())
        return;
    OnPlayToggled(false);
    // The replay must be left before FollowLiveBout is called below, which returns at once while
    // one is active.
    m_replay.Leave();
    m_pPane->m_viewPlayer1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
    m_pPane->m_viewPlayer2.SetEditor(&m_world.m_editor2, &m_world.m_lock);
    // In a network game each view shows again what it shows there.
    m_pNet->PlaceViews();
    EnableEditing(m_pNet->GetMode() != CNetGame::Mode::Spectator);
    m_pPanel->RedrawArena();
    m_pPanel->SetScores(m_bout.m_nHits1, m_bout.m_nHits2, m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    // The 0 is a dummy, as all takes the tick from the recording. A full rebuild is needed because
    // the slider still holds the replay's markers.
    FollowLiveBout(0, true);
    SetStatusText(ScoreLineText(m_bout.Score()));
    UpdatePauseState();
}

// The file is read into a local recording, so a failed read leaves the bout and any current replay
// as they were.
bool CMainFrame::OpenReplay(const QString& path)
{
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplayFile(LocalPath(path), recording);
    if (!report.ok()) {
        ShowMessage(MessageKind::Warning, tr("Could not open %1: %2.\nNothing was changed.")
                                              .arg(path, file_texts::ReplayReason(report)));
        return false;
    }
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    EnterReplay(std::move(recording), 0);
    UpdatePauseState();
    return true;
}

// True means that the bout has been started on the worker, not that its replay is showing yet. The
// bout is played from a world of its own, apart from the live one.
bool CMainFrame::ShowBoutAsReplay(const QString& player1, const QString& player2)
{
    GameWorld world;
    world.PlaceFighters();
    CProgramSet* sets[] = {&world.m_set1, &world.m_set2};
    const QString names[] = {player1, player2};
    for (int p = 0; p < 2; ++p) {
        // The default name is not a file: that player keeps the set the new world was made with.
        if (names[p] == QLatin1String(kDefaultSetName))
            continue;
        const PlayerFileReport report = LoadPlayerFile(LocalPath(names[p]), *sets[p]);
        if (!report.ok()) {
            ShowMessage(MessageKind::Warning, tr("Could not open %1: %2.\nNothing was changed.")
                                                  .arg(names[p], file_texts::LoadReason(report)));
            return false;
        }
    }
    // Up to 10,000 ticks: played on a worker so that the window goes on answering. A bout
    // chosen meanwhile replaces this one, and closing the window drops it.
    m_boutForReplay.Play(std::move(world.m_set1), std::move(world.m_set2), kTournamentMaxTicks,
                         [this](CBoutRecording recording) {
                             // Tested when the result arrives, not when the bout is ordered, since
                             // the live bout may have been started or resumed in between.
                             if (!m_bout.m_bStopped && !m_bout.m_bPaused)
                                 m_bout.OnPauseGame();
                             EnterReplay(std::move(recording), 0);
                             UpdatePauseState();
                         });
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
    CBoutRecording copy;
    if (m_replay.Active()) {
        copy = m_replay.Recording();
    } else if (m_pNet->IsClient()) {
        // The host's bout as it arrived: the same file as the host's but for the date.
        if (std::optional<CBoutRecording> received = m_pNet->ClientBout())
            copy = std::move(*received);
    } else {
        // The lock is released before the file dialog opens, so the bout is not blocked while the
        // user picks a name.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
    // Checked before asking for a path, so nobody picks a file for a recording that has no
    // content.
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
        const QString reason = report.status == SaveStatus::TooLarge
                                   ? tr("a program set is too large for a replay")
                                   : file_texts::SaveReason(report);
        ShowMessage(MessageKind::Warning,
                    tr("The replay could not be saved to %1: %2.").arg(path, reason));
    }
}
