// The worker pool under tournaments and the search: every index of a round once, on states
// that last from round to round; a caller free between Start and Finish; a stop or a job that
// throws ends the round without the rest.
#include "match/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

/// What one worker did: the indices it ran, round after round.
struct Seen {
    std::vector<int64_t> indices;
    std::vector<std::thread::id> threads;
};

TEST(WorkerPool, EveryIndexOnceARoundOnStatesThatLastAcrossRounds)
{
    const int64_t rounds[] = {37, 0, 1, 200};
    for (const PoolCaller caller : {PoolCaller::Works, PoolCaller::Waits}) {
        for (const int32_t workers : {1, 2, 4}) {
            const auto where = ::testing::Message()
                               << workers << " workers, caller "
                               << (caller == PoolCaller::Works ? "works" : "waits");
            CWorkerPool<Seen> pool(workers, caller);
            ASSERT_EQ(pool.Workers(), static_cast<size_t>(workers)) << where;
            std::vector<int64_t> expected;
            for (const int64_t count : rounds) {
                pool.Run(count, [](int64_t k, Seen& seen) {
                    seen.indices.push_back(k);
                    seen.threads.push_back(std::this_thread::get_id());
                });
                for (int64_t k = 0; k < count; ++k)
                    expected.push_back(k);
            }
            std::vector<int64_t> all;
            for (size_t w = 0; w < pool.Workers(); ++w) {
                const Seen& seen = pool.StateOf(w);
                all.insert(all.end(), seen.indices.begin(), seen.indices.end());
                // Worker 0 is the calling thread exactly when the caller works.
                for (const std::thread::id id : seen.threads) {
                    EXPECT_EQ(id == std::this_thread::get_id(),
                              w == 0 && caller == PoolCaller::Works)
                        << where << ", worker " << w;
                }
            }
            std::sort(all.begin(), all.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(all, expected) << where;
            if (workers == 1) {
                // One worker takes the indices in order: the tournament's single job hands
                // results over as they come.
                const std::vector<int64_t>& one = pool.StateOf(0).indices;
                std::vector<int64_t> inOrder;
                for (const int64_t count : rounds) {
                    for (int64_t k = 0; k < count; ++k)
                        inOrder.push_back(k);
                }
                EXPECT_EQ(one, inOrder) << where;
            }
        }
    }
}

TEST(WorkerPool, AWaitingCallerIsFreeWhileTheThreadsWork)
{
    // The caller waits for the jobs before Finish: a pool that only worked inside Finish
    // would keep it waiting for good.
    CWorkerPool<Seen> pool(2, PoolCaller::Waits);
    std::mutex mutex;
    std::condition_variable changed;
    int64_t done = 0;
    pool.Start(5, [&](int64_t k, Seen& seen) {
        seen.indices.push_back(k);
        std::lock_guard<std::mutex> lock(mutex);
        ++done;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(20), [&] { return done == 5; }));
    }
    pool.Finish();
    EXPECT_EQ(pool.StateOf(0).indices.size() + pool.StateOf(1).indices.size(), 5u);
}

TEST(WorkerPool, AStopHandsOutNothingMoreAndTheNextRoundRunsWhole)
{
    for (const PoolCaller caller : {PoolCaller::Works, PoolCaller::Waits}) {
        CWorkerPool<Seen> pool(3, caller);
        std::stop_source stop;
        std::mutex mutex;
        std::condition_variable stopped;
        // Index 0 stops the round; every other job returns only once the stop is asked, so a
        // worker that takes an index after its first has seen the stop.
        pool.Run(
            100,
            [&](int64_t k, Seen& seen) {
                seen.indices.push_back(k);
                std::unique_lock<std::mutex> lock(mutex);
                if (k == 0) {
                    stop.request_stop();
                    stopped.notify_all();
                } else {
                    stopped.wait(lock, [&] { return stop.stop_requested(); });
                }
            },
            stop.get_token());
        size_t ran = 0;
        for (size_t w = 0; w < pool.Workers(); ++w)
            ran += pool.StateOf(w).indices.size();
        EXPECT_GE(ran, 1u);
        EXPECT_LE(ran, pool.Workers());

        pool.Run(50, [](int64_t k, Seen& seen) { seen.indices.push_back(k); });
        size_t after = 0;
        for (size_t w = 0; w < pool.Workers(); ++w)
            after += pool.StateOf(w).indices.size();
        EXPECT_EQ(after, ran + 50);
    }
}

TEST(WorkerPool, AJobThatThrowsOnTheCallerEndsTheRoundAndThePoolStillGoesAway)
{
    std::mutex mutex;
    std::vector<int64_t> ran;
    const auto caller = std::this_thread::get_id();
    {
        CWorkerPool<Seen> pool(3, PoolCaller::Works);
        EXPECT_THROW(pool.Run(100000,
                              [&](int64_t k, Seen&) {
                                  {
                                      std::lock_guard<std::mutex> lock(mutex);
                                      ran.push_back(k);
                                  }
                                  if (std::this_thread::get_id() == caller)
                                      throw std::runtime_error("the sink failed");
                              }),
                     std::runtime_error);
    }  // the threads end here, their jobs done, before the states go
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(std::adjacent_find(ran.begin(), ran.end()), ran.end()) << "an index ran twice";
}

}  // namespace
