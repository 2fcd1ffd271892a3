// The WebSocket transport on 127.0.0.1: a spectator follows a hosted bout and ends with a
// replay that verifies; hostile clients (wrong code, no code, oversized, malformed, flood)
// are closed with a reason while the host's sets and bout go on unchanged. Every wait is
// bounded.
#include "event_wait.h"
#include "match/bout.h"
#include "match/replay_file.h"
#include "net/replay_feed.h"
#include "shell/net_client.h"
#include "shell/net_host_server.h"

#include <QWebSocket>

#include <gtest/gtest.h>

#include <string>

namespace {

using test::Sample;
using test::WaitFor;

/// A raw client that says what it is told and records how it was closed.
struct RawClient {
    QWebSocket socket;
    // Set by the disconnected signal, which arrives while the event loop turns, so tests wait for
    // it with WaitFor.
    bool closed = false;
    QString reason;

    explicit RawClient(quint16 port)
    {
        // Connected before the socket opens, so that an early close is recorded too. The handler
        // holds this object's address, so the object must stay where it was made.
        QObject::connect(&socket, &QWebSocket::disconnected, [this] {
            closed = true;
            reason = socket.closeReason();
        });
        // Returns before the connection stands; callers wait for ConnectedState before they send.
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    }
};

// Plays a whole bout before the network is used, then lets tests copy it into the server's
// recording in pieces, so the pace is set by the test and not by a running fight.
class NetTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        set1 = Sample("endless.prg");
        set2 = Sample("kicker.prg");
        GameWorld world;
        world.PlaceFighters();
        world.m_set1 = set1;
        // Both fighters use the first set, so the second start set of the recording is not the
        // set2 announced to the server below.
        world.m_set2 = set1;
        CSilentBoutDisplay display;
        CBout bout(world, display);
        // Bounds the bout, so that the setup ends whatever the sets do.
        bout.SetTickLimit(300);
        bout.RunHere();
        played = bout.Recording();
        // Port 0 lets the system choose a free port, so parallel runs do not collide; Address()
        // reads the chosen one back.
        ASSERT_TRUE(server.Listen(0, QHostAddress::LocalHost)) << server.Error().toStdString();
        server.SetsChanged(set1, set2);
    }

    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(server.Port()); }

    /// Grows the host's recording by `ticks` ticks of the played bout.
    void Advance(int64_t ticks)
    {
        // Stops at the end of the played bout, so asking for more ticks than are left is harmless.
        for (int64_t i = 0; i < ticks && hosted.TickCount() < played.TickCount(); ++i)
            hosted.AddTick(played.Tick(hosted.TickCount() + 1));
        server.BoutProgressed();
    }

    // Declared before the server, whose code source changes it: members are initialised in this
    // order, and the seed must have its value before the first draw.
    uint32_t m_seed = 7;
    CNetHostServer server{[this] { return m_seed = m_seed * 1664525u + 1013904223u; }};
    CProgramSet set1;
    CProgramSet set2;
    CBoutRecording played;
    // The recording the server is given at BoutBegun. It grows in place, and BoutProgressed tells
    // the server that there is more to send.
    CBoutRecording hosted;
};

TEST_F(NetTransport, ASpectatorGetsTheWholeBoutAndHostileClientsAreClosed)
{
    CNetClient watcher(net::Role::Spectator, server.WatchCode(), nullptr);
    watcher.Open(Address());
    // The watcher must be in before the bout begins, so that it follows the bout from its start.
    ASSERT_TRUE(WaitFor([&] { return watcher.Session().Welcomed(); }));

    const auto poses = BoutStartPoses();
    // Starts from the same sets, speed and flows as the played bout, or the copied ticks would not
    // belong to it and the final comparison would fail.
    hosted.Begin(played.StartSet(0), played.StartSet(1), poses[0], poses[1], played.Speed(),
                 {played.StartFlow(0), played.StartFlow(1)});
    server.BoutBegun(hosted, "2026-12-16T00:00:00Z");
    Advance(100);
    const std::vector<uint8_t> before1 = net::PrgOf(set1);
    const std::vector<uint8_t> before2 = net::PrgOf(set2);

    const auto hello = [](const QString& code) {
        return QString::fromStdString(
            net::Encode(net::ClientMessage{net::Hello{code.toStdString(), std::nullopt}}));
    };
    struct Case {
        const char* name;
        QStringList texts;
        std::string reason;
    };
    // Begins with a valid hello, so that the resyncs are counted against an admitted spectator.
    QStringList flood{hello(server.WatchCode())};
    for (int i = 0; i < 150; ++i)
        flood << QStringLiteral("{\"type\":\"resync\"}");
    // These clients and the watcher share the address 127.0.0.1. Keep wrong codes here below five,
    // the number after which the host makes an address wait and would refuse the later cases with
    // another reason.
    const std::vector<Case> cases = {
        {"wrong code", {hello(QStringLiteral("AAAA-BBBB-CCCC-DDDD"))}, "wrong code"},
        {"no code", {hello(QString())}, "no code"},
        {"oversized",
         {hello(server.WatchCode()),
          QStringLiteral("{\"type\":\"resync\",\"x\":\"%1\"}").arg(QString(70'000, u'x'))},
         "too large"},
        {"malformed", {QStringLiteral("{\"type\":")}, "not JSON"},
        {"out of order",
         {QStringLiteral("{\"type\":\"control\",\"action\":\"finish\"}")},
         "first message must be hello"},
        {"flood", flood, "messages a second"},
    };
    // Counts edits and controls together; it must still be 0 at the end, as no hostile message may
    // reach the game.
    int edits = 0;
    QObject::connect(&server, &CNetHostServer::applyEdit, [&edits] { ++edits; });
    QObject::connect(&server, &CNetHostServer::control, [&edits] { ++edits; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient raw(server.Port());
        // A message sent before the connection stands would not go out.
        ASSERT_TRUE(WaitFor([&] { return raw.socket.state() == QAbstractSocket::ConnectedState; }));
        for (const QString& text : c.texts)
            raw.socket.sendTextMessage(text);
        ASSERT_TRUE(WaitFor([&] { return raw.closed; }));
        EXPECT_NE(raw.reason.toStdString().find(c.reason), std::string::npos)
            << raw.reason.toStdString();
        // Keeps the bout moving between cases. If it runs to its 300 ticks, the six cases bring it
        // to 100 + 6 * 30 = 280, and the last 20 follow after the binary client.
        Advance(30);
    }
    // A binary message is no message of the protocol.
    RawClient binary(server.Port());
    ASSERT_TRUE(WaitFor([&] { return binary.socket.state() == QAbstractSocket::ConnectedState; }));
    binary.socket.sendBinaryMessage("x");
    EXPECT_TRUE(WaitFor([&] { return binary.closed; }));

    Advance(played.TickCount());
    // Set before BoutEnded, so that the outcome is in the recording when the server is told of the
    // end.
    hosted.SetOutcome(played.Outcome());
    server.BoutEnded();
    // The end reaches the watcher through the socket, so its recording is complete only after this
    // wait.
    ASSERT_TRUE(WaitFor([&] { return !watcher.Session().InBout(); }));
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(net::PrgOf(set1), before1);
    EXPECT_EQ(net::PrgOf(set2), before2);
    EXPECT_TRUE(watcher.IsOpen());
    const std::optional<CBoutRecording> seen = watcher.Session().Bout();
    ASSERT_TRUE(seen);
    EXPECT_EQ(ReplayText(*seen, "d"), ReplayText(played, "d"));
    EXPECT_TRUE(VerifyReplay(*seen).ok());
}

TEST_F(NetTransport, AGuestJoinsEditsAndIsToldWhenTheHostEnds)
{
    CProgramSet own = Sample("tree.prg");
    CNetClient guest(net::Role::Player, server.JoinCode(), &own);
    std::vector<net::EditCommand> taken;
    // Connected before the guest opens, so its first edit cannot be missed.
    QObject::connect(&server, &CNetHostServer::applyEdit,
                     [&](const net::EditCommand& edit) { taken.push_back(edit); });
    QString ended;
    QObject::connect(&guest, &CNetClient::statusText, [&](const QString& text) { ended = text; });
    guest.Open(Address());
    // The guest makes no edit here: joining alone sends its whole set to the host as a Replace.
    ASSERT_TRUE(WaitFor([&] { return !taken.empty(); }));
    EXPECT_EQ(taken[0].name, net::EditName::Replace);
    EXPECT_EQ(taken[0].image, net::PrgOf(own));

    server.Stop(QStringLiteral("the host went on alone"));
    ASSERT_TRUE(WaitFor([&] { return !ended.isEmpty(); }));
    EXPECT_NE(ended.toStdString().find(net::kHostLeft), std::string::npos);
    EXPECT_EQ(server.Port(), 0);  // no longer listening
}

}  // namespace
