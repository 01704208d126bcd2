// The game socket as the link sees it: the few operations of the one TCP
// connection to the game server, with its state numbers (7 = connected).
// The real socket is TcpGameSocket; tests use a scripted fake.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace qintar {

class GameSocket {
public:
    // State() values.
    static constexpr int kClosed = 0;
    static constexpr int kResolving = 4;
    static constexpr int kConnecting = 6;
    static constexpr int kConnected = 7;
    static constexpr int kClosing = 8;
    static constexpr int kError = 9;

    using DataHandler = std::function<void(std::span<const std::uint8_t>)>;
    using EventHandler = std::function<void()>;

    virtual ~GameSocket() = default;

    virtual int State() const = 0;
    // Starts a connection; the outcome shows in State() and the Connected event.
    virtual void Connect(const std::string& host, std::uint16_t port) = 0;
    // Writes bytes; ignored unless connected.
    virtual void SendData(std::span<const std::uint8_t> bytes) = 0;
    virtual void Close() = 0;

    // DataArrival: the bytes just received, in order.
    void OnDataArrival(DataHandler handler) { dataArrival_ = std::move(handler); }
    // The peer closed the connection (the socket's Close event). Handlers add up.
    void OnClose(EventHandler handler) { close_.push_back(std::move(handler)); }
    // A connection was established. Handlers add up, run in the order added.
    void OnConnected(EventHandler handler) { connected_.push_back(std::move(handler)); }

    // How many bytes the receiver takes now. DataArrival is never handed more:
    // the socket leaves the rest unread, so TCP holds it back at the sender,
    // until ReadMore() tells it that room has been made.
    void SetReceiveRoom(std::function<std::size_t()> room) { room_ = std::move(room); }
    // Room has been made: bytes held back are delivered as far as the room goes.
    virtual void ReadMore() {}

    const std::string& RemoteHost() const { return remoteHost_; }
    std::uint16_t RemotePort() const { return remotePort_; }

    // True while a connect is under way (neither connected nor given up).
    static bool IsConnecting(int state) { return state >= 1 && state <= kConnecting; }

protected:
    void FireDataArrival(std::span<const std::uint8_t> bytes) {
        if (dataArrival_) dataArrival_(bytes);
    }
    void FireClose() {
        for (const auto& handler : close_) handler();
    }
    void FireConnected() {
        for (const auto& handler : connected_) handler();
    }
    std::size_t ReceiveRoom() const { return room_ ? room_() : std::numeric_limits<std::size_t>::max(); }
    void SetRemote(const std::string& host, std::uint16_t port) {
        remoteHost_ = host;
        remotePort_ = port;
    }

private:
    DataHandler dataArrival_;
    std::function<std::size_t()> room_;
    std::vector<EventHandler> close_;
    std::vector<EventHandler> connected_;
    std::string remoteHost_;
    std::uint16_t remotePort_ = 0;
};

}  // namespace qintar
