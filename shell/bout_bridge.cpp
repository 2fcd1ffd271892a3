/*
 * Carries display calls made on one thread to callbacks on the thread this object lives in. Each
 * display operation locks m_mutex, stores its value if it has one and marks its kind pending;
 * Serve later copies the value out, drops the lock and calls the matching sink. Values are
 * overwritten, not queued, so kinds arrive in the order of their first unserved post: scores
 * posted before the end of a bout and changed after it still arrive first, with the changed
 * numbers.
 */
#include "shell/bout_bridge.h"

#include "fighter/move_kind.h"

#include <QMetaObject>

#include <utility>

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

void CBoutBridge::SetScores(int32_t hits1, int32_t hits2, int32_t games1, int32_t games2)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_scores = {hits1, hits2, games1, games2};
    PostLocked(kScores);
}

void CBoutBridge::SetStartImage(bool running)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_bRunning = running;
    PostLocked(kStartImage);
}

void CBoutBridge::RepaintPane()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    PostLocked(kPane);
}

void CBoutBridge::SetStatusText(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_strStatus = QString::fromStdString(text);
    PostLocked(kStatus);
}

// Carries no count: several hits before the request is served give one sound.
void CBoutBridge::PlayHitSound()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    PostLocked(kSound);
}

// The tick is overwritten, but struck parts are kept until served, so a hit is not lost when a
// later tick without one comes first. If player 1 strikes part 2 in tick 10 and nobody scores in
// tick 11, one request delivers tick 11 with {2, -1}.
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

void CBoutBridge::BoutEnded(int32_t hits1, int32_t hits2)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_endHits = {hits1, hits2};
    PostLocked(kEnd);
}

void CBoutBridge::NothingToRun(bool player1, bool player2)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_nothingToRun = {player1, player2};
    PostLocked(kNothingToRun);
}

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
    // Cleared before the sink runs, so a value stored during the sink call posts a new request;
    // clearing it afterwards would leave that value unshown.
    m_pending[kind] = false;
    switch (kind) {
    case kArena: {
        const CFighter fighter1 = m_fighter1;
        const CFighter fighter2 = m_fighter2;
        guard.unlock();
        // The sinks are read without the mutex, which holds only while nobody replaces them once
        // requests can be served.
        if (m_sinks.showFighters)
            m_sinks.showFighters(fighter1, fighter2);
        break;
    }
    case kScores: {
        const auto scores = m_scores;
        guard.unlock();
        if (m_sinks.setScores)
            m_sinks.setScores(scores[0], scores[1], scores[2], scores[3]);
        break;
    }
    case kStartImage: {
        const bool running = m_bRunning;
        guard.unlock();
        if (m_sinks.setStartImage)
            m_sinks.setStartImage(running);
        break;
    }
    case kPane:
        guard.unlock();
        if (m_sinks.repaintPane)
            m_sinks.repaintPane();
        break;
    case kStatus: {
        const QString text = m_strStatus;
        guard.unlock();
        if (m_sinks.setStatusText)
            m_sinks.setStatusText(text);
        break;
    }
    case kSound:
        guard.unlock();
        if (m_sinks.playHitSound)
            m_sinks.playHitSound();
        break;
    case kTick: {
        const int64_t tick = m_nTick;
        // Taking and resetting in one locked step reports each kept hit once; a hit stored after
        // this goes to the next request.
        const std::array<int32_t, 2> struck = std::exchange(m_struck, {-1, -1});
        guard.unlock();
        if (m_sinks.tickDone)
            m_sinks.tickDone(tick, struck);
        break;
    }
    case kEnd: {
        const std::array<int32_t, 2> hits = m_endHits;
        guard.unlock();
        if (m_sinks.boutEnded)
            m_sinks.boutEnded(hits[0], hits[1]);
        break;
    }
    case kNothingToRun: {
        const auto players = m_nothingToRun;
        guard.unlock();
        if (m_sinks.nothingToRun)
            m_sinks.nothingToRun(players[0], players[1]);
        break;
    }
    // The number of kinds, used as the array size and never posted; the guard unlocks on return.
    case kKinds:
        break;
    }
}
