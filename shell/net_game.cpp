#include "shell/net_game.h"

#include "match/bout.h"
#include "match/game_world.h"
#include "match/replay_file.h"
#include "net/replay_feed.h"
#include "res/resource_ids.h"
#include "shell/bout_watch.h"
#include "shell/main_frame.h"
#include "shell/net_client.h"
#include "shell/net_host_server.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"
#include "widgets/icon_button.h"

#include "net/edit_apply.h"
#include "shell/players_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QScopeGuard>
#include <QThread>
#include <QtDebug>

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>

namespace {

/// What arrives is shown at most this often (less often for a long bout): a bout at full
/// speed sends far more ticks.
constexpr int kShowIntervalMs = 40;
/// The host looks at the bout and the sets this often besides the bout's own events.
constexpr int kPumpIntervalMs = 25;
/// How long a new bout waits for the worker that is finishing the one before.
constexpr int kFinishingWaitMs = 3000;

/// The network rules' status texts in the window's language.
const char* const kStatusTexts[] = {
    QT_TRANSLATE_NOOP("CNetGame", "Player 2 has left; waiting for them to come back"),
    QT_TRANSLATE_NOOP("CNetGame", "Player 2 is back"),
    QT_TRANSLATE_NOOP("CNetGame", "The host has left the network game"),
    QT_TRANSLATE_NOOP("CNetGame", "The sets differed from the host's; fetched them whole again"),
};

QString Translated(const QString& text)
{
    for (const char* known : kStatusTexts) {
        const QString source = QString::fromLatin1(known);
        if (text == source)
            return QCoreApplication::translate("CNetGame", known);
        // "The host has left the network game (its reason)"
        if (text.startsWith(source + QLatin1String(" (")))
            return QCoreApplication::translate("CNetGame", known) + text.mid(source.size());
    }
    return text;
}

net::RandomSource SystemRandom()
{
    auto device = std::make_shared<std::random_device>();
    return [device] { return static_cast<uint32_t>((*device)()); };
}

}  // namespace

CNetGame::CNetGame(CMainFrame& frame, GameWorld& world, CBout& bout, const CBoutWatch& watch)
    : m_frame(frame), m_world(world), m_bout(bout), m_watch(watch)
{
    m_pump.setInterval(kPumpIntervalMs);
    connect(&m_pump, &QTimer::timeout, this, &CNetGame::Pump);
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowIntervalMs);
    connect(&m_showTimer, &QTimer::timeout, this, &CNetGame::ShowReceived);
    m_reconnect.setSingleShot(true);
    m_reconnect.setInterval(kReconnectIntervalMs);
    connect(&m_reconnect, &QTimer::timeout, this, [this] {
        if (m_client && IsClient())
            m_client->Open(m_address);
    });
    // A guest's clicks unfold branches of its own programs on the host too.
    connect(&m_frame.Pane().m_viewPlayer2, &CProgramView::viewClicked, this,
            [this](CProgramView*, int program, int cell) {
                if (m_mode != Mode::Guest || m_frame.InReplay())
                    return;
                net::EditCommand click;
                click.name = net::EditName::Click;
                click.program = program;
                click.cell = cell;
                LocalEdit(std::move(click));
            });
    // A program file the guest opens becomes its programs on the host too.
    connect(&m_frame.Files(), &CPlayersFiles::setLoaded, this, [this](int player) {
        if (m_mode != Mode::Guest || player != 1)
            return;
        net::EditCommand replace;
        replace.name = net::EditName::Replace;
        {
            std::lock_guard<CGameLock> guard(m_world.m_lock);
            replace.image = net::PrgOf(m_world.m_set1);
        }
        LocalEdit(std::move(replace));
    });
}

CNetGame::~CNetGame()
{
    // The window is going: nothing said while closing is shown.
    if (m_server) {
        m_server->disconnect(this);
        m_server->Stop(QStringLiteral("the host has closed"));
    }
    if (m_client) {
        m_client->disconnect(this);
        m_client->Close();
    }
}

bool CNetGame::Host(quint16 port, int spectators, QString& error)
{
    End();
    net::HostLimits limits;
    limits.spectators = spectators;
    auto server = std::make_unique<CNetHostServer>(SystemRandom(), limits);
    if (!server->Listen(port)) {
        error = server->Error();
        return false;
    }
    m_server = std::move(server);
    m_mode = Mode::Host;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_keptSet2 = m_world.m_set2;
        // A bout already going on is sent from its start.
        m_seenBegun = m_watch.Begun();
        m_seenEnded = m_watch.Ended();
        if (m_seenBegun > m_seenEnded && !m_bout.m_bStopped)
            --m_seenBegun;
    }
    m_inBout = false;
    m_pausedForDrop = false;
    m_frame.Files().SetKeptInFile(2, false);
    connect(m_server.get(), &CNetHostServer::applyEdit, this, &CNetGame::ApplyGuestEdit);
    connect(m_server.get(), &CNetHostServer::control, this, &CNetGame::RunControl);
    connect(m_server.get(), &CNetHostServer::pauseForDrop, this, &CNetGame::OnPauseForDrop);
    connect(m_server.get(), &CNetHostServer::resumeAfterDrop, this, &CNetGame::OnResumeAfterDrop);
    connect(m_server.get(), &CNetHostServer::statusText, this,
            [this](const QString& text) { ShowStatus(Translated(text)); });
    connect(m_server.get(), &CNetHostServer::refused, this, [](const QString& reason) {
        qInfo("network game: closed a connection: %s", qUtf8Printable(reason));
    });
    PlaceViews();
    Pump();
    m_pump.start();
    ShowStatus(Describe());
    emit modeChanged();
    return true;
}

quint16 CNetGame::Port() const
{
    return m_server ? m_server->Port() : 0;
}

QString CNetGame::JoinCode() const
{
    return m_server ? m_server->JoinCode() : QString();
}

QString CNetGame::WatchCode() const
{
    return m_server ? m_server->WatchCode() : QString();
}

QStringList CNetGame::MachineAddresses()
{
    QStringList addresses;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.isLinkLocal())
            continue;
        addresses << address.toString();
    }
    if (addresses.isEmpty())
        addresses << QStringLiteral("127.0.0.1");
    return addresses;
}

void CNetGame::Join(const QString& hostAndPort, const QString& code)
{
    StartClient(net::Role::Player, hostAndPort, code);
}

void CNetGame::Watch(const QString& hostAndPort, const QString& code)
{
    StartClient(net::Role::Spectator, hostAndPort, code);
}

void CNetGame::StartClient(net::Role role, const QString& hostAndPort, const QString& code)
{
    End();
    if (m_frame.InReplay())
        m_frame.LeaveReplay();
    // This game's own bout gives way to the host's.
    if (!m_bout.m_bStopped)
        m_bout.OnFinishGame();
    const bool guest = role == net::Role::Player;
    if (guest) {
        // The guest's undo reaches back to its programs as it brought them, as the host's does.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        m_world.m_editor1.ClearHistory();
    }
    m_address = hostAndPort;
    m_clientInBout = false;
    m_games = {};
    m_received = CReplayState();
    m_shown = {};
    m_client = std::make_unique<CNetClient>(role, code, guest ? &m_world.m_set1 : nullptr);
    m_welcomed = false;
    m_reconnectTries = 0;
    connect(m_client.get(), &CNetClient::updated, this, [this] {
        m_welcomed = m_welcomed || m_client->Session().Welcomed();
        if (m_reconnectTries > 0 && m_client->Session().Welcomed()) {
            m_reconnectTries = 0;
            ShowStatus(Describe());
        }
        if (!m_showTimer.isActive())
            m_showTimer.start();
    });
    connect(m_client.get(), &CNetClient::statusText, this,
            [this](const QString& text) { ShowStatus(Translated(text)); });
    connect(m_client.get(), &CNetClient::adoptSet, this, [this](const CProgramSet& set) {
        {
            std::lock_guard<CGameLock> guard(m_world.m_lock);
            m_world.m_editor1.Replace(set);
            m_world.m_editor1.ClearHistory();
        }
        m_frame.Files().SetsEdited();
        m_frame.Pane().RefreshViews();
    });
    connect(m_client.get(), &CNetClient::closed, this, [this](const QString& reason) {
        if (!m_welcomed) {
            const QString address = m_address;
            End();
            ShowStatus(tr("Could not get into the network game at %1: %2")
                           .arg(address, reason.isEmpty() ? tr("no answer") : reason));
            return;
        }
        ShowReceived();
        // Lost without a word from the host (neither its goodbye nor the rules): come back by
        // itself, a guest as itself with the edits the host had not taken sent again.
        if (!reason.isEmpty())
            return;
        if (m_reconnectTries < kReconnectTries) {
            ++m_reconnectTries;
            ShowStatus(tr("The connection to %1 was lost; trying again (%2 of %3)")
                           .arg(m_address)
                           .arg(m_reconnectTries)
                           .arg(kReconnectTries));
            m_reconnect.start();
        } else {
            ShowStatus(tr("The host at %1 did not come back; End Network Game to play on alone")
                           .arg(m_address));
        }
    });
    m_mode = guest ? Mode::Guest : Mode::Spectator;
    PlaceViews();
    m_frame.EnableEditing(guest);
    m_client->Open(hostAndPort);
    ShowStatus(Describe());
    emit modeChanged();
}

void CNetGame::End()
{
    if (m_mode == Mode::Off)
        return;
    Stop(QStringLiteral("the host ended the network game"));
}

void CNetGame::Stop(const QString& reason)
{
    const Mode was = std::exchange(m_mode, Mode::Off);
    m_pump.stop();
    m_showTimer.stop();
    m_reconnect.stop();
    m_reconnectTries = 0;
    if (was == Mode::Host) {
        m_server->Stop(reason);
        m_server.reset();
        m_inBout = false;
        m_pausedForDrop = false;
        // Player 2's own programs come back, and with them its file.
        m_frame.Files().SetKeptInFile(2, true);
        m_frame.Files().Replace(2, m_keptSet2);
        m_keptSet2 = CProgramSet();
        {
            // Undo must not bring the guest's programs back into the file either.
            std::lock_guard<CGameLock> guard(m_world.m_lock);
            m_world.m_editor2.ClearHistory();
        }
    } else {
        // Closed after the mode is off: what the closing says is not shown.
        std::unique_ptr<CNetClient> client = std::move(m_client);
        client->disconnect(this);
        client->Close();
        client.release()->deleteLater();
    }
    PlaceViews();
    if (!m_frame.InReplay()) {
        m_frame.EnableEditing(true);
        m_frame.Panel().RedrawArena();
        m_frame.Panel().SetScores(m_bout.m_nHits1, m_bout.m_nHits2, m_bout.m_nGames1,
                                  m_bout.m_nGames2);
        m_frame.Panel().SetStartImage(!m_bout.m_bStopped);
        m_frame.FollowLiveBout(0, true);
    }
    ShowStatus(tr("The network game has ended; you play on your own."));
    emit modeChanged();
}

bool CNetGame::Editable(int nPlayer) const
{
    switch (m_mode) {
    case Mode::Off:
        return true;
    case Mode::Host:
        return nPlayer == 1;
    case Mode::Guest:
        return nPlayer == 2;
    case Mode::Spectator:
        return false;
    }
    return false;
}

void CNetGame::PlaceViews()
{
    if (m_frame.InReplay())
        return;  // the replay's sets show; leaving it comes back here
    CProgramPane& pane = m_frame.Pane();
    CProgramView& view1 = pane.m_viewPlayer1;
    CProgramView& view2 = pane.m_viewPlayer2;
    switch (m_mode) {
    case Mode::Off:
        view1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
        view2.SetEditor(&m_world.m_editor2, &m_world.m_lock);
        break;
    case Mode::Host:
        view1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
        view2.SetProgramSet(&m_world.m_set2, &m_world.m_lock);
        pane.m_pActiveView = &view1;
        break;
    case Mode::Guest:
        view1.SetProgramSet(&m_shown[0], &m_world.m_lock);
        view2.SetEditor(&m_world.m_editor1, &m_world.m_lock);
        pane.m_pActiveView = &view2;
        break;
    case Mode::Spectator:
        view1.SetProgramSet(&m_shown[0], &m_world.m_lock);
        view2.SetProgramSet(&m_shown[1], &m_world.m_lock);
        break;
    }
    pane.RefreshViews();
}

// The host.

net::GameState CNetGame::HostState() const
{
    if (m_pausedForDrop)
        return net::GameState::WaitingForPlayer2;
    if (m_bout.m_bStopped)
        return net::GameState::Idle;
    return m_bout.m_bPaused ? net::GameState::Paused : net::GameState::Running;
}

void CNetGame::Pump()
{
    if (m_mode != Mode::Host)
        return;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        const uint64_t begun = m_watch.Begun();
        const uint64_t ended = m_watch.Ended();
        if (begun != m_seenBegun) {
            // The recording is the new bout's once its first tick is counted.
            if (m_inBout)
                m_server->BoutEnded();
            m_seenBegun = begun;
            m_server->BoutBegun(m_bout.Recording(), ReplayDateNow());
            m_inBout = true;
        }
        if (m_inBout && ended != m_seenEnded) {
            m_seenEnded = ended;
            m_server->BoutEnded();
            m_inBout = false;
        } else if (m_inBout) {
            m_server->BoutProgressed();
        }
        m_seenEnded = ended;
        if (!m_inBout)
            m_server->SetsChanged(m_world.m_set1, m_world.m_set2);
    }
    m_server->StateChanged(HostState());
}

void CNetGame::BoutEvent()
{
    Pump();
}

void CNetGame::BeforeNewBout()
{
    if (m_mode != Mode::Host || !m_bout.m_bStopped)
        return;
    // The bout before must be sent whole before the next one's recording replaces it: the
    // worker that is finishing it is waited for, briefly.
    QElapsedTimer waited;
    waited.start();
    while (m_bout.IsWorkerAlive() && waited.elapsed() < kFinishingWaitMs)
        QThread::msleep(1);
    Pump();
}

void CNetGame::PauseChanged()
{
    if (m_mode != Mode::Host)
        return;
    if (!m_bout.m_bPaused || m_bout.m_bStopped)
        m_pausedForDrop = false;
    Pump();
}

void CNetGame::SetsMayHaveChanged()
{
    Pump();
}

void CNetGame::ApplyGuestEdit(const net::EditCommand& edit)
{
    {
        // As a local edit during a bout: under the lock, between two ticks; the bout
        // records the change before player 2's next step.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        if (edit.id == 1 && edit.name == net::EditName::Replace)
            m_world.m_editor2.ClearHistory();  // a guest starting afresh brings its own set
        net::ApplyEdit(m_world.m_editor2, edit);
    }
    m_server->EditApplied(edit.id);
    m_frame.Pane().RefreshViews();
    Pump();
}

void CNetGame::RunControl(net::Control action)
{
    switch (action) {
    case net::Control::Start:
        m_frame.OnCommand(res::ID_START_GAME);
        break;
    case net::Control::Pause:
        m_frame.OnCommand(res::ID_PAUSE_GAME);
        break;
    case net::Control::Step:
        m_frame.OnCommand(res::ID_STEP_GAME);
        break;
    case net::Control::Finish:
        m_frame.OnCommand(res::ID_FINISH_GAME);
        break;
    }
    Pump();
}

void CNetGame::OnPauseForDrop()
{
    if (!m_bout.m_bStopped && !m_bout.m_bPaused) {
        m_bout.OnPauseGame();
        m_frame.UpdatePauseState();
        m_pausedForDrop = true;
    }
    Pump();
}

void CNetGame::OnResumeAfterDrop()
{
    if (std::exchange(m_pausedForDrop, false) && !m_bout.m_bStopped && m_bout.m_bPaused) {
        m_bout.OnPauseGame();
        m_frame.UpdatePauseState();
    }
    Pump();
}

// The guest and the spectator.

void CNetGame::LocalEdit(net::EditCommand edit)
{
    if (m_mode == Mode::Guest && m_client)
        m_client->LocalEdit(edit);
}

void CNetGame::Request(net::Control action)
{
    if (m_mode == Mode::Guest && m_client)
        m_client->Request(action);
}

std::optional<CBoutRecording> CNetGame::ClientBout() const
{
    if (!m_client)
        return std::nullopt;
    return m_client->Session().Bout();
}

void CNetGame::ShowReceived()
{
    if (!m_client)
        return;
    // Each refresh copies the bout so far; should that grow slow on a slow machine, a long
    // bout is shown less often, so that the window keeps four fifths of its time for the player.
    QElapsedTimer cost;
    cost.start();
    const auto adapt = qScopeGuard([this, &cost] {
        m_showTimer.setInterval(
            static_cast<int>(std::clamp<qint64>(cost.elapsed() * 4, kShowIntervalMs, 60 * 1000)));
    });
    const net::CClientSession& session = m_client->Session();
    std::optional<CBoutRecording> bout = session.Bout();
    CReplayState::Frame frame;
    bool haveFrame = false;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        if (bout && !bout->Empty()) {
            m_received.Enter(std::move(*bout));
            frame = m_received.Seek(m_received.TickCount(), m_world.m_fighter1, m_world.m_fighter2);
            haveFrame = true;
        }
        if (session.InBout() && haveFrame) {
            m_shown = {m_received.Set(0), m_received.Set(1)};
        } else {
            m_shown = {session.HostSet(0), session.HostSet(1)};
        }
    }
    // A bout seen to end counts for the games of this network game, as at the host.
    const bool ended = m_clientInBout && !session.InBout() && haveFrame;
    m_clientInBout = session.InBout();
    const int32_t winner = ended ? m_received.Recording().Outcome().Winner() : 0;
    if (winner != 0)
        ++m_games[static_cast<size_t>(winner - 1)];
    if (m_frame.InReplay())
        return;  // a replay opened here shows until it is left
    const net::GameState state = session.State();
    CGamePanel& panel = m_frame.Panel();
    if (haveFrame) {
        panel.Arena().ShowFighters(frame.fighters[0], frame.fighters[1]);
        panel.SetScores(frame.hits[0], frame.hits[1], m_games[0], m_games[1]);
        if (ended) {
            panel.Arena().ShowBanner(
                winner == 0 ? QCoreApplication::translate("CMainFrame", "Draw")
                            : QCoreApplication::translate("CMainFrame", "Player %1 wins %2 : %3")
                                  .arg(winner)
                                  .arg(frame.hits[0])
                                  .arg(frame.hits[1]));
        }
        CTimeline& timeline = m_frame.Timeline();
        timeline.SetTickCount(frame.tick);
        timeline.Slider().SetMarkers(m_received.Markers());
        timeline.ShowTick(frame.tick);
        timeline.SetCaption(tr("Tick %1").arg(frame.tick));
    }
    panel.SetStartImage(state == net::GameState::Running || state == net::GameState::Paused ||
                        state == net::GameState::WaitingForPlayer2);
    panel.Button(res::ID_PAUSE_GAME)
        ->setChecked(state == net::GameState::Paused || state == net::GameState::WaitingForPlayer2);
    m_frame.Pane().RefreshViews();
}

void CNetGame::ShowStatus(const QString& text)
{
    m_frame.ShowCommandMessage(text);
}

QString CNetGame::Describe() const
{
    switch (m_mode) {
    case Mode::Off:
        return QString();
    case Mode::Host:
        return tr("Hosting a network game on port %1: join code %2, watch code %3")
            .arg(Port())
            .arg(JoinCode(), WatchCode());
    case Mode::Guest:
        return tr("Playing as Player 2 in the network game at %1").arg(m_address);
    case Mode::Spectator:
        return tr("Watching the network game at %1").arg(m_address);
    }
    return QString();
}
