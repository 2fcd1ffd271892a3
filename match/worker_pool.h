#pragma once

// Worker threads that share out the indexed jobs of one round at a time. Tournaments and the
// counter-program search both play bouts on them: each worker keeps a state of its own (its
// world) for all the rounds, since fresh fighters cost allocations.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

/// Whether the thread that runs a round works on it too.
enum class PoolCaller {
    Works,  ///< worker 0 is the calling thread, inside Finish: one worker needs no thread
    Waits,  ///< every worker is a thread, so the caller is free between Start and Finish
};

/// The threads and the round, without the workers' states.
class CWorkerThreads {
public:
    /// Calls for one index on the given worker.
    using Job = std::function<void(int64_t index, size_t worker)>;

    /// `workers` of at least 1; fewer threads when the system gives fewer.
    CWorkerThreads(int32_t workers, PoolCaller caller);
    ~CWorkerThreads();

    CWorkerThreads(const CWorkerThreads&) = delete;
    CWorkerThreads& operator=(const CWorkerThreads&) = delete;

    /// The workers there are: the threads started, and the caller when it works.
    size_t Workers() const { return m_threads.size() + m_firstThread; }

    /// Hands out job(0) .. job(count - 1) to the threads, each index once, in increasing
    /// order of taking; none is handed out once `stop` is asked. Returns at once.
    void Start(int64_t count, Job job, std::stop_token stop = {});
    /// Works on the round when the caller works, then waits until every job handed out is
    /// done. Each Start needs its Finish before the next Start.
    void Finish();
    /// Lets the jobs in progress end, hands out no more and ends the threads. Idempotent.
    void Close();

private:
    void Loop(size_t worker);
    void Work(size_t worker);

    const size_t m_firstThread;  ///< 1 when worker 0 is the caller
    std::mutex m_mutex;
    std::condition_variable m_start;
    std::condition_variable m_done;
    Job m_job;
    std::stop_token m_stop;
    int64_t m_count = 0;
    std::atomic<int64_t> m_next{0};
    size_t m_busy = 0;  ///< threads still in the round
    int64_t m_round = 0;
    std::atomic<bool> m_cancelled{false};
    bool m_quit = false;
    std::vector<std::jthread> m_threads;
};

/// CWorkerThreads with a `State` per worker, made before the threads run and kept until the
/// pool goes.
template <class State>
class CWorkerPool {
public:
    using Job = std::function<void(int64_t index, State& state)>;

    CWorkerPool(int32_t workers, PoolCaller caller) : m_threads(workers, caller)
    {
        for (size_t i = 0; i < m_threads.Workers(); ++i)
            m_states.push_back(std::make_unique<State>());
    }
    // The threads end before the states they work on.
    ~CWorkerPool() { m_threads.Close(); }

    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    size_t Workers() const { return m_states.size(); }

    void Start(int64_t count, Job job, std::stop_token stop = {})
    {
        m_threads.Start(
            count,
            [this, job = std::move(job)](int64_t index, size_t worker) {
                job(index, *m_states[worker]);
            },
            std::move(stop));
    }
    void Finish() { m_threads.Finish(); }
    /// Start and Finish: returns when the round is done.
    void Run(int64_t count, Job job, std::stop_token stop = {})
    {
        Start(count, std::move(job), std::move(stop));
        Finish();
    }

    /// A worker's state, to read between rounds.
    const State& StateOf(size_t worker) const { return *m_states[worker]; }

private:
    // Filled before any round, so the threads only read the vector.
    std::vector<std::unique_ptr<State>> m_states;
    CWorkerThreads m_threads;
};
