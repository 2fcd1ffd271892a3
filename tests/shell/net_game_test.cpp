// The network game in the window: a host, a guest and a spectator, each a whole game window
// in this one process, over the loopback.
#include "app_fixture.h"

#include "match/bout.h"
#include "match/replay_file.h"
#include "net/replay_feed.h"
#include "net/session_actions.h"
#include "res/resource_ids.h"
#include "shell/language.h"
#include "shell/net_client.h"
#include "shell/net_dialogs.h"
#include "shell/net_game.h"
#include "shell/net_host_server.h"
#include "shell/net_options.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QWebSocket>

#include <deque>
#include <mutex>

namespace {

/// One more game window beside the fixture's own, with its own world.
struct OtherGame {
    // The window is built on references to the other two members, so it is declared last: members
    // are destroyed in reverse order, and the window goes before the world and the list it uses.
    std::unique_ptr<GameWorld> world = std::make_unique<GameWorld>();
    std::unique_ptr<CRecentFileList> recent = std::make_unique<CRecentFileList>();
    std::unique_ptr<CMainFrame> frame;
};

// As a local object it puts English back however the test ends, including the early return of a
// failed ASSERT.
struct EnglishAfterwards {
    ~EnglishAfterwards() { language::Install(QStringLiteral("en")); }
};

// Holds the world's lock for the whole hash, so an edit under that lock cannot be seen half made.
// Player 1 selects the first set and any other number the second. The tests compare these hashes
// across worlds to tell whether two windows hold the same programs.
uint64_t HashOf(GameWorld& world, int player)
{
    std::lock_guard<CGameLock> guard(world.m_lock);
    return net::HashSet(player == 1 ? world.m_set1 : world.m_set2);
}

// Cuts out each date field but leaves its comma, so {"date":"x","a":1} becomes {,"a":1}. The
// result is good for comparing two files and no longer for parsing.
QByteArray WithoutDate(QByteArray text)
{
    return QString::fromUtf8(text)
        .replace(QRegularExpression(QStringLiteral("\"date\":\"[^\"]*\"")), QString())
        .toUtf8();
}

}  // namespace

class NetGameTest : public AppFixture {
protected:
    // Windows are closed newest first while their worlds still exist.
    void TearDown() override
    {
        // The clients go before the host, as players leave a hosted game.
        for (auto it = m_others.rbegin(); it != m_others.rend(); ++it)
            it->frame.reset();
        // The worlds and recent lists go only now, when no client window is left to use them.
        m_others.clear();
        AppFixture::TearDown();
    }

    /// The host: player 1 plays `sample`, player 2 (its own Enemy.prg) the default set.
    CMainFrame& StartHost(const char* sample)
    {
        // The file has to be in place before the window is created, since the window takes its own
        // programs from it.
        CopySample(sample, QStringLiteral("Human.prg"));
        CMainFrame& host = CreateFrame();
        QString error;
        // Port 0 lets the system choose a free port, so runs do not collide on a fixed one. The
        // port actually taken is read back into m_address, which is why the host has to be started
        // before any client.
        EXPECT_TRUE(host.NetGame().Host(0, CNetGame::kDefaultSpectators, error))
            << error.toStdString();
        m_address = QStringLiteral("127.0.0.1:%1").arg(host.NetGame().Port());
        return host;
    }

    /// A guest with `sample` as its own programs (its Human.prg), or a spectator.
    CMainFrame& StartClient(bool guest, const char* sample = "boxer.prg")
    {
        // This is the same file name the host's programs came from, so the host's window must
        // already exist when a client is started.
        CopySample(sample, QStringLiteral("Human.prg"));
        OtherGame& game = m_others.emplace_back();
        game.frame = std::make_unique<CMainFrame>(*game.world, *game.recent, &m_prompts);
        game.frame->show();
        // The fixture's own window is always the host here. Joining and watching take different
        // codes from it, and the code decides which role the client gets. The connection is not
        // yet made on return, so callers wait for the welcome or for its effects.
        CNetGame& host = m_frame->NetGame();
        if (guest)
            game.frame->NetGame().Join(m_address, host.JoinCode());
        else
            game.frame->NetGame().Watch(m_address, host.WatchCode());
        return *game.frame;
    }

    // Clients are counted in the order they were started, from 0. One whose window has been closed
    // keeps its place.
    GameWorld& WorldOf(size_t other) { return *m_others[other].world; }

    int64_t HostTicks()
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return m_frame->Bout().Recording().TickCount();
    }

    // The copy is made while the lock is held, so the caller can examine it at leisure while the
    // bout goes on recording.
    CBoutRecording HostRecording()
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return m_frame->Bout().Recording();
    }

    /// Whether `client` holds the host's last bout whole.
    bool HasWholeBout(CMainFrame& client)
    {
        const CNetClient* net = client.NetGame().Client();
        // A window without a client has nothing to compare, and one still in a bout may be missing
        // its end.
        if (net == nullptr || net->Session().InBout())
            return false;
        const std::optional<CBoutRecording> bout = net->Session().Bout();
        // An empty recording does not count, even if the host's is empty too. The host must also
        // have stopped: during a running bout equal tick counts would only mean that the client
        // has caught up for a moment.
        return bout && bout->TickCount() > 0 && bout->TickCount() == HostTicks() &&
               m_frame->Bout().m_bStopped;
    }

    /// Saves `frame`'s replay through Game > Save Replay; the file's bytes.
    QByteArray SaveReplayOf(CMainFrame& frame, const QString& name)
    {
        // The client windows share the fixture's prompts, so the answer is set for this one
        // command and cleared again, or a later file prompt would get the same path.
        const QString path = m_dir.filePath(name);
        m_prompts.file = [path](IUserPrompts::FileKind, const QString&) { return path; };
        frame.OnCommand(res::ID_SAVE_REPLAY);
        m_prompts.file = nullptr;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }

    // Reads the file back from disk and verifies what was read. A failed ASSERT leaves only this
    // helper, so the calling test carries on with its next file.
    void ExpectVerifies(const QString& name)
    {
        CBoutRecording recording;
        const ReplayReadReport read = ReadReplayFile(m_dir.filePath(name).toStdString(), recording);
        ASSERT_TRUE(read.ok()) << name.toStdString();
        EXPECT_TRUE(VerifyReplay(recording).ok()) << name.toStdString();
    }

    // A deque keeps references to its elements valid when more are added at the end, so a test may
    // hold one game while starting another.
    std::deque<OtherGame> m_others;
    QString m_address;
};

// One bout runs across three windows with an edit in the middle of it. The three saved files must
// then match byte for byte apart from the date, and each must verify by itself.
TEST_F(NetGameTest, GuestEditDuringABoutLandsInEveryReplayAndTheyAreOneFile)
{
    CMainFrame& host = StartHost("endless.prg");
    // Taken before the guest joins, because joining replaces this set; the end of the test checks
    // that it comes back.
    const uint64_t hostOwnSet2 = HashOf(*m_world, 2);
    CMainFrame& guest = StartClient(true, "endless.prg");
    CMainFrame& spectator = StartClient(false);
    // The guest's own programs become player 2's on the host.
    ASSERT_TRUE(WaitUntil([&] {
        // The sets cross over: what is set 1 in the guest's world is set 2 in the host's.
        return HashOf(*m_world, 2) == HashOf(WorldOf(0), 1) &&
               host.NetGame().Server()->Session().Spectators() == 1 &&
               spectator.NetGame().Client()->Session().Welcomed();
    }));
    // Without this the wait above could have been met from the start by two equal sets, proving
    // nothing.
    EXPECT_NE(HashOf(*m_world, 2), hostOwnSet2);
    // Each machine edits only its own player's view.
    EXPECT_FALSE(host.NetGame().Editable(2));
    EXPECT_FALSE(guest.NetGame().Editable(1));
    EXPECT_TRUE(guest.NetGame().Editable(2));
    EXPECT_FALSE(spectator.NetGame().Editable(1) || spectator.NetGame().Editable(2));

    // The guest starts the bout from its own controls.
    guest.OnCommand(res::ID_START_GAME);
    // Two ticks make sure that the edit falls inside the running bout and not before it.
    ASSERT_TRUE(WaitUntil([&] { return HostTicks() >= 2; }));
    const uint64_t before = HashOf(WorldOf(0), 1);
    // Clicking the view makes it the target of the next edit command. The guest edits in player
    // 2's view, yet the set that changes in its own world is set 1.
    guest.Pane().OnViewClicked(&guest.Pane().m_viewPlayer2, 1, 0);
    guest.OnCommand(res::ID_ADD_MOVE);
    ASSERT_NE(HashOf(WorldOf(0), 1), before) << "the guest's own set took the edit";
    // Both are needed: the edit has to be recorded as a change within the bout and also be in the
    // host's own set.
    ASSERT_TRUE(WaitUntil([&] {
        const CBoutRecording recording = HostRecording();
        return !recording.SetChanges().empty() && HashOf(*m_world, 2) == HashOf(WorldOf(0), 1);
    }));
    // With a change at tick 5, the bout is left running until tick 7, so the replays also cover
    // play after the edit.
    const int64_t changedAt = HostRecording().SetChanges().front().m_tick;
    ASSERT_TRUE(WaitUntil([&] { return HostTicks() >= changedAt + 2; }));
    host.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&] { return HasWholeBout(guest) && HasWholeBout(spectator); }));
    // The spectator's arena says who won, as the host's does.
    const BoutOutcome outcome = HostRecording().Outcome();
    // Hits stay in player order, whoever won: if player 2 wins with 3 hits against 5, the text is
    // "Player 2 wins 3 : 5".
    const QString result = outcome.Winner() == 0 ? QStringLiteral("Draw")
                                                 : QStringLiteral("Player %1 wins %2 : %3")
                                                       .arg(outcome.Winner())
                                                       .arg(outcome.m_hits[0])
                                                       .arg(outcome.m_hits[1]);
    EXPECT_TRUE(WaitUntil([&] { return spectator.Panel().Arena().Banner() == result; }))
        << spectator.Panel().Arena().Banner().toStdString();

    const QByteArray hostFile = SaveReplayOf(host, QStringLiteral("host.brawlreplay"));
    const QByteArray guestFile = SaveReplayOf(guest, QStringLiteral("guest.brawlreplay"));
    const QByteArray watchFile = SaveReplayOf(spectator, QStringLiteral("watch.brawlreplay"));
    ASSERT_FALSE(hostFile.isEmpty());
    // Makes sure the comparison below covers a bout with an edit in it.
    EXPECT_TRUE(hostFile.contains("\"set-change\""));
    EXPECT_EQ(WithoutDate(guestFile), WithoutDate(hostFile));
    EXPECT_EQ(WithoutDate(watchFile), WithoutDate(hostFile));
    for (const char* name : {"host.brawlreplay", "guest.brawlreplay", "watch.brawlreplay"})
        ExpectVerifies(QString::fromLatin1(name));

    // Going on alone: player 2's own programs come back on the host.
    host.OnCommand(res::ID_END_NET_GAME);
    EXPECT_FALSE(host.NetGame().Active());
    EXPECT_EQ(HashOf(*m_world, 2), hostOwnSet2);
    // ... and Undo in its view does not bring the guest's back, to be saved in its file.
    host.Pane().OnViewClicked(&host.Pane().m_viewPlayer2, 1, 0);
    // The guest's set had replaced this one, so an undo step reaching back across the end of the
    // net game would restore it.
    host.OnCommand(res::ID_EDIT_UNDO);
    EXPECT_EQ(HashOf(*m_world, 2), hostOwnSet2);
    ASSERT_TRUE(WaitUntil([&] {
        return guest.StatusText().startsWith(
            QCoreApplication::translate("CNetGame", net::kHostLeft));
    }));
}

TEST_F(NetGameTest, DroppedGuestPausesTheHostAndTheBoutGoesOnWhenItComesBack)
{
    CMainFrame& host = StartHost("endless.prg");
    StartClient(true, "endless.prg");
    ASSERT_TRUE(WaitUntil([&] { return host.NetGame().Server()->Session().HasPlayer(); }));
    host.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&] { return HostTicks() >= 2; }));

    // Only the window is destroyed. The entry stays in the list, so the guest that returns becomes
    // entry 1, and TearDown resets an empty pointer harmlessly.
    m_others.front().frame.reset();  // the guest's game is gone
    ASSERT_TRUE(WaitUntil([&] {
        return host.StatusText() ==
               QStringLiteral("Player 2 has left; waiting for them to come back");
    }));
    // The bout is held, not ended: paused and stopped are separate flags, and only a bout that has
    // not stopped can go on.
    EXPECT_TRUE(host.Bout().m_bPaused.load());
    EXPECT_FALSE(host.Bout().m_bStopped.load());
    const int64_t pausedAt = HostTicks();

    CMainFrame& back = StartClient(true, "endless.prg");
    // The count must pass the paused one by at least two: paused at 5, it has to reach 7, which
    // shows the bout really runs again.
    ASSERT_TRUE(WaitUntil([&] { return !host.Bout().m_bPaused && HostTicks() > pausedAt + 1; }));
    host.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&] { return HasWholeBout(back); }));
    // The guest that came back received the bout from its start.
    SaveReplayOf(back, QStringLiteral("back.brawlreplay"));
    ExpectVerifies(QStringLiteral("back.brawlreplay"));
}

TEST_F(NetGameTest, AGuestWhoseConnectionIsLostComesBackByItselfWithItsEdits)
{
    CMainFrame& host = StartHost("endless.prg");
    CMainFrame& guest = StartClient(true, "endless.prg");
    ASSERT_TRUE(WaitUntil([&] { return HashOf(*m_world, 2) == HashOf(WorldOf(0), 1); }));
    host.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&] { return HostTicks() >= 2; }));

    // The line breaks without a goodbye: the host's end of it is cut.
    const QList<QWebSocket*> sockets = host.NetGame().Server()->findChildren<QWebSocket*>();
    // The guest is the only client, so the one socket found must be its connection.
    ASSERT_EQ(sockets.size(), 1);
    // Unlike a close, an abort drops the socket at once without a closing handshake.
    sockets.front()->abort();
    // The guest has to notice the loss first, or the edit below would be made on a connection it
    // still takes for open.
    ASSERT_TRUE(WaitUntil([&] { return !guest.NetGame().Client()->IsOpen(); }));
    // An edit made while the line is down reaches the host once the guest is back.
    guest.Pane().OnViewClicked(&guest.Pane().m_viewPlayer2, 1, 0);
    guest.OnCommand(res::ID_ADD_MOVE);
    // Nothing in the test asks the guest to join again, so a welcome here comes from its own
    // retry.
    ASSERT_TRUE(WaitUntil([&] {
        return guest.NetGame().Client()->Session().Welcomed() &&
               HashOf(*m_world, 2) == HashOf(WorldOf(0), 1);
    }));
    // The status bar is back to the ordinary description of the game, with no message about the
    // lost line left in it.
    EXPECT_EQ(guest.StatusText(), guest.NetGame().Describe());
    const int64_t backAt = HostTicks();
    ASSERT_TRUE(WaitUntil([&] { return !host.Bout().m_bPaused && HostTicks() > backAt + 1; }));
    host.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&] { return HasWholeBout(guest); }));
    SaveReplayOf(guest, QStringLiteral("back.brawlreplay"));
    ExpectVerifies(QStringLiteral("back.brawlreplay"));
}

// The counterpart of the lost connection: here the host ends the game itself, and the guest must
// stay away. The second wait is expected to time out, so a passing run lasts at least the whole
// reconnect interval plus half a second.
TEST_F(NetGameTest, AGuestTheHostSaysGoodbyeToDoesNotTryAgain)
{
    CMainFrame& host = StartHost("boxer.prg");
    CMainFrame& guest = StartClient(true);
    ASSERT_TRUE(WaitUntil([&] { return guest.NetGame().Client()->Session().Welcomed(); }));
    host.OnCommand(res::ID_END_NET_GAME);
    ASSERT_TRUE(WaitUntil([&] { return !guest.NetGame().Client()->IsOpen(); }));
    // Not even after longer than a guest waits before it tries again.
    EXPECT_FALSE(WaitUntil([&] { return guest.NetGame().Client()->IsOpen(); },
                           CNetGame::kReconnectIntervalMs + 500));
    EXPECT_TRUE(
        guest.StatusText().startsWith(QCoreApplication::translate("CNetGame", net::kHostLeft)))
        << guest.StatusText().toStdString();
}

TEST_F(NetGameTest, NobodyEditsTheOtherPlayersProgramsAndASpectatorOnlyWatches)
{
    CMainFrame& host = StartHost("boxer.prg");
    CMainFrame& spectator = StartClient(false);
    ASSERT_TRUE(WaitUntil([&] { return spectator.NetGame().Client()->Session().Welcomed(); }));
    const uint64_t set2 = HashOf(*m_world, 2);
    // Aims the edit commands at player 2's view directly, as a click in it would.
    host.Pane().m_pActiveView = &host.Pane().m_viewPlayer2;
    // The set is checked after each command, so a failure names the command that got through.
    for (int id : {res::ID_ADD_MOVE, res::ID_DELETE_PROGRAM, res::ID_EDIT_UNDO, res::ID_KIND_ATTACK,
                   res::ID_OPEN_PROGRAM2}) {
        host.OnCommand(id);
        EXPECT_EQ(HashOf(*m_world, 2), set2) << id;
    }
    // Taken after the welcome, so whatever joining does to the spectator's sets is already
    // included.
    const uint64_t mine[] = {HashOf(WorldOf(0), 1), HashOf(WorldOf(0), 2)};
    for (int id : {res::ID_ADD_MOVE, res::ID_START_GAME, res::ID_OPEN_PROGRAM1}) {
        spectator.OnCommand(id);
        EXPECT_EQ(HashOf(WorldOf(0), 1), mine[0]) << id;
        EXPECT_EQ(HashOf(WorldOf(0), 2), mine[1]) << id;
    }
    EXPECT_TRUE(host.Bout().m_bStopped.load()) << "a spectator's Start starts nothing";
}

TEST_F(NetGameTest, AGuestThatCannotGetInIsToldAndPlaysOnAlone)
{
    CMainFrame& host = StartHost("boxer.prg");
    // Built by hand because StartClient would pass the host's real code.
    OtherGame& game = m_others.emplace_back();
    game.frame = std::make_unique<CMainFrame>(*game.world, *game.recent, &m_prompts);
    game.frame->NetGame().Join(m_address, QStringLiteral("AAAA-AAAA-AAAA-AAAA"));
    // A refused join ends the net game in this window, while the window itself lives on.
    ASSERT_TRUE(WaitUntil([&] { return !game.frame->NetGame().Active(); }));
    EXPECT_TRUE(game.frame->StatusText().contains(m_address))
        << game.frame->StatusText().toStdString();
    EXPECT_FALSE(host.NetGame().Server()->Session().HasPlayer());
}

TEST_F(NetGameTest, NetDialogsFollowALanguageSwitch)
{
    // Declared before the dialogs and so destroyed after them, it restores English once they are
    // gone.
    EnglishAfterwards restore;
    CMainFrame& frame = CreateFrame();
    CJoinNetDialog join(false, &frame);
    CHostNetDialog host(&frame);
    EXPECT_EQ(host.Port(), 47800);
    EXPECT_EQ(host.Spectators(), 32);
    join.show();
    host.show();
    const QString englishJoin = join.windowTitle();
    const QString englishHost = host.windowTitle();
    frame.SetLanguage(QStringLiteral("ru"));
    // The language change reaches the dialogs as events, so these must be processed before the
    // titles are read.
    QCoreApplication::processEvents();
    EXPECT_NE(join.windowTitle(), englishJoin);
    EXPECT_NE(host.windowTitle(), englishHost);
    frame.SetLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
    EXPECT_EQ(join.windowTitle(), englishJoin);
    // A bare host name is reached on the usual port.
    join.AddressEdit().setText(QStringLiteral(" example.org "));
    // The spaces around the name are dropped before the port is added.
    EXPECT_EQ(join.HostAndPort(), QStringLiteral("example.org:47800"));
    join.AddressEdit().setText(QStringLiteral("[::1]"));
    // The colons inside the brackets belong to the address and are not taken for the start of a
    // port.
    EXPECT_EQ(join.HostAndPort(), QStringLiteral("[::1]:47800"));
    join.AddressEdit().setText(QStringLiteral("10.0.0.2:5000"));
    EXPECT_EQ(join.HostAndPort(), QStringLiteral("10.0.0.2:5000"));
}

// Each row is one command line with the options expected from it. A host has a port and no
// address, while a client keeps its port inside the address text.
TEST(NetOptions, CommandLines)
{
    using Kind = NetStartOptions::Kind;
    struct Case {
        QStringList args;
        Kind kind;
        quint16 port;
        QString address;
        QString code;
        bool error;
    };
    // Rows in error expect every other field at its default, so a bad command line starts nothing.
    // Ports outside 1 to 65535 are refused, hence 0 and 70000. A client needs both a code and an
    // address with a port, whereas the join dialog fills in 47800 itself. A code without a client
    // option, or two roles at once, is also an error.
    const Case cases[] = {
        {{"brawlino"}, Kind::None, 0, {}, {}, false},
        {{"brawlino", "bout.brawlreplay"}, Kind::None, 0, {}, {}, false},
        {{"brawlino", "--host", "47800"}, Kind::Host, 47800, {}, {}, false},
        {{"brawlino", "--host=5000"}, Kind::Host, 5000, {}, {}, false},
        {{"brawlino", "--join", "10.0.0.2:47800", "--code", "K7QM-3XZ9-ABCD-EF01"},
         Kind::Join,
         0,
         "10.0.0.2:47800",
         "K7QM-3XZ9-ABCD-EF01",
         false},
        {{"brawlino", "--code=ABC", "--watch", "[::1]:47800"},
         Kind::Watch,
         0,
         "[::1]:47800",
         "ABC",
         false},
        {{"brawlino", "--host"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--host", "0"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--host", "70000"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--host", "47800", "--code", "X"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--join", "10.0.0.2", "--code", "X"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--join", "10.0.0.2:47800"}, Kind::None, 0, {}, {}, true},
        {{"brawlino", "--join", "a:1", "--watch", "a:1", "--code", "X"},
         Kind::None,
         0,
         {},
         {},
         true},
        {{"brawlino", "--code", "X"}, Kind::None, 0, {}, {}, true},
    };
    for (const Case& c : cases) {
        const NetStartOptions options = ParseNetOptions(c.args);
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(options.kind, c.kind);
        EXPECT_EQ(options.port, c.port);
        EXPECT_EQ(options.address, c.address);
        EXPECT_EQ(options.code, c.code);
        // Only the presence of an error is compared; its wording is printed when the check fails.
        EXPECT_EQ(!options.error.isEmpty(), c.error) << options.error.toStdString();
    }
}
