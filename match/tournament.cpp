#include "match/tournament.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

/// The hand-over is woken once this share of the window is ready in order (or the last bout
/// is in), not for every bout: on a machine with as many cores as jobs a wake-up per bout
/// costs a context switch that the workers pay for.
constexpr int64_t kWakeDivisor = 4;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

/// The work queue: the next bout to hand out and the window of results waiting for their
/// turn. The calling thread hands results over in order.
class OrderedRun {
public:
    OrderedRun(const std::vector<Entrant>& entrants, const TournamentRun& run)
        : m_entrants(entrants), m_run(run),
          m_total(run.shard.SizeOf(BoutCount(static_cast<int64_t>(entrants.size())))),
          m_window(std::max<int64_t>(1, run.windowPerJob) * run.jobs),
          m_wakeAt(std::max<int64_t>(1, m_window / kWakeDivisor)),
          m_slots(static_cast<size_t>(m_window))
    {}

    int64_t Run(const std::function<void(const BoutRecord&)>& sink)
    {
        std::vector<std::jthread> workers;
        for (int32_t i = 0; i < m_run.jobs; ++i) {
            try {
                workers.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;  // play on with the workers there are
            }
        }
        if (workers.empty())
            return 0;

        int64_t handed = 0;
        auto lastProgress = std::chrono::steady_clock::now();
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
            const auto now = std::chrono::steady_clock::now();
            if (m_run.progress && (now - lastProgress >= kProgressEvery || handed == m_total)) {
                m_run.progress(handed, m_total);
                lastProgress = now;
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_room.notify_all();
        return handed;
    }

private:
    std::optional<BoutRecord>& Slot(int64_t k)
    {
        return m_slots[static_cast<size_t>(k % m_window)];
    }

    /// Under the lock: enough results are ready in order to be worth a wake-up.
    bool BatchReady() const { return m_inOrder == m_total || m_inOrder - m_handed >= m_wakeAt; }

    void Work()
    {
        const auto n = static_cast<int64_t>(m_entrants.size());
        CHeadlessBouts bouts;
        for (;;) {
            int64_t k = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                // A slot is free again once its result has been taken out.
                ++m_waiting;
                m_room.wait(lock, [&] {
                    return m_stopped || m_next >= m_total || m_next < m_handed + m_window;
                });
                --m_waiting;
                if (m_stopped || m_next >= m_total || m_run.stop.stop_requested())
                    return;
                k = m_next++;
            }
            BoutRecord record;
            record.index = m_run.shard.BoutAt(k);
            record.pairing = PairingAt(record.index, n);
            record.result =
                bouts.Play(m_entrants[static_cast<size_t>(record.pairing.p1)].set,
                           m_entrants[static_cast<size_t>(record.pairing.p2)].set, m_run.maxTicks);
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
    }

    const std::vector<Entrant>& m_entrants;
    const TournamentRun& m_run;
    const int64_t m_total;
    const int64_t m_window;
    const int64_t m_wakeAt;

    std::mutex m_mutex;
    std::condition_variable m_ready;  ///< the result the hand-over waits for is in
    std::condition_variable m_room;   ///< the window moved on, or the run ends
    int64_t m_next = 0;               ///< the next bout of the slice to hand out
    int64_t m_handed = 0;             ///< results handed over (their slots are free)
    int64_t m_inOrder = 0;            ///< results ready without a gap from the first bout
    int32_t m_waiting = 0;            ///< workers waiting for room in the window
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
    const auto n = static_cast<int64_t>(entrants.size());
    const int64_t total = run.shard.SizeOf(BoutCount(n));
    if (run.jobs > 1) {
        OrderedRun ordered(entrants, run);
        return ordered.Run(sink);
    }
    // One job: no threads, no hand-over.
    CHeadlessBouts bouts;
    auto lastProgress = std::chrono::steady_clock::now();
    int64_t k = 0;
    for (; k < total && !run.stop.stop_requested(); ++k) {
        BoutRecord record;
        record.index = run.shard.BoutAt(k);
        record.pairing = PairingAt(record.index, n);
        record.result =
            bouts.Play(entrants[static_cast<size_t>(record.pairing.p1)].set,
                       entrants[static_cast<size_t>(record.pairing.p2)].set, run.maxTicks);
        sink(record);
        const auto now = std::chrono::steady_clock::now();
        if (run.progress && (now - lastProgress >= kProgressEvery || k + 1 == total)) {
            run.progress(k + 1, total);
            lastProgress = now;
        }
    }
    return k;
}
