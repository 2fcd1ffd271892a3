#pragma once

#include <atomic>
#include <mutex>
#include <thread>

/// The one lock over both program sets and both fighters. A plain mutex would let the bout
/// worker re-take it at once between motion steps at speed 0 and starve the window thread,
/// so lockers announce themselves and the worker steps aside while anyone waits.
class CGameLock {
public:
    void lock()
    {
        m_waiting.fetch_add(1, std::memory_order_acq_rel);
        m_mutex.lock();
        m_waiting.fetch_sub(1, std::memory_order_acq_rel);
    }
    bool try_lock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

    /// True when another thread waits for the lock.
    bool HasWaiters() const { return m_waiting.load(std::memory_order_acquire) > 0; }

    /// Called by the worker while it holds the lock: if another thread is waiting, hand the
    /// lock over and take it back afterwards. True when the lock was handed over.
    bool LetWaitersIn(std::unique_lock<CGameLock>& held)
    {
        if (m_waiting.load(std::memory_order_acquire) == 0)
            return false;
        held.unlock();
        while (m_waiting.load(std::memory_order_acquire) > 0)
            std::this_thread::yield();
        held.lock();
        return true;
    }

private:
    std::mutex m_mutex;
    std::atomic<int> m_waiting{0};
};
