#pragma once

#include "match/bout_recording.h"
#include "programs/program_set.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

/// Plays one headless bout at a time on a worker thread, as a tournament plays it, and hands
/// its recording to the GUI thread. A new bout, Cancel or the end of this object stops the
/// one in flight before its next tick; its recording is never handed over.
class CBackgroundBout : public QObject {
public:
    using Done = std::function<void(CBoutRecording recording)>;

    explicit CBackgroundBout(QObject* parent = nullptr);
    ~CBackgroundBout() override;
    CBackgroundBout(const CBackgroundBout&) = delete;
    CBackgroundBout& operator=(const CBackgroundBout&) = delete;

    /// Plays `set1` against `set2` for at most `maxTicks` ticks; `done` runs on this object's
    /// thread with the recording, unless another Play, Cancel or the destructor came first.
    void Play(CProgramSet set1, CProgramSet set2, int64_t maxTicks, Done done);
    /// Stops the bout in flight, if any, and drops its result.
    void Cancel();
    /// A bout is being played or its result is on its way.
    bool Busy() const { return static_cast<bool>(m_done); }

private:
    void Run(CProgramSet set1, CProgramSet set2, int64_t maxTicks, uint64_t generation);

    std::thread m_worker;
    std::atomic<bool> m_bCancel{false};
    uint64_t m_nGeneration = 0;  ///< GUI thread only: the bout whose result is wanted
    Done m_done;                 ///< GUI thread only
};
