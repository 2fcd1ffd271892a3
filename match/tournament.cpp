#include "match/tournament.h"

#include "match/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace {

/// The hand-over is woken once this share of the window is ready in order (or the last bout
/// is in), not for every bout: on a machine with as many cores as jobs a wake-up per bout
/// costs a context switch that the workers pay for.
constexpr int64_t kWakeDivisor = 4;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

using BoutPool = CWorkerPool<CHeadlessBouts>;

int64_t SliceSize(const std::vector<Entrant>& entrants, const TournamentRun& run)
{
    return run.shard.SizeOf(BoutCount(static_cast<int64_t>(entrants.size())));
}

/// The k-th bout of the slice.
BoutRecord PlayBout(CHeadlessBouts& bouts, const std::vector<Entrant>& entrants,
                    const TournamentRun& run, int64_t k)
{
    BoutRecord record;
    record.index = run.shard.BoutAt(k);
    record.pairing = PairingAt(record.index, static_cast<int64_t>(entrants.size()));
    record.result = bouts.Play(entrants[static_cast<size_t>(record.pairing.p1)].set,
                               entrants[static_cast<size_t>(record.pairing.p2)].set, run.maxTicks);
    return record;
}

/// Calls the progress callback every kProgressEvery and at the last bout.
class ProgressClock {
public:
    ProgressClock(const TournamentRun& run, int64_t total) : m_run(run), m_total(total) {}

    void Handed(int64_t handed)
    {
        const auto now = std::chrono::steady_clock::now();
        if (m_run.progress && (now - m_last >= kProgressEvery || handed == m_total)) {
            m_run.progress(handed, m_total);
            m_last = now;
        }
    }

private:
    const TournamentRun& m_run;
    const int64_t m_total;
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
};

/// One worker, the calling thread: each result is handed over as it is played.
int64_t RunOnCaller(const std::vector<Entrant>& entrants, const TournamentRun& run,
                    const std::function<void(const BoutRecord&)>& sink)
{
    const int64_t total = SliceSize(entrants, run);
    ProgressClock progress(run, total);
    int64_t handed = 0;
    BoutPool pool(1, PoolCaller::Works);
    pool.Run(
        total,
        [&](int64_t k, CHeadlessBouts& bouts) {
            sink(PlayBout(bouts, entrants, run, k));
            progress.Handed(++handed);
        },
        run.stop);
    return handed;
}

/// The pool's threads play the bouts into a window of results waiting for their turn; the
/// calling thread hands them over in order.
class OrderedRun {
public:
    OrderedRun(const std::vector<Entrant>& entrants, const TournamentRun& run, BoutPool& pool)
        : m_entrants(entrants), m_run(run), m_pool(pool), m_total(SliceSize(entrants, run)),
          m_window(std::max<int64_t>(1, run.windowPerJob) * run.jobs),
          m_wakeAt(std::max<int64_t>(1, m_window / kWakeDivisor)),
          m_slots(static_cast<size_t>(m_window))
    {}

    int64_t Run(const std::function<void(const BoutRecord&)>& sink)
    {
        // The pool hands out nothing more once a stop is asked or the hand-over ends.
        const std::stop_callback forward(m_run.stop, [this] { m_end.request_stop(); });
        m_pool.Start(
            m_total, [this](int64_t k, CHeadlessBouts& bouts) { Work(k, bouts); },
            m_end.get_token());
        // Also when the sink throws: the workers are let go before the window goes.
        const struct Ending {
            OrderedRun& run;
            ~Ending() { run.End(); }
        } ending{*this};

        int64_t handed = 0;
        ProgressClock progress(m_run, m_total);
        std::vector<BoutRecord> batch;
        while (handed < m_total) {
            bool wake = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait_for(lock, kProgressEvery,
                                 [&] { return BatchReady() || m_run.stop.stop_requested(); });
                if (m_run.stop.stop_requested())
                    break;
                for (int64_t k = handed; k < m_total && Slot(k).has_value(); ++k) {
                    batch.push_back(*Slot(k));
                    Slot(k).reset();
                }
                m_handed = handed + static_cast<int64_t>(batch.size());
                wake = m_waiting > 0 && !batch.empty();
            }
            if (wake)
                m_room.notify_all();
            for (const BoutRecord& record : batch) {
                if (m_run.stop.stop_requested())
                    break;  // nothing more is handed out, even of a batch
                sink(record);
                ++handed;
            }
            batch.clear();
            progress.Handed(handed);
        }
        return handed;
    }

private:
    std::optional<BoutRecord>& Slot(int64_t k)
    {
        return m_slots[static_cast<size_t>(k % m_window)];
    }

    /// Under the lock: enough results are ready in order to be worth a wake-up.
    bool BatchReady() const { return m_inOrder == m_total || m_inOrder - m_handed >= m_wakeAt; }

    /// Bout k on a worker; the pool hands them out in increasing order.
    void Work(int64_t k, CHeadlessBouts& bouts)
    {
        // A slot is free again once its result has been taken out. The lock is taken only
        // when there may be no room: one lock a bout, not two.
        if (k >= m_handed.load(std::memory_order_acquire) + m_window) {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_waiting;
            m_room.wait(lock, [&] { return m_stopped || k < m_handed + m_window; });
            --m_waiting;
            if (m_stopped)
                return;
        }
        if (m_end.stop_requested())
            return;
        const BoutRecord record = PlayBout(bouts, m_entrants, m_run, k);
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Slot(k) = record;
            if (k == m_inOrder) {
                while (m_inOrder < m_total && m_inOrder < m_handed + m_window &&
                       Slot(m_inOrder).has_value())
                    ++m_inOrder;
                wake = BatchReady();
            }
        }
        if (wake)
            m_ready.notify_one();
    }

    void End()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_end.request_stop();
        m_room.notify_all();
        m_pool.Finish();
    }

    const std::vector<Entrant>& m_entrants;
    const TournamentRun& m_run;
    BoutPool& m_pool;
    const int64_t m_total;
    const int64_t m_window;
    const int64_t m_wakeAt;
    std::stop_source m_end;

    std::mutex m_mutex;
    std::condition_variable m_ready;  ///< the result the hand-over waits for is in
    std::condition_variable m_room;   ///< the window moved on, or the run ends
    /// Results handed over (their slots are free): written under the lock, read without.
    std::atomic<int64_t> m_handed{0};
    int64_t m_inOrder = 0;  ///< results ready without a gap from the first bout
    int32_t m_waiting = 0;  ///< workers waiting for room in the window
    bool m_stopped = false;
    std::vector<std::optional<BoutRecord>> m_slots;
};

}  // namespace

int64_t BoutCount(int64_t entrants)
{
    return entrants < 2 ? 0 : entrants * (entrants - 1);
}

Pairing PairingAt(int64_t index, int64_t entrants)
{
    const int64_t p1 = index / (entrants - 1);
    const int64_t other = index % (entrants - 1);
    return {static_cast<int32_t>(p1), static_cast<int32_t>(other < p1 ? other : other + 1)};
}

int64_t Shard::SizeOf(int64_t total) const
{
    return total < index ? 0 : (total - index) / count + 1;
}

std::optional<Shard> ParseShard(const std::string& text)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return std::nullopt;
    Shard shard;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto k = std::from_chars(first, first + slash, shard.index);
    const auto n = std::from_chars(first + slash + 1, last, shard.count);
    if (k.ec != std::errc() || k.ptr != first + slash || n.ec != std::errc() || n.ptr != last)
        return std::nullopt;
    if (shard.count < 1 || shard.index < 1 || shard.index > shard.count)
        return std::nullopt;
    return shard;
}

int64_t RunTournament(const std::vector<Entrant>& entrants, const TournamentRun& run,
                      const std::function<void(const BoutRecord&)>& sink)
{
    if (run.jobs > 1) {
        BoutPool pool(run.jobs, PoolCaller::Waits);
        if (pool.Workers() > 0) {
            OrderedRun ordered(entrants, run, pool);
            return ordered.Run(sink);
        }
    }
    // One job, or no thread to be had: no hand-over.
    return RunOnCaller(entrants, run, sink);
}
