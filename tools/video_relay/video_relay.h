// The video relay for tests and for trying several clients on one machine.
// Accounts log in; a Link request links two logged-in accounts; Data goes only
// between linked accounts and carries the sender's own login; a closed or
// dropped connection unlinks and tells the other side. Messages are capped in
// length, frames wait in a capped queue per receiver (later frames are
// dropped, not the link), and silent connections are closed.
//
// A second login of an account replaces the first connection. With a ticket
// list only the listed account and ticket pairs may log in; without one every
// account may.
#pragma once

#include "video/library/relay_wire.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <memory>
#include <set>
#include <string>

class QTcpSocket;

namespace qintar {

class VideoRelay final : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int SilentMs = 30000;                 // nothing heard for this long: closed
        qint64 MaxQueuedBytes = 1024 * 1024;  // a receiver's backlog before frames are dropped
        int MaxLinks = 16;                    // links per account
    };

    explicit VideoRelay(QObject* parent = nullptr);
    ~VideoRelay() override;

    void SetLimits(const Limits& limits) { limits_ = limits; }
    void SetTickets(std::map<std::string, std::string> tickets) {
        tickets_ = std::move(tickets);
        checkTickets_ = true;
    }

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return server_.serverPort(); }
    // Stops listening and drops every connection.
    void Close();

    // For tests and the benchmark.
    int Connections() const { return static_cast<int>(peers_.size()); }
    qint64 FramesForwarded() const { return forwarded_; }
    qint64 FramesDropped() const { return dropped_; }

private:
    struct Peer {
        QTcpSocket* Socket = nullptr;
        RelayReader Reader;
        std::string Account;  // empty until logged in
        std::set<std::string> Links;
        qint64 LastHeardMs = 0;
    };

    void Accept();
    void Received(QTcpSocket* socket);
    void Handle(Peer& peer, const RelayMessage& message);
    void Drop(QTcpSocket* socket);
    void Unlink(Peer& peer, const std::string& other, bool tellOther);
    void Send(Peer& peer, const QByteArray& message);
    void Sweep();
    Peer* ByAccount(const std::string& account);

    QTcpServer server_;
    QTimer sweep_;
    QElapsedTimer clock_;
    Limits limits_;
    std::map<QTcpSocket*, std::unique_ptr<Peer>> peers_;
    std::map<std::string, QTcpSocket*> accounts_;
    std::map<std::string, std::string> tickets_;
    bool checkTickets_ = false;
    qint64 forwarded_ = 0;
    qint64 dropped_ = 0;
};

}  // namespace qintar
