/*
 * Takes the bout's display calls on the calling thread and delivers them to the window's sinks on
 * the thread this object lives on. Each call stores its value under m_mutex and goes through
 * PostLocked, which marks the kind pending and queues a Serve. Serve copies the value out, clears
 * the mark and calls the matching sink with the mutex released. Values are overwritten rather than
 * queued, so a sink may see fewer updates than were made, except that struck parts are kept until
 * a tick is served.
 */
#include "shell/bout_bridge.h"

#include "fighter/move_kind.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

// Translated under the CMainFrame context, so the catalogue entry must stay there. The numbered
// markers let a translation reorder the four numbers.
QString ScoreLineText(const BoutScore& score)
{
    return QCoreApplication::translate("CMainFrame", "Score: %1 : %2 , Games: %3 : %4")
        .arg(score.m_hits[0])
        .arg(score.m_hits[1])
        .arg(score.m_games[0])
        .arg(score.m_games[1]);
}

CBoutBridge::CBoutBridge(QObject* parent) : QObject(parent)
{}

void CBoutBridge::RedrawArena(const CFighter& fighter1, const CFighter& fighter2)
{
    // The caller holds the game lock: this copy is the consistent snapshot the arena paints.
    std::lock_guard<std::mutex> guard(m_mutex);
    m_fighter1 = fighter1;
    m_fighter2 = fighter2;
    PostLocked(kArena);
}

void CBoutBridge::ScoreChanged(const BoutScore& score)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_score = score;
    PostLocked(kScores);
}

// The score goes into m_stateScore, not m_score, so a pending score request and a pending state
// request each deliver the value given with their own call.
void CBoutBridge::GameStateChanged(bool running, const BoutScore& score)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bRunning = running;
    m_stateScore = score;
    PostLocked(kGameState);
}

void CBoutBridge::RepaintPane()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    PostLocked(kPane);
}

// A second hit before the first is served replaces it, and the sink then hears only of the later
// one.
void CBoutBridge::Hit(int32_t player, int32_t part)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_hit = {player, part};
    PostLocked(kHit);
}

// The tick number is overwritten but struck parts accumulate. If player 1 scores in tick 10 and
// nobody does in 11 and 12, a single request served after that delivers tick 12 together with the
// part struck in tick 10.
void CBoutBridge::TickDone(const TickRecord& record)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_nTick = record.m_tick;
    for (size_t p = 0; p < 2; ++p) {
        if (IsScoringHit(record.m_steps[p].m_hit))
            m_struck[p] = record.m_steps[p].m_hit;
    }
    PostLocked(kTick);
}

void CBoutBridge::BoutEnded(const BoutOutcome& outcome)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_outcome = outcome;
    PostLocked(kEnd);
}

void CBoutBridge::NothingToRun(bool player1, bool player2)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_nothingToRun = {player1, player2};
    PostLocked(kNothingToRun);
}

// Each kind has one mark, so the result lies between 0 and 8 however many calls came in.
int CBoutBridge::PendingRequests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    int count = 0;
    for (bool pending : m_pending)
        count += pending ? 1 : 0;
    return count;
}

void CBoutBridge::PostLocked(Kind kind)
{
    if (m_pending[kind])
        return;  // the request already queued will show the newest value
    m_pending[kind] = true;
    // Queued even on the GUI thread, so a caller never re-enters a widget mid-change. A
    // request still queued when the bridge goes away is dropped with it.
    QMetaObject::invokeMethod(
        this, [this, kind] { Serve(kind); }, Qt::QueuedConnection);
}

void CBoutBridge::Serve(Kind kind)
{
    // Take the value and clear the mark under the mutex; call the window without it, so
    // the worker never waits for painting.
    std::unique_lock<std::mutex> guard(m_mutex);
    // Cleared under the same lock that guards the copy: a value stored after this finds no mark
    // and posts again. Clearing it after the sink call would lose updates made meanwhile.
    m_pending[kind] = false;
    switch (kind) {
    case kArena: {
        const CFighter fighter1 = m_fighter1;
        const CFighter fighter2 = m_fighter2;
        guard.unlock();
        if (m_sinks.showFighters)
            m_sinks.showFighters(fighter1, fighter2);
        break;
    }
    case kScores: {
        const BoutScore score = m_score;
        guard.unlock();
        if (m_sinks.scoreChanged)
            m_sinks.scoreChanged(score);
        break;
    }
    case kGameState: {
        const bool running = m_bRunning;
        const BoutScore score = m_stateScore;
        guard.unlock();
        if (m_sinks.gameStateChanged)
            m_sinks.gameStateChanged(running, score);
        break;
    }
    case kPane:
        guard.unlock();
        if (m_sinks.repaintPane)
            m_sinks.repaintPane();
        break;
    case kHit: {
        const std::array<int32_t, 2> hit = m_hit;
        guard.unlock();
        if (m_sinks.hit)
            m_sinks.hit(hit[0], hit[1]);
        break;
    }
    case kTick: {
        const int64_t tick = m_nTick;
        // Reading resets both entries to -1, so a struck part is reported once and not repeated
        // with the next tick.
        const std::array<int32_t, 2> struck = std::exchange(m_struck, {-1, -1});
        guard.unlock();
        if (m_sinks.tickDone)
            m_sinks.tickDone(tick, struck);
        break;
    }
    case kEnd: {
        const BoutOutcome outcome = m_outcome;
        guard.unlock();
        if (m_sinks.boutEnded)
            m_sinks.boutEnded(outcome);
        break;
    }
    case kNothingToRun: {
        const auto players = m_nothingToRun;
        guard.unlock();
        if (m_sinks.nothingToRun)
            m_sinks.nothingToRun(players[0], players[1]);
        break;
    }
    // The number of kinds, not a request; listed so that the switch names every enumerator.
    case kKinds:
        break;
    }
}
