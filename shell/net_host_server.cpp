/*
 * Carries a hosted game over WebSocket connections, leaving the decisions to m_session. Events
 * from the sockets, the timer and the game are passed to it, and Carry works through the actions
 * it answers with: texts to send, connections to close, signals for the game. Send writes straight
 * to a connection that keeps up and otherwise queues the text compressed, for Pump to hand on as
 * bytesWritten reports room. A bout's progress and end go through SendLater, so that their
 * messages are made in the event loop.
 */
#include "shell/net_host_server.h"

#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <unordered_set>

namespace {

/// Qt refuses larger messages and frames before they are buffered whole.
constexpr quint64 kMaxIncoming = net::kMaxSetMessageBytes + 1024;
/// A socket is handed more only while it holds less than this unsent.
constexpr qint64 kSocketBacklog = 64 * 1024;

}  // namespace

CNetHostServer::CNetHostServer(const net::RandomSource& random, net::HostLimits limits,
                               QObject* parent)
    : QObject(parent),
      m_session(net::CAccessCode::Generate(random), net::CAccessCode::Generate(random), limits)
{
    m_clock.start();
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, [this] { Carry(m_session.Timer(Now())); });
}

CNetHostServer::~CNetHostServer()
{
    Stop(QStringLiteral("the host has closed"));
}

bool CNetHostServer::Listen(quint16 port, const QHostAddress& address)
{
    // This server does not listen itself: it does the WebSocket handshake for the sockets that
    // m_listener hands it.
    m_server = std::make_unique<QWebSocketServer>(QStringLiteral("Brawlino"),
                                                  QWebSocketServer::NonSecureMode);
    connect(m_server.get(), &QWebSocketServer::newConnection, this,
            &CNetHostServer::OnNewConnection);
    // Our own listener, so that each connection sends at once: with Nagle's wait, a tick
    // written just after another message waits for the peer's delayed acknowledgement.
    m_listener = std::make_unique<QTcpServer>();
    connect(m_listener.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_listener->nextPendingConnection()) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_server->handleConnection(socket);
        }
    });
    // On failure the error text is read before the listener goes, and both pointers are cleared,
    // so Port() gives 0 and Stop returns at once.
    if (!m_listener->listen(address, port)) {
        m_error = m_listener->errorString();
        m_listener.reset();
        m_server.reset();
        return false;
    }
    m_timer.start();
    return true;
}

quint16 CNetHostServer::Port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

void CNetHostServer::Stop(const QString& reason)
{
    if (!m_server)
        return;
    Carry(m_session.End(reason.toStdString()));
    m_timer.stop();
    m_listener->close();
    m_server->close();
    m_server.reset();
    m_listener.reset();
}

qint64 CNetHostServer::HeldBytes() const
{
    qint64 held = 0;
    std::unordered_set<const QByteArray*> counted;  // a packed text is shared
    for (const auto& [conn, peer] : m_sockets) {
        held += peer.socket->bytesToWrite();
        // Three connections waiting on the same 10 KB packed text add 10 KB, not 30.
        for (const auto& packed : peer.waiting)
            if (counted.insert(packed.get()).second)
                held += packed->size();
    }
    return held;
}

QString CNetHostServer::JoinCode() const
{
    return QString::fromStdString(m_session.JoinCode().Shown());
}

QString CNetHostServer::WatchCode() const
{
    return QString::fromStdString(m_session.WatchCode().Shown());
}

void CNetHostServer::OnNewConnection()
{
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        const net::ConnId conn = m_nextConn++;
        socket->setParent(this);
        socket->setMaxAllowedIncomingMessageSize(kMaxIncoming);
        socket->setMaxAllowedIncomingFrameSize(kMaxIncoming);
        // Entered before the session hears of the connection: Carry finds sockets through this
        // map, and a reply to an unlisted one would be dropped.
        m_sockets[conn] = Peer{socket, {}};
        connect(socket, &QWebSocket::bytesWritten, this, [this, conn] {
            if (const auto it = m_sockets.find(conn); it != m_sockets.end())
                Pump(it->second);
        });
        connect(socket, &QWebSocket::textMessageReceived, this, [this, conn](const QString& text) {
            const QByteArray utf8 = text.toUtf8();
            Carry(m_session.Received(
                Now(), conn, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))));
        });
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, conn] {
            // No message of the protocol is binary: refused as a malformed one.
            Carry(m_session.Received(Now(), conn, "binary"));
        });
        connect(socket, &QWebSocket::disconnected, this, [this, conn] {
            const auto it = m_sockets.find(conn);
            if (it == m_sockets.end())
                return;
            // The socket is the sender of this very signal, so its deletion is left to the event
            // loop.
            it->second.socket->deleteLater();
            m_sockets.erase(it);
            Carry(m_session.Disconnected(Now(), conn));
        });
        Carry(m_session.Connected(Now(), conn, socket->peerAddress().toString().toStdString()));
    }
}

void CNetHostServer::Carry(std::vector<net::HostAction> actions)
{
    // Send recognises a broadcast by comparing pointers, which holds only while the cached pointer
    // keeps the text alive: a freed address could come back with other words. The guard lets the
    // texts go on leaving, so none stays in memory between calls.
    const auto unpin = qScopeGuard([this] {
        m_packedText.reset();
        m_packed.reset();
        m_sentText.reset();
        m_sentString.clear();
    });
    for (net::HostAction& action : actions) {
        if (auto* send = std::get_if<net::Send>(&action)) {
            if (const auto it = m_sockets.find(send->conn); it != m_sockets.end())
                Send(it->second, send->text);
        } else if (const auto* close = std::get_if<net::Close>(&action)) {
            const auto it = m_sockets.find(close->conn);
            const QString reason = QString::fromStdString(close->reason);
            emit refused(reason);
            if (it == m_sockets.end())
                continue;
            // The backlog limit does not apply here: once the peer is erased, no Pump would come
            // for what still waits, so all of it is handed over now.
            QWebSocket* socket = it->second.socket;
            // What was sent before the close (a bye) goes out first.
            for (const auto& packed : it->second.waiting)
                socket->sendTextMessage(QString::fromUtf8(qUncompress(*packed)));
            // Erasing first means that the disconnected signal caused by the close finds no peer
            // and does not report a drop to the session.
            m_sockets.erase(it);
            // A close reason travels in a control frame of at most 123 bytes.
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, reason.left(120));
            // The disconnected handler does not do this for an erased peer. It waits for the event
            // loop, as Carry may be running inside one of this socket's own signals.
            socket->deleteLater();
        } else if (auto* apply = std::get_if<net::ApplyEditAction>(&action)) {
            emit applyEdit(apply->edit);
        } else if (const auto* run = std::get_if<net::RunControl>(&action)) {
            emit control(run->action);
        } else if (std::holds_alternative<net::PauseForDrop>(action)) {
            emit pauseForDrop();
        } else if (std::holds_alternative<net::ResumeAfterDrop>(action)) {
            emit resumeAfterDrop();
        } else if (const auto* status = std::get_if<net::StatusText>(&action)) {
            emit statusText(QString::fromStdString(status->text));
        }
    }
}

void CNetHostServer::Send(Peer& peer, const std::shared_ptr<const std::string>& text)
{
    // The queue has to be empty too, or a new text would overtake older ones. The size is checked
    // before the write, so a socket holding 60 KiB still takes a 200 KiB text whole, and the next
    // one waits.
    if (peer.waiting.empty() && peer.socket->bytesToWrite() < kSocketBacklog) {
        if (text != m_sentText) {  // a broadcast is converted once
            m_sentText = text;
            m_sentString = QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        }
        peer.socket->sendTextMessage(m_sentString);
        return;
    }
    if (text != m_packedText) {
        // The bout's lines pack to a fraction; the fastest level keeps up with a speed-0 bout.
        m_packedText = text;
        QByteArray packed = qCompress(reinterpret_cast<const uchar*>(text->data()),
                                      static_cast<qsizetype>(text->size()), 1);
        // qCompress leaves the buffer at the unpacked size plus a margin.
        packed.squeeze();
        m_packed = std::make_shared<const QByteArray>(std::move(packed));
    }
    peer.waiting.push_back(m_packed);
}

void CNetHostServer::Pump(Peer& peer)
{
    while (!peer.waiting.empty() && peer.socket->bytesToWrite() < kSocketBacklog) {
        const std::shared_ptr<const QByteArray> packed = std::move(peer.waiting.front());
        peer.waiting.pop_front();
        peer.socket->sendTextMessage(QString::fromUtf8(qUncompress(*packed)));
    }
}

void CNetHostServer::SendLater()
{
    // Ten progress calls before the event loop runs give one queued call, and one SendProgress for
    // all ten.
    if (m_sendQueued)
        return;
    m_sendQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the sending, so that progress reported meanwhile queues a new call
            // instead of being left behind.
            m_sendQueued = false;
            Carry(m_session.SendProgress());
        },
        Qt::QueuedConnection);
}

void CNetHostServer::SetsChanged(const CProgramSet& set1, const CProgramSet& set2)
{
    Carry(m_session.SetsChanged(set1, set2));
}

void CNetHostServer::BoutBegun(const CBoutRecording& recording, const std::string& date)
{
    Carry(m_session.BoutBegun(recording, date));
}

void CNetHostServer::BoutProgressed()
{
    m_session.TakeProgress();
    SendLater();
}

void CNetHostServer::BoutEnded()
{
    // If a progress call is already queued, the end goes out with it; SendLater adds no second
    // one.
    m_session.TakeEnd();
    SendLater();
}

void CNetHostServer::StateChanged(net::GameState state)
{
    Carry(m_session.StateChanged(state));
}
