// The bridge between the bout worker and the windows: requests are coalesced per kind and
// served on the GUI thread with the newest values.
#include "shell/bout_bridge.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Floods a CBoutBridge from a second thread, then lets the GUI thread deliver the posted events
// and compares what the sinks recorded in plain locals. The calls only leave requests behind; the
// sinks run once sendPostedEvents is called here, so the locals need no lock. The other test
// destroys a bridge while a request is still queued.
TEST(BoutBridge, WorkerFloodBecomesOneRequestPerKindWithTheNewestValues)
{
    CBoutBridge bridge;
    std::vector<std::array<int32_t, 4>> scores;
    std::vector<QString> texts;
    std::vector<bool> images;
    std::vector<int> arenaX;
    int panes = 0;
    int sounds = 0;
    Qt::HANDLE guiThread = QThread::currentThreadId();
    bool allOnGui = true;
    // Once false the flag stays false, so a single sink call on another thread is enough to fail
    // the check at the end.
    auto onGui = [&] { allOnGui = allOnGui && QThread::currentThreadId() == guiThread; };

    CBoutBridge::Sinks sinks;
    sinks.setScores = [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        onGui();
        scores.push_back({a, b, c, d});
    };
    sinks.setStatusText = [&](const QString& t) {
        onGui();
        texts.push_back(t);
    };
    sinks.setStartImage = [&](bool r) {
        onGui();
        images.push_back(r);
    };
    sinks.showFighters = [&](const CFighter& f1, const CFighter&) {
        onGui();
        arenaX.push_back(f1.m_x);
    };
    sinks.repaintPane = [&] {
        onGui();
        ++panes;
    };
    sinks.playHitSound = [&] {
        onGui();
        ++sounds;
    };
    bridge.SetSinks(sinks);

    // Both fighters live inside the worker and are gone before showFighters runs, so the bridge
    // cannot rely on references to them.
    std::thread worker([&bridge] {
        CFighter f1;
        CFighter f2;
        for (int i = 0; i < 5000; ++i) {
            f1.m_x = i;
            bridge.RedrawArena(f1, f2);
            bridge.SetScores(i, i + 1, i + 2, i + 3);
            bridge.SetStartImage(i % 2 == 0);
            bridge.SetStatusText("line " + std::to_string(i));
            bridge.RepaintPane();
            bridge.PlayHitSound();
        }
    });
    // Joining without running events keeps the GUI thread from serving anything midway, which
    // makes the count of six exact.
    worker.join();
    EXPECT_EQ(bridge.PendingRequests(), 6);  // nothing served yet, one per kind
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bridge.PendingRequests(), 0);

    EXPECT_TRUE(allOnGui);
    // The last round has i = 4999, giving scores 4999 to 5002 and, as 4999 is odd, a start image
    // of false.
    EXPECT_EQ(scores, (std::vector<std::array<int32_t, 4>>{{4999, 5000, 5001, 5002}}));
    EXPECT_EQ(texts, std::vector<QString>{QStringLiteral("line 4999")});
    EXPECT_EQ(images, std::vector<bool>{false});
    EXPECT_EQ(arenaX, std::vector<int>{4999});
    EXPECT_EQ(panes, 1);
    EXPECT_EQ(sounds, 1);

    // Later calls post again.
    bridge.SetScores(1, 2, 3, 4);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scores.size(), 2u);
}

TEST(BoutBridge, RequestsStillQueuedWhenTheBridgeGoesAreDropped)
{
    int served = 0;
    {
        CBoutBridge bridge;
        CBoutBridge::Sinks sinks;
        sinks.repaintPane = [&served] { ++served; };
        bridge.SetSinks(sinks);
        bridge.RepaintPane();
    }
    // The counter outlives the bridge, so a late delivery would show up as 1.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(served, 0);
}
