#include "platform/tcp_game_socket.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSignalBlocker>

#include <algorithm>

namespace qintar {

TcpGameSocket::TcpGameSocket() {
    socket_.setProxy(QNetworkProxy::NoProxy);
    // A full buffer stops Qt reading the system's socket until we read from it.
    socket_.setReadBufferSize(kReadAheadBytes);
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { ReadAll(); });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] {
        failed_ = false;
        gotThrough_ = true;
        FireConnected();
    });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError) {
        failed_ = true;
        // A connect that fails never gets as far as a disconnect: tell the
        // listeners the connection is over all the same, so nobody waits for it.
        if (!gotThrough_) FireClose();
    });
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] {
        // Every byte the connection still held is delivered before the close
        // (the receiver holds what its room cannot take): the commands the
        // server sent before the loss are not lost with it. A close of our own
        // has already shut the device and dropped its bytes: nothing to read.
        if (socket_.isOpen()) {
            ReadAll();
            DeliverRest();
        }
        FireClose();
    });
}

TcpGameSocket::~TcpGameSocket() {
    QObject::disconnect(&socket_, nullptr, nullptr, nullptr);
    FlushWritten();
    socket_.abort();
}

int TcpGameSocket::State() const {
    switch (socket_.state()) {
    case QAbstractSocket::HostLookupState: return kResolving;
    case QAbstractSocket::ConnectingState: return kConnecting;
    case QAbstractSocket::ConnectedState: return kConnected;
    case QAbstractSocket::ClosingState: return kClosing;
    default: return failed_ ? kError : kClosed;
    }
}

void TcpGameSocket::Connect(const std::string& host, std::uint16_t port) {
    FlushWritten();
    socket_.abort();
    failed_ = false;
    gotThrough_ = false;
    SetRemote(host, port);
    socket_.connectToHost(QString::fromStdString(host), port);
}

void TcpGameSocket::SendData(std::span<const std::uint8_t> bytes) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return;
    socket_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void TcpGameSocket::Close() {
    failed_ = false;
    FlushWritten();
    socket_.abort();
}

void TcpGameSocket::FlushWritten() {
    if (socket_.state() != QAbstractSocket::ConnectedState || socket_.bytesToWrite() == 0) return;
    socket_.flush();
    // A peer that has stopped reading gets a moment at most. Nothing it sends
    // or does meanwhile is reported: the connection is being closed.
    const QSignalBlocker quiet(socket_);
    const QDeadlineTimer deadline(kFlushMilliseconds);
    while (socket_.bytesToWrite() > 0 && socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (!socket_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
    }
}

void TcpGameSocket::DeliverRest() {
    const QByteArray rest = socket_.readAll();
    if (!rest.isEmpty())
        FireDataArrival(
            {reinterpret_cast<const std::uint8_t*>(rest.constData()), static_cast<std::size_t>(rest.size())});
}

void TcpGameSocket::ReadAll() {
    if (!socket_.isOpen()) return;
    while (socket_.bytesAvailable() > 0) {
        const std::size_t room = ReceiveRoom();
        if (room == 0) break;  // the rest waits for ReadMore()
        const QByteArray data =
            socket_.read(static_cast<qint64>(std::min<std::size_t>(room, static_cast<std::size_t>(kReadAheadBytes))));
        if (data.isEmpty()) break;
        FireDataArrival(
            {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
    }
}

}  // namespace qintar
