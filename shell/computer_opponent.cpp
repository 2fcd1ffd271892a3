/*
 * Runs a search on a worker thread with its own copies of the programs and options, and brings
 * progress and result back as queued calls to this object's thread. The level, the writing flag
 * and the run number have no lock, so the public methods belong on that thread too.
 */
#include "shell/computer_opponent.h"

#include "shell/window_search.h"

#include <QMetaObject>

int CComputerOpponent::Seconds(Level level)
{
    switch (level) {
    case Level::Easy:
        return 1;
    case Level::Medium:
        return 5;
    case Level::Hard:
        return 20;
    case Level::Off:
        break;
    }
    return 0;
}

CComputerOpponent::CComputerOpponent(QObject* parent)
    : QObject(parent), m_options(WindowSearchOptions(0))
{
    m_options.sides = SearchSides::Second;  // the counter plays as player 2
}

CComputerOpponent::~CComputerOpponent()
{
    m_worker.request_stop();
}

void CComputerOpponent::SetLevel(Level level)
{
    m_level = level;
    if (level == Level::Off)
        Cancel();
}

void CComputerOpponent::Write(const CProgramSet& player1)
{
    // A search already running keeps the time budget it started with, even if the level has
    // changed since.
    if (m_bWriting || m_level == Level::Off)
        return;
    // Also true for a thread that has finished, where the join returns at once; after Cancel it
    // can block the caller.
    if (m_worker.joinable()) {
        // A cancelled search ends with its generation in progress.
        m_worker.request_stop();
        m_worker.join();
    }
    SearchOptions options = Seeded(m_options);
    // Set again because Options() lets callers change it.
    options.sides = SearchSides::Second;
    if (options.generations <= 0)
        options.seconds = Seconds(m_level);
    m_bWriting = true;
    const uint64_t run = ++m_nRun;
    m_worker = std::jthread(
        [this, player1, options, run](std::stop_token stop) { Run(stop, player1, options, run); });
}

void CComputerOpponent::Cancel()
{
    // Does not wait for the worker. If run 3 is cancelled, m_nRun becomes 4, and calls still
    // queued with 3 are ignored.
    m_bWriting = false;
    ++m_nRun;
    m_worker.request_stop();
}

void CComputerOpponent::Run(std::stop_token stop, CProgramSet target, SearchOptions options,
                            uint64_t run)
{
    options.stop = stop;
    const SearchOptions budget = options;
    options.progress = [this, budget, run](const SearchProgress& p) {
        const int percent = static_cast<int>(ShareDone(budget, p) * 100);
        QMetaObject::invokeMethod(
            this,
            [this, percent, run] {
                if (run == m_nRun)  // not cancelled since
                    emit progress(percent);
            },
            Qt::QueuedConnection);
    };
    SearchResult result = RunSearch(target, {}, options);
    // Saves posting a useless result; the run check below is still needed for a Cancel that comes
    // after this line.
    if (stop.stop_requested())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, run, best = std::move(result.best), generations = result.generations] {
            if (run != m_nRun)  // cancelled
                return;
            m_bWriting = false;
            emit written(best, generations);
        },
        Qt::QueuedConnection);
}
