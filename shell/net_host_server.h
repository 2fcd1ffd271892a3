#pragma once

// The host's WebSocket server: listens only while hosting, hands each connection's events to
// the host session rules (net/) with the time, and carries out what they answer. What the
// rules ask of the game (a guest's edit, a control, a pause for a dropped guest, a status
// text) goes out as signals.

#include "net/host_session.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

class CNetHostServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 47800;

    /// Codes from `random` (the system's random device in the game).
    CNetHostServer(const net::RandomSource& random, net::HostLimits limits = {},
                   QObject* parent = nullptr);
    ~CNetHostServer() override;

    /// Starts listening on every address at `port` (0: any free port); false with the
    /// reason in Error() when it cannot.
    bool Listen(quint16 port, const QHostAddress& address = QHostAddress::Any);
    quint16 Port() const;
    QString Error() const { return m_error; }
    /// Tells everybody the game ends, closes every connection and stops listening.
    void Stop(const QString& reason);

    /// Bytes held for the connections: in their sockets' buffers and waiting, packed.
    qint64 HeldBytes() const;

    QString JoinCode() const;
    QString WatchCode() const;
    net::CHostSession& Session() { return m_session; }

    // The game's events, on this object's thread under the game's lock (see
    // net::CHostSession).
    void SetsChanged(const CProgramSet& set1, const CProgramSet& set2);
    void BoutBegun(const CBoutRecording& recording, const std::string& date);
    /// Only copies the new ticks: their lines are made and sent from the event loop, after
    /// the lock is let go, all that came since in one go. Call it as often as the display
    /// refreshes, not once a tick.
    void BoutProgressed();
    /// The same with the bout's result.
    void BoutEnded();
    void EditApplied(int64_t id) { m_session.EditApplied(id); }
    void StateChanged(net::GameState state);

signals:
    void applyEdit(const net::EditCommand& edit);
    void control(net::Control action);
    void pauseForDrop();
    void resumeAfterDrop();
    void statusText(const QString& text);
    /// A connection was closed by the rules, with the reason (for the log).
    void refused(const QString& reason);

private:
    /// A connection and what waits to be handed to it: texts packed with zlib, shared by
    /// every connection the same text found behind.
    struct Peer {
        QWebSocket* socket = nullptr;
        std::deque<std::shared_ptr<const QByteArray>> waiting;
    };

    void OnNewConnection();
    void Carry(std::vector<net::HostAction> actions);
    void SendLater();
    /// Sends `text` now if the connection is keeping up, else keeps it waiting, packed.
    void Send(Peer& peer, const std::shared_ptr<const std::string>& text);
    /// Hands waiting messages to the socket while it holds little unsent, so that slow
    /// spectators hold one packed copy of the bout's lines rather than each a copy of its own.
    void Pump(Peer& peer);
    net::Millis Now() const { return m_clock.elapsed(); }

    net::CHostSession m_session;
    std::unique_ptr<QWebSocketServer> m_server;
    std::unique_ptr<QTcpServer> m_listener;
    std::map<net::ConnId, Peer> m_sockets;
    bool m_sendQueued = false;
    /// The last text packed, so that a broadcast is packed once.
    std::shared_ptr<const std::string> m_packedText;
    std::shared_ptr<const QByteArray> m_packed;
    /// The last text sent as it is, converted once for every connection.
    std::shared_ptr<const std::string> m_sentText;
    QString m_sentString;
    net::ConnId m_nextConn = 1;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QString m_error;
};
