/*
 * Passes small fixed-size messages between windows over Unix datagram sockets, each window bound
 * at a path named from a hash of its title inside the runtime folder. A message is a four-byte tag
 * followed by three little-endian 32-bit values. PostWindowMessage sends once and drops a message
 * the receiver has no room for; WindowOutbox keeps such messages in order, merges repeats and
 * sends them when the socket turns writable or while DeliverKept waits. WindowEndpoint binds the
 * title's path, replacing a dead window's socket file, and hands each decoded datagram from a
 * process of the same user to its handler.
 */
#include "platform/endpoints/window_endpoint.h"

#include <QCryptographicHash>
#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <iterator>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <utility>

namespace qintar {

namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'W', 'M', 'S', 'G'};

// Little-endian: 0x01020304 is written as 04 03 02 01.
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The address is zeroed first so the copied path ends in a null byte; a path that leaves no room
// for that byte is refused.
bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Owns a descriptor and closes it on scope exit unless release() has handed it on.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Connects a datagram socket to `path`: 0, or the errno.
int ConnectTo(const std::string& path, int fd) {
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return ENAMETOOLONG;
    // A descriptor that socket() failed to create also counts as a failed connect.
    if (fd < 0) return errno;
    // A path with no socket file fails with ENOENT; a socket file that nobody has bound fails with
    // ECONNREFUSED, which Open relies on.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return errno;
    return 0;
}
int ConnectTo(const std::string& path, Fd& fd) { return ConnectTo(path, fd.get()); }

}  // namespace

std::array<std::uint8_t, kWindowMessageSize> EncodeWindowMessage(const WindowMessage& message) {
    // Bytes past the three values stay zero.
    std::array<std::uint8_t, kWindowMessageSize> out{};
    std::copy(kMagic.begin(), kMagic.end(), out.begin());
    PutU32(out.data() + 4, message.Msg);
    PutU32(out.data() + 8, message.WParam);
    PutU32(out.data() + 12, message.LParam);
    return out;
}

std::optional<WindowMessage> DecodeWindowMessage(const std::uint8_t* data, std::size_t size) {
    // A datagram of any other length or tag is not a message.
    if (size != kWindowMessageSize || !std::equal(kMagic.begin(), kMagic.end(), data)) return std::nullopt;
    return WindowMessage{GetU32(data + 4), GetU32(data + 8), GetU32(data + 12)};
}

// The title's SHA-256 in hex, cut to 32 characters, gives a name of fixed length and plain
// characters whatever the title holds: 34 characters with the prefix.
std::string EndpointName(const std::string& title) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(title), QCryptographicHash::Sha256).toHex();
    return "w-" + digest.left(32).toStdString();
}

std::string EndpointPath(const std::string& folder, const std::string& title) {
    return folder + "/" + EndpointName(title);
}

PostResult PostWindowMessage(const std::string& folder, const std::string& title, const WindowMessage& message) {
    Fd fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (ConnectTo(EndpointPath(folder, title), fd) != 0) return PostResult::NoWindow;
    const auto bytes = EncodeWindowMessage(message);
    // A datagram goes whole or not at all; EAGAIN means the receiver's queue is full, so the
    // message is dropped rather than waited for.
    if (send(fd.get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
        return PostResult::Delivered;
    }
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? PostResult::Dropped : PostResult::NoWindow;
}

WindowOutbox::WindowOutbox(std::string folder, std::string title)
    : folder_(std::move(folder)), title_(std::move(title)) {}

// The notifier goes before the descriptor it watches is closed.
WindowOutbox::~WindowOutbox() {
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

bool WindowOutbox::Connect() {
    // The socket and its write notifier are made once; the notifier stays off until a message is
    // kept.
    if (fd_ < 0) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return false;
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
        notifier_->setEnabled(false);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { SendKept(); });
    }
    // A datagram socket may be connected again: to the window now holding the title.
    return ConnectTo(EndpointPath(folder_, title_), fd_) == 0;
}

WindowOutbox::Sent WindowOutbox::Send(const WindowMessage& message) {
    const auto bytes = EncodeWindowMessage(message);
    bool connectedAgain = false;
    while (true) {
        if (send(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()))
            return Sent::Yes;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Sent::Full;
        // Any other error, such as a window started again under the title, gets one reconnect and
        // one retry; a second failure is Gone.
        if (connectedAgain || !Connect()) return Sent::Gone;
        connectedAgain = true;
    }
}

void WindowOutbox::Watch(bool on) {
    if (notifier_) notifier_->setEnabled(on);
}

// Sends the kept runs from the front one message at a time and takes a run off when its count
// reaches zero.
WindowOutbox::Sent WindowOutbox::Drain() {
    Sent sent = Sent::Yes;
    while (!kept_.empty() && sent == Sent::Yes) {
        sent = Send(kept_.front().Message);
        if (sent == Sent::Full) return sent;  // the notifier stays on: the window reads again
        if (sent == Sent::Yes && --kept_.front().Times == 0) kept_.pop_front();
    }
    // Reached when everything was sent or the window is gone; on Gone the kept messages are thrown
    // away, and the watch ends in both cases.
    kept_.clear();
    Watch(false);
    return sent;
}

void WindowOutbox::SendKept() { Drain(); }

// Kept messages are runs of one message with a count. An in-order message equal to the last run
// adds to its count; any other keeping holds at most one entry, the newest, always placed at the
// end.
void WindowOutbox::Keep(const WindowMessage& message, Keeping keeping) {
    if (keeping != Keeping::InOrder) {
        const auto older =
            std::find_if(kept_.begin(), kept_.end(), [keeping](const Entry& e) { return e.As == keeping; });
        if (older != kept_.end()) {
            // The runs on either side of it become one.
            const auto next = kept_.erase(older);
            if (next != kept_.begin() && next != kept_.end()) {
                const auto before = std::prev(next);
                if (before->As == Keeping::InOrder && next->As == Keeping::InOrder &&
                    before->Message == next->Message) {
                    before->Times += next->Times;
                    kept_.erase(next);
                }
            }
        }
    } else if (!kept_.empty() && kept_.back().As == Keeping::InOrder && kept_.back().Message == message) {
        ++kept_.back().Times;
        return;
    }
    kept_.push_back({message, keeping, 1});
}

std::vector<WindowMessage> WindowOutbox::KeptMessages() const {
    std::vector<WindowMessage> messages;
    // Runs are expanded, so A×3 gives three copies.
    for (const Entry& e : kept_) messages.insert(messages.end(), e.Times, e.Message);
    return messages;
}

std::size_t WindowOutbox::KeptCount() const {
    std::size_t n = 0;
    for (const Entry& e : kept_) n += e.Times;
    return n;
}

PostResult WindowOutbox::Post(const WindowMessage& message, Keeping keeping) {
    // With nothing kept, the message may go straight out; once anything is kept, later messages
    // queue behind it so the order holds.
    if (kept_.empty()) {
        // Connected anew for each message, so a window started again under the title gets it.
        if (!Connect()) return PostResult::NoWindow;
        const Sent sent = Send(message);
        if (sent != Sent::Full) return sent == Sent::Yes ? PostResult::Delivered : PostResult::NoWindow;
        Keep(message, keeping);
        Watch(true);
        return PostResult::Kept;
    }
    Keep(message, keeping);
    // Delivered only when the whole queue, this message included, went out.
    switch (Drain()) {
    case Sent::Yes: return PostResult::Delivered;
    case Sent::Full: return PostResult::Kept;
    case Sent::Gone: break;
    }
    return PostResult::NoWindow;
}

// Blocks for at most ms milliseconds and waits for the socket to be writable between drains. The
// result says whether nothing stays kept, which also holds after Drain emptied the queue because
// the window was gone.
bool WindowOutbox::DeliverKept(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (Drain() == Sent::Full) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd writable{fd_, POLLOUT, 0};
        poll(&writable, 1, static_cast<int>(left));
    }
    return kept_.empty();
}

// The connect succeeds only when a live socket is bound at the title's path.
bool WindowExists(const std::string& folder, const std::string& title) {
    Fd fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    return ConnectTo(EndpointPath(folder, title), fd) == 0;
}

WindowEndpoint::WindowEndpoint(QObject* parent) : QObject(parent) {}

WindowEndpoint::~WindowEndpoint() { Close(); }

bool WindowEndpoint::Open(const std::string& folder, const std::string& title, Handler handler) {
    Close();
    const std::string path = EndpointPath(folder, title);
    sockaddr_un addr{};
    if (!MakeAddress(path, addr)) return false;

    // A socket file left by a dead window is replaced; a live window keeps its title.
    struct stat st {};
    // An existing file that is not a socket, or a socket that accepts a connect, keeps the path;
    // only ECONNREFUSED marks a dead socket file, and that file is removed.
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return false;
        Fd probe(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        const int err = ConnectTo(path, probe);
        if (err == 0 || err != ECONNREFUSED) return false;
        unlink(path.c_str());
    }

    Fd fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return false;
    const int on = 1;
    // SO_PASSCRED makes each received datagram carry the sender's credentials, which ReadPending
    // checks.
    if (setsockopt(fd.get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) return false;
    if (bind(fd.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return false;
    // Only the owner may send to the socket file.
    chmod(path.c_str(), 0600);

    fd_ = fd.release();
    path_ = path;
    handler_ = std::move(handler);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    // A reading flag set before Open applies to the new notifier.
    notifier_->setEnabled(reading_);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadPending(); });
    return true;
}

void WindowEndpoint::Close() {
    // The socket file is removed only when this endpoint had bound it.
    notifier_.reset();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
        unlink(path_.c_str());
    }
    path_.clear();
}

void WindowEndpoint::SetReading(bool on) {
    reading_ = on;
    if (notifier_) notifier_->setEnabled(on);
}

// Reads until recvmsg reports no more data or any other error; EINTR retries.
void WindowEndpoint::ReadPending() {
    // The handler may close this endpoint; stop reading then.
    while (fd_ >= 0 && reading_) {
        // A datagram longer than 64 bytes is flagged MSG_TRUNC and skipped below.
        std::uint8_t data[64];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
        iovec iov{data, sizeof data};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(fd_, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        bool fromUs = false;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred cred{};
                std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                // Only a sender with this process's uid is accepted; a datagram without
                // credentials is skipped.
                fromUs = cred.uid == getuid();
            }
        }
        if (!fromUs || (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) continue;
        const auto message = DecodeWindowMessage(data, static_cast<std::size_t>(n));
        // A wrong length or tag yields no message, and then the handler is not called.
        if (message && handler_) handler_(*message);
    }
}

}  // namespace qintar
