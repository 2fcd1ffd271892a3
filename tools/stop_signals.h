#pragma once

// SIGINT, SIGTERM and SIGHUP as a request to stop: the first one asks the work to end and
// leave what it has; a second one ends the process at once. Signals are taken by a thread of
// their own with sigwait, so that nothing runs inside a signal handler.

#include <atomic>
#include <csignal>
#include <memory>
#include <stop_token>
#include <thread>

#include <pthread.h>
#include <unistd.h>

class CStopSignals {
public:
    /// Blocks the signals in the calling thread, and so in every thread it starts later:
    /// construct before any other thread.
    CStopSignals() : m_state(std::make_shared<State>())
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([state = m_state, set] {
            for (;;) {
                int sig = 0;
                if (sigwait(&set, &sig) != 0)
                    continue;
                int none = 0;
                if (!state->signal.compare_exchange_strong(none, sig))
                    ::_exit(128 + state->signal.load());  // the second: no more waiting
                state->source.request_stop();
            }
        }).detach();
    }

    std::stop_token Token() const { return m_state->source.get_token(); }
    /// The first signal taken, 0 while none came.
    int Signal() const { return m_state->signal.load(); }

private:
    struct State {
        std::stop_source source;
        std::atomic<int> signal{0};
    };
    std::shared_ptr<State> m_state;
};
