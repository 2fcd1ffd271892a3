#include "match/worker_pool.h"

#include <algorithm>
#include <system_error>

CWorkerThreads::CWorkerThreads(int32_t workers, PoolCaller caller)
    : m_firstThread(caller == PoolCaller::Works ? 1 : 0)
{
    const auto wanted = static_cast<size_t>(std::max(1, workers));
    for (size_t i = m_firstThread; i < wanted; ++i) {
        try {
            m_threads.emplace_back([this, i] { Loop(i); });
        } catch (const std::system_error&) {
            break;  // work on with the threads there are
        }
    }
}

CWorkerThreads::~CWorkerThreads()
{
    Close();
}

void CWorkerThreads::Start(int64_t count, Job job, std::stop_token stop)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_job = std::move(job);
        m_stop = std::move(stop);
        m_count = count;
        m_next = 0;
        m_busy = m_threads.size();
        ++m_round;
    }
    m_start.notify_all();
}

void CWorkerThreads::Finish()
{
    if (m_firstThread == 1)
        Work(0);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_job = nullptr;  // what it holds may go once the round is over
}

void CWorkerThreads::Close()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_quit)
            return;
        // A round left unfinished (a job threw on the caller) hands out nothing more.
        m_cancelled = true;
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_quit = true;
    }
    m_start.notify_all();
    m_threads.clear();  // joins
}

void CWorkerThreads::Loop(size_t worker)
{
    int64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_start.wait(lock, [&] { return m_quit || m_round != seen; });
            if (m_quit)
                return;
            seen = m_round;
        }
        Work(worker);
        bool last = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            last = --m_busy == 0;
        }
        if (last)
            m_done.notify_one();
    }
}

void CWorkerThreads::Work(size_t worker)
{
    // The round's job, count and stop are only written between rounds, under the lock that
    // the threads took to see the round begin.
    while (!m_stop.stop_requested() && !m_cancelled.load(std::memory_order_relaxed)) {
        const int64_t k = m_next.fetch_add(1, std::memory_order_relaxed);
        if (k >= m_count)
            return;
        m_job(k, worker);
    }
}
