#pragma once

// A guest's or spectator's WebSocket connection to a host: hands what arrives to the client
// session rules (net/) and carries out their answers. The game learns of changes through
// signals and reads the session for the sets and the bout.

#include "net/client_session.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QWebSocket;

class CNetClient : public QObject {
    Q_OBJECT
public:
    /// `local`: the guest's own set (null for a spectator); it must outlive the client.
    CNetClient(net::Role role, const QString& code, const CProgramSet* local,
               QObject* parent = nullptr);
    ~CNetClient() override;

    /// Connects to "host:port" (again after a drop: a guest comes back as itself).
    void Open(const QString& hostAndPort);
    void Close();
    bool IsOpen() const;

    /// Guest: the local editor carried out `edit`.
    void LocalEdit(const net::EditCommand& edit);
    void Request(net::Control action);

    const net::CClientSession& Session() const { return m_session; }

signals:
    /// A message arrived and was taken in (sets, bout, state may have changed).
    void updated();
    void statusText(const QString& text);
    /// Guest: the host's copy of player 2's set is the one to keep.
    void adoptSet(const CProgramSet& set);
    /// The connection ended; the reason when the rules or the host ended it.
    void closed(const QString& reason);

private:
    void Carry(std::vector<net::ClientAction> actions);

    net::CClientSession m_session;
    std::unique_ptr<QWebSocket> m_socket;
    QString m_closeReason;
};
