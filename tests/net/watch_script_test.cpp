// The spectator client written from the protocol document alone (tools/net/brawlino-watch.py)
// watches a bout hosted here on 127.0.0.1, from before it begins or from its middle after its
// drags, and saves a replay that verifies whole and is the host's own; a wrong code saves
// nothing.
// Skipped where Debian's python3-websockets is missing.
#include "dragging_display.h"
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

// The server and ReplayText are both given this one date, so the file the client saves can be
// compared with the host's text byte for byte.
constexpr const char* kDate = "2026-12-16T12:00:00Z";

/// A Python that has the websockets module: Debian's first (a python3 earlier on the PATH
/// may not see Debian's packages), then the PATH's. Empty when there is none.
QString PythonWithWebsockets()
{
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import websockets")});
        // A program that is not there does not start, so the wait returns false and the next
        // candidate is tried. The exit status is checked before the exit code, which means nothing
        // after a crash.
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

std::string ReadAll(const QString& path)
{
    // Binary mode keeps the bytes as they were saved. A file that cannot be opened gives an empty
    // text, which then fails the comparison with the host's replay.
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using test_support::DraggingDisplay;

/// A bout of endless against itself in which player 2 adds a move before tick 40, dragged or
/// not.
CBoutRecording PlayedBout(bool dragged)
{
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = Sample("endless.prg");
    world.m_set2 = world.m_set1;
    CProgramSet changed = world.m_set2;
    {
        // The editor changes `changed` in place and is gone before the set goes into the scripted
        // edit: a move of kind 2 and part 5 at cell 0 of program 1.
        CProgramEditor editor(changed);
        net::ApplyEdit(editor, {0, net::EditName::AddMove, 1, 0, 2, 5, {}});
    }
    // Both displays are made before the bout, so they outlive it whichever of them it is given.
    DraggingDisplay draggingDisplay(world, 70, 500);
    CSilentBoutDisplay display;
    CBout bout(world, dragged ? draggingDisplay : display);
    if (dragged)
        bout.SetLockReleaseHook([&draggingDisplay] { draggingDisplay.MidMove(); });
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
        // Skipping returns from SetUp, so neither the server nor the test body runs without a
        // usable Python.
        if (python.isEmpty())
            GTEST_SKIP() << "no python3 with the websockets module (Debian: python3-websockets)";
        ASSERT_TRUE(dir.isValid());
        // Port 0 lets the system pick a free port, which Watch then reads back from the server.
        ASSERT_TRUE(server.Listen(0, QHostAddress::LocalHost)) << server.Error().toStdString();
        server.SetsChanged(plain.StartSet(0), plain.StartSet(1));
    }

    /// Starts the client with `code`, writing to `out`.
    void Watch(const QString& code, const QString& out)
    {
        // Standard error is kept apart so that the tests can read the client's messages from it.
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.start(python, {QStringLiteral(BRAWLINO_WATCH_SCRIPT),
                              QStringLiteral("127.0.0.1:%1").arg(server.Port()),
                              QStringLiteral("--code"), code, QStringLiteral("--out"), out});
        // A failed assertion here leaves this helper but not the test that called it.
        ASSERT_TRUE(client.waitForStarted(10000));
    }

    bool Finished()
    {
        return WaitFor([this] { return client.state() == QProcess::NotRunning; }, 20000);
    }

    void BeginBout(const CBoutRecording& bout)
    {
        // Advance reads from this pointer later, so the bout must outlive the hosting; the tests
        // pass the fixture's own recordings.
        played = &bout;
        // The host's recording starts with the sets, poses, speed and flows of the played bout,
        // since the two must give the same replay in the end.
        hosted.Begin(bout.StartSet(0), bout.StartSet(1), bout.Tick(0).m_players[0].m_pose,
                     bout.Tick(0).m_players[1].m_pose, bout.Speed(),
                     {bout.StartFlow(0), bout.StartFlow(1)});
        server.BoutBegun(hosted, kDate);
    }

    /// Grows the host's recording by `ticks` ticks of the played bout, set changes and drags
    /// included.
    void Advance(int64_t ticks)
    {
        const std::vector<SetChange>& changes = played->SetChanges();
        const std::vector<FighterDrag>& drags = played->Drags();
        for (int64_t i = 0; i < ticks && hosted.TickCount() < played->TickCount(); ++i) {
            const int64_t t = hosted.TickCount() + 1;
            // Whatever is due by tick t goes in before tick t itself: the set change for tick 40
            // is added while the recording holds 39 ticks. The two positions live in the fixture,
            // so the next call goes on where this one stopped and adds nothing twice.
            for (; nextChange < changes.size() && changes[nextChange].m_tick <= t; ++nextChange)
                hosted.AddSetChange(t, changes[nextChange].m_player, changes[nextChange].m_set,
                                    changes[nextChange].m_flow);
            for (; nextDrag < drags.size() && drags[nextDrag].m_tick <= t; ++nextDrag)
                hosted.AddDrag(drags[nextDrag]);
            hosted.AddTick(played->Tick(t));
        }
        server.BoutProgressed();
    }

    uint32_t m_seed = 11;
    // The numbers come from a fixed seed, so they repeat from run to run. The seed is declared
    // before the server because the server's function reads and updates it.
    CNetHostServer server{[this] { return m_seed = m_seed * 1664525u + 1013904223u; }};
    QString python;
    QTemporaryDir dir;
    QProcess client;
    const CBoutRecording plain = PlayedBout(false);
    const CBoutRecording dragged = PlayedBout(true);
    const CBoutRecording* played = &plain;
    CBoutRecording hosted;
    size_t nextChange = 0;
    size_t nextDrag = 0;
};

TEST_F(WatchScript, SavesTheHostsReplayWhetherItComesBeforeOrDuringTheBout)
{
    // The cases below count on this: a join after 120 ticks tests the catch-up just when the set
    // change and both drags come earlier.
    ASSERT_EQ(dragged.SetChanges().size(), 1u);
    ASSERT_EQ(dragged.TickCount(), 300);
    ASSERT_EQ(dragged.Drags().size(), 2u);
    struct Case {
        const char* name;
        int64_t joinAfter;  ///< ticks the host has sent when the client comes in (-1: before)
        const CBoutRecording& bout;
    };
    const Case cases[] = {
        {"before the bout, which is dragged", -1, dragged},
        {"mid-bout, after a set change and the drags", 120, dragged},
        {"before a bout without drags", -1, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hosted = CBoutRecording();
        nextChange = 0;
        nextDrag = 0;
        const QString out = dir.filePath(QString::fromUtf8(c.name) + ".brawlreplay");
        // The client of the case before must be gone first, or the wait for one spectator in
        // `join` could be met by it.
        ASSERT_TRUE(WaitFor([&] { return server.Session().Spectators() == 0; }));
        const auto join = [&] {
            Watch(server.WatchCode(), out);
            ASSERT_TRUE(WaitFor([&] { return server.Session().Spectators() == 1; }, 10000));
        };
        if (c.joinAfter < 0)
            join();
        BeginBout(c.bout);
        // With -1 the loop in Advance adds no tick, and the server is merely told of progress.
        Advance(c.joinAfter);
        if (c.joinAfter >= 0)
            join();
        // Ticks go out in batches with the event loop run between them. From 120 ticks that takes
        // eight calls, the last adding 5 because Advance stops at the played bout's 300.
        while (hosted.TickCount() < played->TickCount()) {
            Advance(25);
            QCoreApplication::processEvents();
        }
        // The outcome is put in first, so that the recording is complete when the server hears of
        // the end.
        hosted.SetOutcome(played->Outcome());
        server.BoutEnded();
        ASSERT_TRUE(Finished()) << "the client did not end";
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();

        const std::string saved = ReadAll(out);
        EXPECT_EQ(saved, ReplayText(hosted, kDate));
        CBoutRecording read;
        ASSERT_TRUE(ReadReplay(saved, read).ok());
        EXPECT_EQ(read.Drags(), c.bout.Drags());
        const ReplayCheck check = VerifyReplay(read);
        EXPECT_TRUE(check.ok()) << check.firstDifference << " " << check.mismatch;
        // The count shows that the check went through the whole bout and did not stop early.
        EXPECT_EQ(check.checkedTicks, 300);
    }
}

TEST_F(WatchScript, AWrongCodeSavesNothingAndSaysWhy)
{
    const QString out = dir.filePath(QStringLiteral("never.brawlreplay"));
    Watch(QStringLiteral("AAAA-BBBB-CCCC-DDDD"), out);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(client.exitCode(), 1);
    // Python also exits with 1 on an uncaught exception, so the message is checked as well as the
    // code.
    EXPECT_NE(client.readAllStandardError().toStdString().find("wrong code"), std::string::npos);
    EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
