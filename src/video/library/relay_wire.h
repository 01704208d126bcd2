// The messages between a peer socket and the video relay. Each message is a
// 32-bit big-endian length of what follows, a type byte and the type's fields;
// an account is a length byte and that many bytes. Lengths are capped: a
// message over kMaxRelayMessageBytes, or one whose fields do not fit it, ends
// the connection.
//
//   client -> relay                         relay -> client
//   Login    account, ticket                LoginResult  status (2 logged in, 0 refused)
//   Link     peer     (link us to peer)     Linked       peer  (answer, or the peer linked to us)
//   Unlink   peer                           Unavailable  peer  (not logged in, or no room)
//   Data     peer, kind, bytes              Unlinked     peer  (the peer unlinked or dropped)
//   Ping                                    Data         from, kind, bytes (from: the sender's login)
//                                           Pong
#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>

namespace qintar {

inline constexpr int kMaxAccountBytes = 64;
inline constexpr int kMaxTicketBytes = 255;
// One frame at most; a 640 × 480 JPEG is far smaller.
inline constexpr int kMaxFrameBytes = 256 * 1024;
inline constexpr int kMaxRelayMessageBytes = kMaxFrameBytes + 2 * (1 + kMaxAccountBytes) + 8;

enum class RelayType : std::uint8_t {
    Login = 1,
    Link = 2,
    Unlink = 3,
    Data = 4,
    Ping = 5,
    LoginResult = 0x81,
    Linked = 0x82,
    Unavailable = 0x83,
    Unlinked = 0x84,
    Pong = 0x86,
};

// What a Data message carries.
enum class DataKind : std::uint8_t {
    Header = 1,   // the stream header (FormatHeader)
    Setting = 2,  // the camera setting, 16 bits
    Frame = 3,    // one compressed picture
    Watch = 4,    // "send me your picture"; no bytes
};

struct RelayMessage {
    RelayType Type = RelayType::Ping;
    std::string Account;  // Login: the own account; Link..Data: the peer
    std::string Ticket;   // Login
    std::uint8_t Status = 0;
    DataKind Kind = DataKind::Frame;
    QByteArray Bytes;
};

QByteArray EncodeRelayMessage(const RelayMessage& message);

// Cuts messages out of a byte stream. After a malformed or oversized message
// it stays failed and yields nothing more.
class RelayReader {
public:
    void Append(const QByteArray& bytes);
    // The next whole message, if one has arrived.
    std::optional<RelayMessage> Next();
    bool Failed() const { return failed_; }

private:
    QByteArray buffer_;
    qsizetype offset_ = 0;
    bool failed_ = false;
};

// Convenience builders.
QByteArray LoginMessage(const std::string& account, const std::string& ticket);
QByteArray AccountMessage(RelayType type, const std::string& account);
QByteArray DataMessage(const std::string& account, DataKind kind, const QByteArray& bytes);
QByteArray StatusMessage(std::uint8_t status);
QByteArray BareMessage(RelayType type);

}  // namespace qintar
