// The spectator client written from the protocol document alone (tools/net/brawlino-watch.py)
// watches a bout hosted here on 127.0.0.1, from before it begins or from its middle after a
// drag, and saves a replay that verifies and is the host's own; a wrong code saves nothing.
// Skipped where Debian's python3-websockets is missing.
#include "event_wait.h"
#include "match/bout.h"
#include "match/replay_file.h"
#include "net/edit_apply.h"
#include "programs/program_editor.h"
#include "shell/net_host_server.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using test::Sample;
using test::WaitFor;

constexpr const char* kDate = "2026-12-16T12:00:00Z";

/// A Python that has the websockets module: Debian's first (a python3 earlier on the PATH
/// may not see Debian's packages), then the PATH's. Empty when there is none.
QString PythonWithWebsockets()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import websockets")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

std::string ReadAll(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A bout of endless against itself in which player 2 adds a move before tick 40.
CBoutRecording PlayedBout()
{
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = Sample("endless.prg");
    world.m_set2 = world.m_set1;
    CProgramSet changed = world.m_set2;
    {
        CProgramEditor editor(changed);
        net::ApplyEdit(editor, {0, net::EditName::AddMove, 1, 0, 2, 5, {}});
    }
    CSilentBoutDisplay display;
    CBout bout(world, display);
    bout.SetScriptedEdits({SetChange{40, 1, changed, {}}});
    bout.SetTickLimit(300);
    bout.RunHere();
    return bout.Recording();
}

class WatchScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        python = PythonWithWebsockets();
        if (python.isEmpty())
            GTEST_SKIP() << "no python3 with the websockets module (Debian: python3-websockets)";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.Listen(0, QHostAddress::LocalHost)) << server.Error().toStdString();
        server.SetsChanged(played.StartSet(0), played.StartSet(1));
    }

    /// Starts the client with `code`, writing to `out`.
    void Watch(const QString& code, const QString& out)
    {
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.start(python, {QStringLiteral(BRAWLINO_WATCH_SCRIPT),
                              QStringLiteral("127.0.0.1:%1").arg(server.Port()),
                              QStringLiteral("--code"), code, QStringLiteral("--out"), out});
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    bool Finished()
    {
        return WaitFor([this] { return client.state() == QProcess::NotRunning; }, 20000);
    }

    void BeginBout()
    {
        hosted.Begin(played.StartSet(0), played.StartSet(1), played.Tick(0).m_players[0].m_pose,
                     played.Tick(0).m_players[1].m_pose, played.Speed(),
                     {played.StartFlow(0), played.StartFlow(1)});
        server.BoutBegun(hosted, kDate);
    }

    /// Grows the host's recording by `ticks` ticks of the played bout, set changes included.
    void Advance(int64_t ticks)
    {
        const std::vector<SetChange>& changes = played.SetChanges();
        for (int64_t i = 0; i < ticks && hosted.TickCount() < played.TickCount(); ++i) {
            const int64_t t = hosted.TickCount() + 1;
            for (; nextChange < changes.size() && changes[nextChange].m_tick <= t; ++nextChange)
                hosted.AddSetChange(t, changes[nextChange].m_player, changes[nextChange].m_set,
                                    changes[nextChange].m_flow);
            hosted.AddTick(played.Tick(t));
            if (t == dragAt)
                hosted.MarkDrag(t);
        }
        server.BoutProgressed();
    }

    uint32_t m_seed = 11;
    CNetHostServer server{[this] { return m_seed = m_seed * 1664525u + 1013904223u; }};
    QString python;
    QTemporaryDir dir;
    QProcess client;
    CBoutRecording played = PlayedBout();
    CBoutRecording hosted;
    size_t nextChange = 0;
    int64_t dragAt = 0;
};

TEST_F(WatchScript, SavesTheHostsReplayWhetherItComesBeforeOrDuringTheBout)
{
    ASSERT_EQ(played.SetChanges().size(), 1u);
    ASSERT_EQ(played.TickCount(), 300);
    struct Case {
        const char* name;
        int64_t joinAfter;  ///< ticks the host has sent when the client comes in (-1: before)
        int64_t drag;       ///< the tick of a drag, 0 for none
    };
    const Case cases[] = {
        {"before the bout", -1, 0},
        {"mid-bout, after a set change and a drag", 120, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hosted = CBoutRecording();
        nextChange = 0;
        dragAt = c.drag;
        const QString out = dir.filePath(QString::fromUtf8(c.name) + ".brawlreplay");
        ASSERT_TRUE(WaitFor([&] { return server.Session().Spectators() == 0; }));
        const auto join = [&] {
            Watch(server.WatchCode(), out);
            ASSERT_TRUE(WaitFor([&] { return server.Session().Spectators() == 1; }, 10000));
        };
        if (c.joinAfter < 0)
            join();
        BeginBout();
        Advance(c.joinAfter);
        if (c.joinAfter >= 0)
            join();
        while (hosted.TickCount() < played.TickCount()) {
            Advance(25);
            QCoreApplication::processEvents();
        }
        hosted.SetOutcome(played.Outcome());
        server.BoutEnded();
        ASSERT_TRUE(Finished()) << "the client did not end";
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();

        const std::string saved = ReadAll(out);
        EXPECT_EQ(saved, ReplayText(hosted, kDate));
        CBoutRecording read;
        ASSERT_TRUE(ReadReplay(saved, read).ok());
        EXPECT_EQ(read.FirstDragTick(), c.drag);
        EXPECT_TRUE(VerifyReplay(read).ok());
    }
}

TEST_F(WatchScript, AWrongCodeSavesNothingAndSaysWhy)
{
    const QString out = dir.filePath(QStringLiteral("never.brawlreplay"));
    Watch(QStringLiteral("AAAA-BBBB-CCCC-DDDD"), out);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(client.exitCode(), 1);
    EXPECT_NE(client.readAllStandardError().toStdString().find("wrong code"), std::string::npos);
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
