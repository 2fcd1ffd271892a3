// The bridge between the bout worker and the windows: requests are coalesced per kind and
// served on the GUI thread with the newest values.
#include "shell/bout_bridge.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <utility>
#include <vector>

// The worker is joined before the GUI thread handles any event, so all 25,000 calls (5000 rounds
// of five kinds) arrive before one is served. That makes the expected counts exact instead of
// dependent on thread timing.
TEST(BoutBridge, WorkerFloodBecomesOneRequestPerKindWithTheNewestValues)
{
    CBoutBridge bridge;
    std::vector<BoutScore> scores;
    std::vector<std::pair<bool, BoutScore>> states;
    std::vector<int> arenaX;
    int panes = 0;
    std::vector<std::array<int32_t, 2>> hits;
    Qt::HANDLE guiThread = QThread::currentThreadId();
    bool allOnGui = true;
    // Once one sink has run on another thread the flag stays false, so a single check at the end
    // covers every call.
    auto onGui = [&] { allOnGui = allOnGui && QThread::currentThreadId() == guiThread; };

    CBoutBridge::Sinks sinks;
    sinks.scoreChanged = [&](const BoutScore& score) {
        onGui();
        scores.push_back(score);
    };
    sinks.gameStateChanged = [&](bool running, const BoutScore& score) {
        onGui();
        states.push_back({running, score});
    };
    sinks.showFighters = [&](const CFighter& f1, const CFighter&) {
        onGui();
        arenaX.push_back(f1.m_x);
    };
    sinks.repaintPane = [&] {
        onGui();
        ++panes;
    };
    sinks.hit = [&](int32_t player, int32_t part) {
        onGui();
        hits.push_back({player, part});
    };
    // The sinks are in place before the worker starts; they capture this function's locals by
    // reference, and those outlive every call made here.
    bridge.SetSinks(sinks);

    // Both fighters live inside the worker and are destroyed when it ends, before showFighters
    // runs, so the position must reach the sink without relying on these objects.
    std::thread worker([&bridge] {
        CFighter f1;
        CFighter f2;
        for (int i = 0; i < 5000; ++i) {
            f1.m_x = i;
            bridge.RedrawArena(f1, f2);
            bridge.ScoreChanged({{i, i + 1}, {i + 2, i + 3}});
            bridge.GameStateChanged(i % 2 == 0, {{i, 0}, {0, i}});
            bridge.RepaintPane();
            bridge.Hit(i % 2, i % 3);
        }
    });
    worker.join();
    EXPECT_EQ(bridge.PendingRequests(), 5);  // nothing served yet, one per kind
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bridge.PendingRequests(), 0);

    EXPECT_TRUE(allOnGui);
    // The last round has i = 4999: the score is {4999, 5000} and {5001, 5002}, running is false
    // because 4999 is odd, and the hit is 4999 % 2 = 1 and 4999 % 3 = 1.
    EXPECT_EQ(scores, (std::vector<BoutScore>{{{4999, 5000}, {5001, 5002}}}));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_FALSE(states[0].first);
    EXPECT_EQ(states[0].second, (BoutScore{{4999, 0}, {0, 4999}}));
    EXPECT_EQ(arenaX, std::vector<int>{4999});
    EXPECT_EQ(panes, 1);
    EXPECT_EQ(hits, (std::vector<std::array<int32_t, 2>>{{1, 1}}));

    // Later calls post again.
    bridge.ScoreChanged({{1, 2}, {3, 4}});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(scores.size(), 2u);
}

// The counter is declared outside the inner block, so it outlives the bridge and a request served
// too late would show up as a count of 1.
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
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(served, 0);
}

TEST(BoutBridge, TheScoreLineReadsAsTheGameHasAlwaysWrittenIt)
{
    // The cases cover an empty score, small numbers, and the largest 32-bit signed value, which
    // must print in full without separators.
    const struct {
        BoutScore score;
        const char* line;
    } cases[] = {
        {{}, "Score: 0 : 0 , Games: 0 : 0"},
        {{{3, 2}, {1, 0}}, "Score: 3 : 2 , Games: 1 : 0"},
        {{{120, 7}, {0, 2147483647}}, "Score: 120 : 7 , Games: 0 : 2147483647"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScoreLineText(c.score), QString::fromLatin1(c.line));
}
