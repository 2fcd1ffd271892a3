// Who gets in and who is thrown out: codes, the hello timeout, wrong-code waits, sizes,
// malformed and out-of-order messages, floods and the spectator limit. A hostile connection
// is closed with a reason while the host's sets and bout go on unchanged.
#include "match/replay_file.h"
#include "net/replay_feed.h"
#include "net_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace net;
using test::NetHarness;

// Plays hostile and well-behaved connections against one host session and checks who stays open,
// who is closed and with what reason. The harness queues all traffic in memory and its clock is a
// plain number, so a wait of seconds is an addition to net.now followed by the host's timer. Raw
// connections send texts as they stand, while client sessions go through the full hello and
// welcome. A bout is started and advanced around the hostile traffic so that any disturbance would
// show in the watcher's copy.
std::string HelloText(const std::string& code)
{
    return Encode(ClientMessage{Hello{code, std::nullopt}});
}

/// A short bout of two default sets, recorded.
CBoutRecording SmallBout(int64_t ticks)
{
    CBoutRecording recording;
    const auto poses = BoutStartPoses();
    recording.Begin(CProgramSet(), CProgramSet(), poses[0], poses[1], 0);
    // Ticks count from 1 because tick 0 is there from Begin; the harness reads its start poses
    // from Tick(0) and then asks for TickCount() + 1.
    for (int64_t t = 1; t <= ticks; ++t) {
        TickState tick;
        tick.m_tick = t;
        tick.m_players[0].m_pose = poses[0];
        tick.m_players[1].m_pose = poses[1];
        recording.AddTick(tick);
    }
    recording.SetOutcome({ticks, {0, 0}, BoutEnd::Finished});
    return recording;
}

TEST(NetHost, HostileConnectionsAreClosedAndChangeNothing)
{
    // One move of a case: the clock advances first, then the host's timer runs, then the text is
    // sent.
    struct Step {
        Millis after = 0;  ///< ms after the step before
        std::string text;  ///< empty: only the clock moves
    };
    // The hello sent before the steps: None sends none, Player uses the join code and Spectator
    // the watch code.
    enum class Login { None, Player, Spectator };
    struct Case {
        const char* name;
        Login login;
        std::vector<Step> steps;
        std::string reason;  ///< a part of the reason the host gives
    };
    // Exists to read the codes while the table is built. They are good for the harness of each
    // case too, since both codes come from fixed seeds.
    const NetHarness probe;
    // With no edit sent before it, id 3 skips 1 and 2. The same text serves as an edit before
    // hello, where the missing hello is the reason instead.
    const std::string edit3 =
        Encode(ClientMessage{EditCommand{3, EditName::DeleteProgram, 1, 0, 0, 0, {}}});
    const std::string resync = Encode(ClientMessage{Resync{}});
    // From the first to the last of the 101 messages is 100 * 9 = 900 ms, so they break the limit
    // of 100 within one second even if the hello is not counted.
    std::vector<Step> flood;
    for (int i = 0; i < 101; ++i)
        flood.push_back({9, resync});
    std::vector<Case> cases = {
        {"wrong code", Login::None, {{0, HelloText("AAAA-BBBB-CCCC-DDDD")}}, "wrong code"},
        {"the other code's look", Login::None, {{0, HelloText(probe.Join() + "0")}}, "wrong code"},
        {"no code", Login::None, {{0, HelloText("")}}, "no code"},
        {"no hello in time", Login::None, {{5000, ""}}, "no hello"},
        {"silent hello", Login::None, {{4000, ""}, {2000, HelloText(probe.Join())}}, "no hello"},
        {"malformed", Login::None, {{0, "{\"type\":\"hello\",}"}}, "not JSON"},
        {"oversized",
         Login::Spectator,
         {{0, "{\"type\":\"resync\",\"x\":\"" + std::string(kMaxMessageBytes, 'x') + "\"}"}},
         "too large"},
        {"oversized set",
         Login::Player,
         {{0, "{\"type\":\"edit\",\"id\":1,\"command\":\"replace\",\"prg\":\"" +
                  std::string(kMaxSetMessageBytes, 'A') + "\"}"}},
         "too large"},
        {"edit before hello", Login::None, {{0, edit3}}, "first message must be hello"},
        {"edit out of order", Login::Player, {{0, edit3}}, "out of order: edit 3"},
        {"hello twice", Login::Player, {{0, HelloText(probe.Join())}}, "hello twice"},
        {"spectator edits",
         Login::Spectator,
         {{0, Encode(ClientMessage{EditCommand{1, EditName::Undo, 0, 0, 0, 0, {}}})}},
         "spectator sends nothing but resync"},
        {"unknown type", Login::Player, {{0, R"({"type":"cheat"})"}}, "unknown type"},
        {"value out of range",
         Login::Player,
         {{0, R"({"type":"edit","id":1,"command":"set-kind","at":[1,0],"kind":99})"}},
         "kind out of range"},
        {"flood", Login::Spectator, flood, "more than 100 messages a second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetHarness net;
        // A spectator that behaves, watching a bout that runs throughout.
        CClientSession watcher(Role::Spectator, net.Watch(), nullptr);
        const ConnId good = net.Connect(watcher);
        // Must outlive the bout: the harness keeps a pointer to it and copies ticks from it until
        // EndBout.
        const CBoutRecording played = SmallBout(40);
        net.BeginBout(played);
        // Leaves 30 of the 40 ticks for EndBout, so the hostile connection comes and goes in the
        // middle of the bout.
        net.Advance(10);
        const std::vector<uint8_t> before1 = PrgOf(net.set1);
        const std::vector<uint8_t> before2 = PrgOf(net.set2);

        const ConnId bad = net.Raw();
        if (c.login != Login::None)
            net.RawSend(bad, HelloText(c.login == Login::Player ? net.Join() : net.Watch()));
        // The login itself must be accepted, or the case would pass for a reason that has nothing
        // to do with its steps.
        ASSERT_FALSE(net.Closed(bad));
        for (const Step& step : c.steps) {
            // The timer runs before the text. In "silent hello" the clock reads 4000, still open,
            // then 6000, where the timer closes the connection and the right code is no longer
            // sent.
            net.now += step.after;
            net.Host(net.host.Timer(net.now));
            if (!step.text.empty() && !net.Closed(bad))
                net.RawSend(bad, step.text);
        }
        net.Host(net.host.Timer(net.now));
        // Must stop the test here, since the next line indexes the map and would add an empty
        // reason for an open connection.
        ASSERT_TRUE(net.Closed(bad));
        EXPECT_NE(net.closed[bad].find(c.reason), std::string::npos) << net.closed[bad];

        net.EndBout();
        EXPECT_TRUE(net.appliedEdits.empty());
        EXPECT_TRUE(net.controls.empty());
        // Losing an admitted player during a bout pauses it once; a spectator or a connection that
        // never got in pauses nothing.
        EXPECT_EQ(net.pauses, c.login == Login::Player ? 1 : 0);
        EXPECT_EQ(PrgOf(net.set1), before1);
        EXPECT_EQ(PrgOf(net.set2), before2);
        EXPECT_FALSE(net.Closed(good));
        const std::optional<CBoutRecording> seen = watcher.Bout();
        ASSERT_TRUE(seen);
        // Both texts are given the same date, so a difference can come only from the recordings.
        EXPECT_EQ(ReplayText(*seen, "d"), ReplayText(net.bout, "d"));
    }
}

TEST(NetHost, FiveWrongCodesMakeAnAddressWaitThirtySeconds)
{
    NetHarness net;
    // Each try needs a new connection, because a wrong code closes the one it came on.
    for (int i = 0; i < 5; ++i) {
        const ConnId conn = net.Raw("10.0.0.66");
        net.RawSend(conn, HelloText("0000-0000-0000-0000"));
        ASSERT_NE(net.closed[conn].find("wrong code"), std::string::npos);
    }
    // Even the right code must wait, from that address only.
    const ConnId refused = net.Raw("10.0.0.66");
    // Closed on connecting, before it has sent any code.
    EXPECT_NE(net.closed[refused].find("too many wrong codes"), std::string::npos);
    CClientSession elsewhere(Role::Spectator, net.Watch(), nullptr);
    EXPECT_FALSE(net.Closed(net.Connect(elsewhere, nullptr, "10.0.0.67")));

    // Refused at 29,999 ms after the fifth wrong code and let in at 30,000. The two refused tries
    // in between therefore do not lengthen the wait.
    net.now += 29'999;
    EXPECT_TRUE(net.Closed(net.Raw("10.0.0.66")));
    net.now += 1;
    CClientSession back(Role::Spectator, net.Watch(), nullptr);
    const ConnId conn = net.Connect(back, nullptr, "10.0.0.66");
    EXPECT_FALSE(net.Closed(conn));
    EXPECT_TRUE(back.Welcomed());
}

TEST(NetHost, SpectatorsUpToTheLimitAndOnePlayer)
{
    HostLimits limits;
    limits.spectators = 2;
    NetHarness net(limits);
    std::vector<std::unique_ptr<CClientSession>> watchers;
    for (int i = 0; i < 3; ++i)
        watchers.push_back(std::make_unique<CClientSession>(Role::Spectator, net.Watch(), nullptr));
    EXPECT_FALSE(net.Closed(net.Connect(*watchers[0])));
    const ConnId second = net.Connect(*watchers[1]);
    EXPECT_FALSE(net.Closed(second));
    const ConnId third = net.Connect(*watchers[2]);
    EXPECT_NE(net.closed[third].find("no more spectators"), std::string::npos);
    // Frees a place: the session refused a moment ago gets in on a new connection.
    net.Cut(second);
    EXPECT_FALSE(net.Closed(net.Connect(*watchers[2])));

    CProgramSet own1;
    CProgramSet own2;
    // Each player session needs an editor of its own, as the harness writes a set adopted from the
    // host through it.
    CProgramEditor editor1(own1);
    CProgramEditor editor2(own2);
    CClientSession guest(Role::Player, net.Join(), &own1);
    CClientSession intruder(Role::Player, net.Join(), &own2);
    EXPECT_FALSE(net.Closed(net.Connect(guest, &editor1)));
    const ConnId other = net.Connect(intruder, &editor2);
    EXPECT_NE(net.closed[other].find("already connected"), std::string::npos);
    // The watch code never makes a player, nor the join code a spectator.
    EXPECT_EQ(net.host.Spectators(), 2u);
    EXPECT_TRUE(net.host.HasPlayer());
}

}  // namespace
