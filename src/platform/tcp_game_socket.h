// The game socket over QTcpSocket, never through a system proxy (SOCKS5 is
// spoken by the client itself when the lobby asks for it). It reads no more
// than the receiver has room for, and Qt's own buffer is bounded, so a server
// that sends faster than the table handles its commands is held back by TCP.
#pragma once

#include "platform/game_socket.h"

#include <QTcpSocket>

namespace qintar {

class TcpGameSocket final : public GameSocket {
public:
    TcpGameSocket();
    ~TcpGameSocket() override;

    int State() const override;
    // Closing, or connecting anew, first hands what has been written to the
    // system (at most kFlushMilliseconds when the peer has stopped reading), so
    // a command written just before, a leave above all, reaches the server.
    void Connect(const std::string& host, std::uint16_t port) override;
    void SendData(std::span<const std::uint8_t> bytes) override;
    void Close() override;
    void ReadMore() override { ReadAll(); }

    // Most bytes read from the system ahead of the receiver.
    static constexpr qint64 kReadAheadBytes = 32 * 1024;
    static constexpr int kFlushMilliseconds = 500;

private:
    void ReadAll();
    void FlushWritten();
    // The connection is over: what it still holds goes to the receiver whatever its room.
    void DeliverRest();

    QTcpSocket socket_;
    bool failed_ = false;      // the last connect or connection ended in an error
    bool gotThrough_ = false;  // the last connect got through
};

}  // namespace qintar
