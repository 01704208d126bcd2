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
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    Dropped,   // the window exists but its queue is full (a single post; an outbox keeps it instead)
    Kept,      // the window's queue is full: an outbox sends it when the window reads again
};

// Posts one message to the window with this title; never waits.
PostResult PostWindowMessage(const std::string& folder, const std::string& title, const WindowMessage& message);

// How a message waits in an outbox while the window does not read.
enum class Keeping : std::uint8_t {
    InOrder,           // every one is sent, in its place
    LatestAnswer,      // an answer to a query: a later answer takes its place
    LatestSysCommand,  // a restore or minimise: a later one takes its place
};

// The messages of this process to one window, in order. A message that the
// window's full queue refuses is kept, with every message after it, and sent
// as soon as the window reads again (a notifier on a socket connected to it
// tells when it can take one); nothing is tried in between. Nothing is ever
// refused while the window exists, and the keep stays small: of the answers
// and of the window commands only the latest one waits (a newer one is kept
// at the end of the line, the older one goes), and a run of the same message
// kept in order is one entry with its count, so a window that repeats an
// order while it does not read costs no more than one. A window that is gone
// takes what was kept for it along.
class WindowOutbox {
public:
    WindowOutbox(std::string folder, std::string title);
    ~WindowOutbox();
    WindowOutbox(const WindowOutbox&) = delete;
    WindowOutbox& operator=(const WindowOutbox&) = delete;

    // Never waits: Delivered, Kept, or NoWindow when the window does not exist.
    PostResult Post(const WindowMessage& message, Keeping keeping = Keeping::InOrder);
    // Messages kept, in the order they will be sent.
    std::vector<WindowMessage> KeptMessages() const;
    std::size_t KeptCount() const;
    // Entries the keep holds (a run of one message is one entry).
    std::size_t KeptEntries() const { return kept_.size(); }
    // Sends what is kept while the window takes it (the notifier calls it too).
    void SendKept();
    // Before the process ends: waits for the window to take what is kept, at
    // most `ms` in all; false when something is still kept.
    bool DeliverKept(int ms);

private:
    struct Entry {
        WindowMessage Message;
        Keeping As;
        std::size_t Times;
    };
    enum class Sent { Yes, Full, Gone };
    void Keep(const WindowMessage& message, Keeping keeping);
    // Sends on the outbox's socket, connecting it to the window again when the
    // window it was connected to is gone (a lobby started anew holds the title).
    Sent Send(const WindowMessage& message);
    // Sends the kept messages in order until the window's queue is full
    // (Full); Gone, with nothing kept any more, when the window is gone.
    Sent Drain();
    bool Connect();
    void Watch(bool on);

    std::string folder_;
    std::string title_;
    int fd_ = -1;
    std::deque<Entry> kept_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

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

    // Reads every waiting datagram now (the notifier calls it too); nothing
    // while reading is off.
    void ReadPending();
    // While off, messages wait in the window's queue unread, as for a window
    // busy elsewhere (tests make a lobby that stops reading); on again, the
    // notifier reads them.
    void SetReading(bool on);

private:
    int fd_ = -1;
    bool reading_ = true;
    std::string path_;
    Handler handler_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qintar
