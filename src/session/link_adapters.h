// The session's ports that the link layer itself fills: the lobby window over
// the lobby link, and the game connection over the socket and the SOCKS5 client.
#pragma once

#include "link/lobby/lobby_link.h"
#include "link/proxy/proxy_client.h"
#include "platform/game_socket.h"
#include "session/connection_port.h"
#include "session/ports.h"

namespace qintar {

class HallPort final : public LobbyPort {
public:
    HallPort(LobbyLink& link, WindowPort& windows) : link_(link), windows_(windows) {}
    bool HallExists() override { return windows_.FindWindow(link_.HallTitle()); }
    bool RestoreHall() override { return link_.RestoreHall(); }
    bool MinimizeHall() override { return link_.MinimizeHall(); }
    void PostToHall(std::uint32_t message) override { link_.PostToHall(message); }
    void HoldOrders(bool held) override { link_.HoldOrders(held); }
    void TableEnded() override { link_.TableEnded(); }

private:
    LobbyLink& link_;
    WindowPort& windows_;
};

class GameConnection final : public ConnectionPort {
public:
    GameConnection(GameSocket& socket, ProxyClient& proxy) : socket_(socket), proxy_(proxy) {}
    bool Connected() const override { return socket_.State() == GameSocket::kConnected; }
    void WriteNow(const Command& cmd) override { socket_.SendData(cmd); }
    void CancelConnect() override {
        proxy_.Cancel();
        socket_.Close();
    }

private:
    GameSocket& socket_;
    ProxyClient& proxy_;
};

}  // namespace qintar
