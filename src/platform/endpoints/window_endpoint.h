// Window endpoints: how the table and the lobby find each other by window title
// and exchange window messages. Each window is an AF_UNIX datagram socket in the
// runtime folder named "w-" + the first 32 hex digits of SHA-256 of its UTF-8
// title; a message is one 16-byte datagram: "WMSG", u32 msg, u32 wParam,
// u32 lParam, little-endian. A window exists when its socket accepts a datagram.
#pragma once

#include <QObject>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSocketNotifier;

namespace qintar {

inline constexpr std::size_t kWindowMessageSize = 16;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kScRestore = 0xF120;
inline constexpr std::uint32_t kScMinimize = 0xF020;

struct WindowMessage {
    std::uint32_t Msg = 0;
    std::uint32_t WParam = 0;
    std::uint32_t LParam = 0;
    bool operator==(const WindowMessage&) const = default;
};

std::array<std::uint8_t, kWindowMessageSize> EncodeWindowMessage(const WindowMessage& message);
// nullopt unless the datagram is exactly 16 bytes with the magic.
std::optional<WindowMessage> DecodeWindowMessage(const std::uint8_t* data, std::size_t size);

// "w-" + 32 hex digits; and the full path in `folder`.
std::string EndpointName(const std::string& title);
std::string EndpointPath(const std::string& folder, const std::string& title);

enum class PostResult {
    Delivered,
    NoWindow,  // no socket, or a dead one
    Dropped,   // the window exists but its queue is full
};

// Posts one message to the window with this title; never waits.
PostResult PostWindowMessage(const std::string& folder, const std::string& title, const WindowMessage& message);

// True when a live window with this title exists.
bool WindowExists(const std::string& folder, const std::string& title);

// A window of this process: binds the endpoint of its title and hands every
// message from this user to the handler, on the thread's event loop (also
// inside nested waits). Datagrams from other users and malformed ones are dropped.
class WindowEndpoint : public QObject {
public:
    using Handler = std::function<void(const WindowMessage&)>;

    explicit WindowEndpoint(QObject* parent = nullptr);
    ~WindowEndpoint() override;

    // Binds the endpoint (a stale socket file of a dead window is replaced). False
    // when another live window holds the title or the socket cannot be made.
    bool Open(const std::string& folder, const std::string& title, Handler handler);
    // Unbinds and removes the endpoint.
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Reads every waiting datagram now (the notifier calls it too).
    void ReadPending();

private:
    int fd_ = -1;
    std::string path_;
    Handler handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qintar
