// Host, guest and spectators together: the guest's edits reach the host's copy of its set, a
// mismatch fetches the whole sets, a spectator who comes in mid-bout rebuilds the host's
// replay exactly, and a guest that drops pauses the bout and comes back where it left.
#include "dragging_display.h"
#include "match/bout.h"
#include "match/replay_file.h"
#include "net/replay_feed.h"
#include "net_harness.h"
#include "program_builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net;
using test::NetHarness;

CProgramSet Sample(const char* name)
{
    CProgramSet set;
    EXPECT_TRUE(set.Load(std::string(BRAWLINO_SAMPLES_DIR) + "/" + name));
    return set;
}

EditCommand Command(EditName name, int32_t program, int32_t cell, int32_t kind = 0,
                    int32_t part = 0)
{
    return {0, name, program, cell, kind, part, {}};
}

/// A bout of the two sets in which player 2's set becomes `changed` before tick `at`.
CBoutRecording PlayBout(const CProgramSet& set1, const CProgramSet& set2,
                        const CProgramSet& changed, int64_t at, int64_t ticks)
{
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = set1;
    world.m_set2 = set2;
    CSilentBoutDisplay display;
    CBout bout(world, display);
    bout.SetScriptedEdits({SetChange{at, 1, changed, {}}});
    bout.SetTickLimit(ticks);
    bout.RunHere();
    return bout.Recording();
}

using test_support::DraggingDisplay;

CBoutRecording PlayDraggedBout(const CProgramSet& set, int64_t ticks)
{
    GameWorld world;
    world.PlaceFighters();
    world.m_set1 = set;
    world.m_set2 = set;
    DraggingDisplay display(world, 20, 300);
    CBout bout(world, display);
    bout.SetLockReleaseHook([&display] { display.MidMove(); });
    bout.SetTickLimit(ticks);
    bout.RunHere();
    return bout.Recording();
}

class NetFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        net.set1 = Sample("endless.prg");
        net.Host(net.host.SetsChanged(net.set1, net.set2));
        own = Sample("endless.prg");
    }

    NetHarness net;
    CProgramSet own;  ///< the guest's programs, as its file holds them
    CProgramEditor ownEditor{own};
};

TEST_F(NetFlow, TheGuestsEditsReachTheHostThroughItsEditor)
{
    CClientSession guest(Role::Player, net.Join(), &own);
    const ConnId conn = net.Connect(guest, &ownEditor);
    ASSERT_TRUE(guest.Welcomed());
    // Joining makes the guest's programs player 2's.
    EXPECT_EQ(PrgOf(net.set2), PrgOf(own));
    EXPECT_EQ(PrgOf(guest.HostSet(0)), PrgOf(net.set1));

    const std::vector<EditCommand> edits = {
        Command(EditName::AddMove, 1, 0, 2, 5),
        Command(EditName::Click, 1, 2),
        Command(EditName::SetKind, 1, 3, 4),
        Command(EditName::SetPart, 1, 2, 0, 9),
        Command(EditName::AddDescendant, 1, 0, 1, 3),
        Command(EditName::DeleteProgram, 2, 0),
        Command(EditName::Undo, 0, 0),
        Command(EditName::Redo, 0, 0),
        Command(EditName::Undo, 0, 0),
        Command(EditName::AddProgram, 1, 0, 0, 0),
        Command(EditName::DeleteMove, 1, 0),
    };
    for (const EditCommand& edit : edits) {
        net.GuestEdit(conn, edit);
        ASSERT_EQ(PrgOf(net.set2), PrgOf(own)) << net.appliedEdits.size();
        EXPECT_EQ(guest.UnacknowledgedEdits(), 0u);
    }
    EXPECT_TRUE(net.clients[conn].statuses.empty());
    EXPECT_EQ(PrgOf(guest.HostSet(1)), PrgOf(own));

    // Start, Pause, Step and Finish work from the guest's side too.
    net.ToClient(conn, guest.Request(Control::Step));
    net.ToClient(conn, guest.Request(Control::Finish));
    net.Pump();
    EXPECT_EQ(net.controls, (std::vector<Control>{Control::Step, Control::Finish}));
}

TEST_F(NetFlow, ADifferingSetIsFetchedWholeAndSaidSo)
{
    CClientSession guest(Role::Player, net.Join(), &own);
    const ConnId conn = net.Connect(guest, &ownEditor);
    CClientSession watcher(Role::Spectator, net.Watch(), nullptr);
    const ConnId watching = net.Connect(watcher);

    // The host's copy of player 2's set changes behind the guest's back.
    test::ChangePrograms(net.set2, [](std::vector<CProgram>& programs) {
        programs.pop_back();
        programs[0].m_descendants.pop_back();
    });
    net.Host(net.host.SetsChanged(net.set1, net.set2));
    net.Pump();

    EXPECT_EQ(net.clients[conn].statuses, std::vector<std::string>{kSetsDiffered});
    EXPECT_EQ(PrgOf(own), PrgOf(net.set2));  // the host's set is the one that counts
    EXPECT_TRUE(net.clients[watching].statuses.empty());
    EXPECT_EQ(PrgOf(watcher.HostSet(1)), PrgOf(net.set2));
    EXPECT_FALSE(net.Closed(conn));
}

TEST_F(NetFlow, ASpectatorInMidBoutRebuildsTheHostsReplay)
{
    CClientSession guest(Role::Player, net.Join(), &own);
    const ConnId conn = net.Connect(guest, &ownEditor);
    CClientSession early(Role::Spectator, net.Watch(), nullptr);
    net.Connect(early);

    // The guest's edit during the bout takes effect before the tick after it was taken.
    const EditCommand edit = Command(EditName::AddMove, 1, 0, 2, 5);
    CProgramSet changed = own;
    {
        CProgramEditor editor(changed);
        ApplyEdit(editor, edit);
    }
    const CBoutRecording played = PlayBout(net.set1, own, changed, 31, 150);
    ASSERT_EQ(played.SetChanges().size(), 1u);
    ASSERT_EQ(played.TickCount(), 150);

    net.BeginBout(played);
    net.Advance(30);
    net.GuestEdit(conn, edit);
    EXPECT_EQ(guest.UnacknowledgedEdits(), 1u);
    net.Advance(1);
    EXPECT_EQ(guest.UnacknowledgedEdits(), 0u);
    net.Advance(40);
    CClientSession late(Role::Spectator, net.Watch(), nullptr);
    net.Connect(late);
    ASSERT_TRUE(late.InBout());
    net.EndBout();

    const std::string hosts = ReplayText(net.bout, "d");
    EXPECT_EQ(hosts, ReplayText(played, "d"));
    for (const CClientSession* client : {&guest, &early, &late}) {
        const std::optional<CBoutRecording> seen = client->Bout();
        ASSERT_TRUE(seen);
        EXPECT_EQ(ReplayText(*seen, "d"), hosts);
        EXPECT_TRUE(VerifyReplay(*seen).ok());
    }
    for (const auto& [id, client] : net.clients)
        EXPECT_TRUE(client.statuses.empty()) << client.statuses.front();
    EXPECT_EQ(PrgOf(net.set2), PrgOf(own));
}

TEST_F(NetFlow, EveryClientSavesADraggedBoutAsTheHostDoesAndItVerifies)
{
    const CBoutRecording played = PlayDraggedBout(net.set1, 150);
    ASSERT_EQ(played.Drags().size(), 2u);
    ASSERT_LT(played.Drags()[1].m_tick, 100);
    CClientSession guest(Role::Player, net.Join(), &own);
    net.Connect(guest, &ownEditor);
    CClientSession early(Role::Spectator, net.Watch(), nullptr);
    net.Connect(early);
    net.BeginBout(played);
    net.Advance(100);
    CClientSession late(Role::Spectator, net.Watch(), nullptr);  // the drags in its catch-up
    net.Connect(late);
    net.EndBout();

    const std::string hosts = ReplayText(played, "d");
    ASSERT_EQ(ReplayText(net.bout, "d"), hosts);
    for (const CClientSession* client : {&guest, &early, &late}) {
        const std::optional<CBoutRecording> seen = client->Bout();
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->Drags(), played.Drags());
        EXPECT_EQ(ReplayText(*seen, "d"), hosts);
        const ReplayCheck check = VerifyReplay(*seen);
        EXPECT_TRUE(check.ok()) << check.firstDifference << " " << check.mismatch;
        EXPECT_EQ(check.checkedTicks, 150);
    }
    for (const auto& [id, client] : net.clients)
        EXPECT_TRUE(client.statuses.empty()) << client.statuses.front();
}

TEST(NetClient, ADragOutOfItsPlaceClosesTheConnection)
{
    const CBoutRecording played = PlayDraggedBout(Sample("endless.prg"), 30);
    ASSERT_FALSE(played.Drags().empty());
    const FighterDrag& drag = played.Drags().back();  // before tick 21
    ASSERT_EQ(drag.m_tick, 21);
    FighterDrag early = drag;
    early.m_tick = 1;
    const std::string header = HeaderLine(played, "d");
    const std::string tick1 = TraceLine(played.Tick(1));
    const auto line = [](const std::string& text) { return Encode(HostMessage{ReplayLine{text}}); };
    const auto dragged = [](const FighterDrag& d) {
        return Encode(HostMessage{Drag{DragLine(d)}});
    };
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"outside a bout", {dragged(drag)}, "before its header"},
        {"for a later tick", {line(header), dragged(drag)}, "a drag where tick 1 was due"},
        {"after its tick", {line(header), line(tick1), dragged(early)}, "where tick 2 was due"},
        {"in a line message", {line(header), line(DragLine(early))}, "outside a drag message"},
        {"twice at one place", {line(header), dragged(early), dragged(early)}, "out of order"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CClientSession client(Role::Spectator, "code", nullptr);
        (void)client.Opened();
        (void)client.Received(Encode(HostMessage{Welcome{Role::Spectator, 0}}));
        std::string closed;
        for (const std::string& message : c.messages)
            for (const ClientAction& action : client.Received(message))
                if (const auto* close = std::get_if<Close>(&action))
                    closed = close->reason;
        EXPECT_NE(closed.find(c.reason), std::string::npos) << closed;
    }
}

TEST_F(NetFlow, ASpectatorAfterABoutBegunForNobodyGetsItWhole)
{
    // The host makes no lines while nobody is in; the set change before tick 31 and the
    // ticks so far still reach the first spectator, who comes in after them.
    CProgramSet changed = own;
    {
        CProgramEditor editor(changed);
        ApplyEdit(editor, Command(EditName::AddMove, 1, 0, 2, 5));
    }
    const CBoutRecording played = PlayBout(net.set1, own, changed, 31, 120);
    ASSERT_EQ(played.SetChanges().size(), 1u);
    net.BeginBout(played);
    net.Advance(60);
    CClientSession late(Role::Spectator, net.Watch(), nullptr);
    net.Connect(late);
    ASSERT_TRUE(late.InBout());
    net.EndBout();

    const std::optional<CBoutRecording> seen = late.Bout();
    ASSERT_TRUE(seen);
    EXPECT_EQ(ReplayText(*seen, "d"), ReplayText(played, "d"));
    // The sets it holds are the host's (a mismatch would have asked for them and said so).
    EXPECT_EQ(PrgOf(late.HostSet(1)), PrgOf(changed));
    for (const auto& [id, client] : net.clients)
        EXPECT_TRUE(client.statuses.empty()) << client.statuses.front();
}

TEST_F(NetFlow, LinesTakenUnderTheLockGoOutBeforeWhatComesAfter)
{
    CClientSession early(Role::Spectator, net.Watch(), nullptr);
    net.Connect(early);
    CProgramSet changed = own;
    {
        CProgramEditor editor(changed);
        ApplyEdit(editor, Command(EditName::AddMove, 1, 0, 2, 5));
    }
    const CBoutRecording played = PlayBout(net.set1, own, changed, 20, 120);
    ASSERT_EQ(played.TickCount(), 120);
    net.BeginBout(played);
    net.Take(50);
    // A newcomer before the taken ticks are sent, then more taken and the end: the lines go
    // out before the state that follows, read from what was taken, not from the game's
    // recording, which may already hold the next bout.
    CClientSession late(Role::Spectator, net.Watch(), nullptr);
    net.Connect(late);
    net.Take(30);
    net.TakeEnd();
    const std::string hosts = ReplayText(net.bout, "d");
    net.bout = CBoutRecording();
    net.Host(net.host.StateChanged(GameState::Idle));
    net.Pump();

    EXPECT_EQ(hosts, ReplayText(played, "d"));
    for (const CClientSession* client : {&early, &late}) {
        ASSERT_FALSE(client->InBout());
        EXPECT_EQ(client->State(), GameState::Idle);
        const std::optional<CBoutRecording> seen = client->Bout();
        ASSERT_TRUE(seen);
        EXPECT_EQ(ReplayText(*seen, "d"), hosts);
    }
    EXPECT_TRUE(net.closed.empty());
}

TEST_F(NetFlow, ADroppedGuestPausesAndComesBackWithItsEdits)
{
    CClientSession guest(Role::Player, net.Join(), &own);
    const ConnId first = net.Connect(guest, &ownEditor);
    CClientSession watcher(Role::Spectator, net.Watch(), nullptr);
    net.Connect(watcher);
    const CBoutRecording played = PlayBout(net.set1, own, own, 1, 120);
    net.BeginBout(played);
    net.Advance(50);

    net.Cut(first);
    EXPECT_EQ(net.pauses, 1);
    EXPECT_EQ(net.statuses.back(), kPlayer2Left);
    EXPECT_EQ(net.clients[first].statuses.back(), kHostLeft);

    // Edits made while away wait, and go once the guest is back (only once, though two
    // reconnections both send them).
    net.GuestEdit(first, Command(EditName::Click, 1, 0));
    net.GuestEdit(first, Command(EditName::SetPart, 1, 0, 0, 4));
    EXPECT_EQ(guest.UnacknowledgedEdits(), 2u);
    const ConnId second = net.Connect(guest, &ownEditor);
    EXPECT_EQ(net.resumes, 1);
    EXPECT_EQ(net.statuses.back(), kPlayer2Back);
    net.Cut(second);
    net.Connect(guest, &ownEditor);
    EXPECT_EQ(net.appliedEdits.size(), 3u);  // the join's set and the two edits
    EXPECT_TRUE(guest.InBout());

    net.Advance(1);
    EXPECT_EQ(guest.UnacknowledgedEdits(), 0u);
    EXPECT_EQ(PrgOf(net.set2), PrgOf(own));
    net.EndBout();
    const std::optional<CBoutRecording> seen = guest.Bout();
    ASSERT_TRUE(seen);
    EXPECT_EQ(ReplayText(*seen, "d"), ReplayText(net.bout, "d"));
}

}  // namespace
