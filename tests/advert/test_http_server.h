// A tiny HTTP server on 127.0.0.1 for the browser's tests: each path answers
// with a fixed status, headers and body; every path asked for is kept.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace qintar::testing {

class TestHttpServer : public QObject {
public:
    struct Reply {
        int status = 200;
        QByteArray headers;  // extra header lines, each ending in \r\n
        QByteArray body;
    };

    TestHttpServer() {
        server_.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Answer(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    void Route(const QByteArray& path, Reply reply) { routes_[path] = std::move(reply); }
    QString Url(const QByteArray& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path));
    }
    QStringList asked;

private:
    void Answer(QTcpSocket* s) {
        QByteArray& buffer = pending_[s];
        buffer += s->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QByteArray path = buffer.split(' ').value(1);
        pending_.remove(s);
        asked << QString::fromLatin1(path);
        const Reply reply = routes_.value(path, Reply{404, {}, "<html><body>none</body></html>"});
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
        out +=
            "Content-Type: text/html\r\nConnection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
            "\r\n" + reply.headers + "\r\n" + reply.body;
        s->write(out);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QMap<QByteArray, Reply> routes_;
    QMap<QTcpSocket*, QByteArray> pending_;
};

}  // namespace qintar::testing
