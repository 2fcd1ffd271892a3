/*
 * Ties a QWebSocket to the session rules: socket events go into m_session, and the actions it
 * answers with go through Carry, which sends text, closes the socket or emits signals. Local edits
 * and requests take the same way out. Open makes a new socket but keeps the session, so its state
 * spans reconnects.
 */
#include "shell/net_client.h"

#include <QWebSocket>

CNetClient::CNetClient(net::Role role, const QString& code, const CProgramSet* local,
                       QObject* parent)
    : QObject(parent), m_session(role, code.toStdString(), local)
{}

CNetClient::~CNetClient()
{
    // Members die in reverse order, m_closeReason before m_socket; a disconnected signal from the
    // dying socket would make the lambda read a dead string.
    if (m_socket)
        m_socket->disconnect(this);
}

void CNetClient::Open(const QString& hostAndPort)
{
    // Silenced before abort, or the old socket's disconnected signal would report the connection
    // being replaced as lost.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_closeReason.clear();
    m_socket = std::make_unique<QWebSocket>();
    m_socket->setMaxAllowedIncomingMessageSize(net::kMaxSetMessageBytes + 1024);
    m_socket->setMaxAllowedIncomingFrameSize(net::kMaxSetMessageBytes + 1024);
    connect(m_socket.get(), &QWebSocket::connected, this, [this] { Carry(m_session.Opened()); });
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        Carry(m_session.Received(
            std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()))));
        emit updated();
    });
    connect(m_socket.get(), &QWebSocket::disconnected, this, [this] {
        Carry(m_session.Lost());
        // The session's own close reason goes before the peer's; with neither, closed carries an
        // empty string.
        const QString reason = m_closeReason.isEmpty() ? m_socket->closeReason() : m_closeReason;
        emit closed(reason);
    });
    m_socket->open(QUrl(QStringLiteral("ws://") + hostAndPort + QStringLiteral("/")));
}

void CNetClient::Close()
{
    if (m_socket)
        m_socket->close();
}

bool CNetClient::IsOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void CNetClient::LocalEdit(const net::EditCommand& edit)
{
    Carry(m_session.LocalEdit(edit));
}

void CNetClient::Request(net::Control action)
{
    Carry(m_session.Request(action));
}

void CNetClient::Carry(std::vector<net::ClientAction> actions)
{
    for (net::ClientAction& action : actions) {
        if (const auto* send = std::get_if<net::Send>(&action)) {
            // Text for a socket that is not connected is dropped here, not queued.
            if (IsOpen())
                m_socket->sendTextMessage(QString::fromUtf8(
                    send->text->data(), static_cast<qsizetype>(send->text->size())));
        } else if (const auto* close = std::get_if<net::Close>(&action)) {
            // Stored before closing so that the disconnected handler finds it, and stored whole:
            // only the copy sent is cut, as a WebSocket close frame has little room.
            m_closeReason = QString::fromStdString(close->reason);
            if (m_socket)
                m_socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                                m_closeReason.left(120));
        } else if (const auto* status = std::get_if<net::StatusText>(&action)) {
            emit statusText(QString::fromStdString(status->text));
        } else if (const auto* adopt = std::get_if<net::AdoptSet>(&action)) {
            emit adoptSet(adopt->set);
        }
    }
}
