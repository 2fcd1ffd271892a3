#include "shell/computer_opponent.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>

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

CComputerOpponent::CComputerOpponent(QObject* parent) : QObject(parent)
{
    m_options.sides = SearchSides::Second;  // the counter plays as player 2
    m_options.generations = 0;
    m_options.seed = 0;
    m_options.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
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
    if (m_bWriting || m_level == Level::Off)
        return;
    if (m_worker.joinable()) {
        // A cancelled search ends with its generation in progress.
        m_worker.request_stop();
        m_worker.join();
    }
    SearchOptions options = m_options;
    options.sides = SearchSides::Second;
    if (options.generations <= 0)
        options.seconds = Seconds(m_level);
    if (options.seed == 0)
        options.seed =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    m_bWriting = true;
    const uint64_t run = ++m_nRun;
    m_worker = std::jthread(
        [this, player1, options, run](std::stop_token stop) { Run(stop, player1, options, run); });
}

void CComputerOpponent::Cancel()
{
    m_bWriting = false;
    ++m_nRun;
    m_worker.request_stop();
}

void CComputerOpponent::Run(std::stop_token stop, CProgramSet target, SearchOptions options,
                            uint64_t run)
{
    options.stop = stop;
    const double seconds = options.seconds;
    const int64_t generations = options.generations;
    options.progress = [this, seconds, generations, run](const SearchProgress& p) {
        const double share =
            generations > 0 ? static_cast<double>(p.generation) / static_cast<double>(generations)
                            : p.seconds / seconds;
        const int percent = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
        QMetaObject::invokeMethod(
            this,
            [this, percent, run] {
                if (run == m_nRun && m_bWriting)
                    emit progress(percent);
            },
            Qt::QueuedConnection);
    };
    SearchResult result = RunSearch(target, {}, options);
    if (stop.stop_requested())
        return;
    QMetaObject::invokeMethod(
        this,
        [this, run, best = std::move(result.best), generations = result.generations] {
            if (run != m_nRun || !m_bWriting)
                return;
            m_bWriting = false;
            emit written(best, generations);
        },
        Qt::QueuedConnection);
}
