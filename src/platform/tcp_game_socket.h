// The game socket over QTcpSocket, never through a system proxy (SOCKS5 is
// spoken by the client itself when the lobby asks for it).
#pragma once

#include "platform/game_socket.h"

#include <QTcpSocket>

namespace qintar {

class TcpGameSocket final : public GameSocket {
public:
    TcpGameSocket();
    ~TcpGameSocket() override;

    int State() const override;
    void Connect(const std::string& host, std::uint16_t port) override;
    void SendData(std::span<const std::uint8_t> bytes) override;
    void Close() override;

private:
    void ReadAll();

    QTcpSocket socket_;
    bool failed_ = false;      // the last connect or connection ended in an error
    bool gotThrough_ = false;  // the last connect got through
};

}  // namespace qintar
