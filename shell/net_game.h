#pragma once

#include "match/bout_recording.h"
#include "net/messages.h"
#include "programs/program_set.h"
#include "shell/replay_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CBout;
class CBoutWatch;
class CMainFrame;
class CNetClient;
class CNetHostServer;
struct GameWorld;

/// The window's side of a network game: hosting (the bout's recording fed to the server, the
/// guest's edits put into player 2's set through its editor, controls from either side), or
/// joining or watching one (the host's bout shown as it arrives, the guest's own edits sent).
/// The host's player 2 view and the guest's player 1 view show the other player's programs,
/// which nobody edits there. Nothing that arrives writes a file: the host's player 2 set is
/// kept aside and comes back when the network game ends, and a guest's own programs are its
/// player 1 set (its own file), shown on the right as player 2.
class CNetGame : public QObject {
    Q_OBJECT

public:
    enum class Mode { Off, Host, Guest, Spectator };
    static constexpr int kDefaultSpectators = 32;
    /// A guest or spectator whose connection was lost tries again this often, this many times.
    static constexpr int kReconnectIntervalMs = 1000;
    static constexpr int kReconnectTries = 30;

    CNetGame(CMainFrame& frame, GameWorld& world, CBout& bout, const CBoutWatch& watch);
    ~CNetGame() override;

    Mode GetMode() const { return m_mode; }
    bool Active() const { return m_mode != Mode::Off; }
    bool IsClient() const { return m_mode == Mode::Guest || m_mode == Mode::Spectator; }

    /// Starts hosting on `port` (0: any free one) for up to `spectators` watchers; false with
    /// the reason in `error` when the port cannot be listened on. A network game going on
    /// ends first.
    bool Host(quint16 port, int spectators, QString& error);
    quint16 Port() const;
    QString JoinCode() const;
    QString WatchCode() const;
    /// This machine's addresses, as others may reach it.
    static QStringList MachineAddresses();

    /// Joins ("host:port") as player 2 with this game's own programs, or watches.
    void Join(const QString& hostAndPort, const QString& code);
    void Watch(const QString& hostAndPort, const QString& code);
    /// Ends the network game: everybody is told, and this game goes on alone with its own
    /// sets.
    void End();

    /// Whether the view of player `nPlayer` (1 or 2, as shown) may be edited here.
    bool Editable(int nPlayer) const;
    /// Puts each program view on the set it shows in this network game.
    void PlaceViews();

    /// Host: the bout moved on, began or ended (the frame's bout sinks call it).
    void BoutEvent();
    /// Host: a new bout is about to start: the one before is sent whole first.
    void BeforeNewBout();
    /// Host: the pause state changed.
    void PauseChanged();
    /// Host: this game's own sets may have changed outside a bout.
    void SetsMayHaveChanged();
    /// Guest: its own editor carried out `edit` on its programs; the host is told.
    void LocalEdit(net::EditCommand edit);
    /// Guest: Start, Pause, Step or Finish go to the host.
    void Request(net::Control action);

    /// Guest and spectator: the host's bout as received so far (or the last one).
    std::optional<CBoutRecording> ClientBout() const;
    /// What the status line says about the network game (empty when off).
    QString Describe() const;

    CNetHostServer* Server() const { return m_server.get(); }
    CNetClient* Client() const { return m_client.get(); }

signals:
    /// Hosting, joining, watching or ending changed the mode.
    void modeChanged();

private:
    void StartClient(net::Role role, const QString& hostAndPort, const QString& code);
    void Stop(const QString& reason);
    /// Host: feeds the server what the bout and the sets did since it last looked.
    void Pump();
    net::GameState HostState() const;
    void ApplyGuestEdit(const net::EditCommand& edit);
    void RunControl(net::Control action);
    void OnPauseForDrop();
    void OnResumeAfterDrop();
    /// Client: shows the host's sets, bout and state as received.
    void ShowReceived();
    void ShowStatus(const QString& text);

    CMainFrame& m_frame;
    GameWorld& m_world;
    CBout& m_bout;
    const CBoutWatch& m_watch;
    Mode m_mode = Mode::Off;

    // Host.
    std::unique_ptr<CNetHostServer> m_server;
    CProgramSet m_keptSet2;  ///< player 2's own set, back when the network game ends
    QTimer m_pump;
    uint64_t m_seenBegun = 0;
    uint64_t m_seenEnded = 0;
    bool m_inBout = false;
    bool m_pausedForDrop = false;

    // Guest and spectator.
    std::unique_ptr<CNetClient> m_client;
    QTimer m_showTimer;  ///< shows what arrived at most this often
    CReplayState m_received;
    std::array<CProgramSet, 2> m_shown;  ///< what the other player's (or both) views show
    bool m_clientInBout = false;         ///< a bout was going on when last shown
    std::array<int32_t, 2> m_games{};    ///< games won in bouts seen to end
    QString m_address;
    bool m_welcomed = false;  ///< the host let this game in (since the last Join or Watch)
    QTimer m_reconnect;
    int m_reconnectTries = 0;  ///< tries since the connection was lost
};
