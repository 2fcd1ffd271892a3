#pragma once

// What the loopback tests of the transport share: a bounded wait that keeps the event loop
// turning, and the sample sets.

#include "programs/program_set.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test {

/// Runs the event loop until `done` or `ms`; says whether `done` came.
inline bool WaitFor(const std::function<bool()>& done, qint64 ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

inline CProgramSet Sample(const char* name)
{
    CProgramSet set;
    EXPECT_TRUE(set.Load(std::string(BRAWLINO_SAMPLES_DIR) + "/" + name));
    return set;
}

}  // namespace test
