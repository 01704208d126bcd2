/*
 * Frames relay messages for a byte stream: a 4-byte big-endian body length, then the body, which
 * is a type byte followed, by type, by a length-prefixed account, a length-prefixed ticket, a
 * status byte, or a kind byte and raw bytes. EncodeRelayMessage and the small builders write that
 * form; RelayReader collects stream bytes and gives back whole messages in order. Any malformed
 * message puts the reader into a failed state that it never leaves, since a broken length cannot
 * be resynchronised.
 */
#include "video/library/relay_wire.h"

#include <QtEndian>

namespace qintar {

namespace {

bool HasAccount(RelayType t) {
    return t == RelayType::Login || t == RelayType::Link || t == RelayType::Unlink || t == RelayType::Data ||
           t == RelayType::Linked || t == RelayType::Unavailable || t == RelayType::Unlinked;
}

bool KnownType(std::uint8_t t) {
    switch (static_cast<RelayType>(t)) {
    case RelayType::Login:
    case RelayType::Link:
    case RelayType::Unlink:
    case RelayType::Data:
    case RelayType::Ping:
    case RelayType::LoginResult:
    case RelayType::Linked:
    case RelayType::Unavailable:
    case RelayType::Unlinked:
    case RelayType::Pong: return true;
    }
    return false;
}

void PutShortText(QByteArray& out, const std::string& text, std::size_t cap) {
    // Text longer than the cap is cut to it; the cap must fit in the single length byte.
    const std::size_t n = std::min(text.size(), cap);
    out.append(static_cast<char>(n));
    out.append(text.data(), static_cast<qsizetype>(n));
}

// Reads a length byte and the text; false when it does not fit or is too long.
bool GetShortText(const char*& p, const char* end, std::string& text, std::size_t cap) {
    if (p >= end) return false;
    const auto n = static_cast<std::uint8_t>(*p++);
    // Checks the space left in this message, so a text never reads into the next message.
    if (n > cap || end - p < n) return false;
    text.assign(p, n);
    p += n;
    return true;
}

}  // namespace

QByteArray EncodeRelayMessage(const RelayMessage& m) {
    QByteArray body;
    body.append(static_cast<char>(m.Type));
    if (HasAccount(m.Type)) PutShortText(body, m.Account, kMaxAccountBytes);
    if (m.Type == RelayType::Login) PutShortText(body, m.Ticket, kMaxTicketBytes);
    if (m.Type == RelayType::LoginResult) body.append(static_cast<char>(m.Status));
    if (m.Type == RelayType::Data) {
        body.append(static_cast<char>(m.Kind));
        body.append(m.Bytes);
    }
    // The length counts the body only: a Ping, one type byte, goes out as 00 00 00 01 followed by
    // its type.
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), out.data());
    out.append(body);
    return out;
}

void RelayReader::Append(const QByteArray& bytes) {
    if (failed_) return;
    // Storage is reused once every buffered byte has been consumed.
    if (offset_ > 0 && offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<RelayMessage> RelayReader::Next() {
    if (failed_) return std::nullopt;
    const qsizetype available = buffer_.size() - offset_;
    // The 4-byte length has not all arrived yet.
    if (available < 4) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer_.constData() + offset_);
    // An empty or oversized length marks the stream as failed at once, before any of the body is
    // waited for.
    if (length < 1 || length > static_cast<quint32>(kMaxRelayMessageBytes)) {
        failed_ = true;
        return std::nullopt;
    }
    // The body is incomplete; the length stays in the buffer for the next call.
    if (available - 4 < static_cast<qsizetype>(length)) return std::nullopt;

    const char* p = buffer_.constData() + offset_ + 4;
    const char* end = p + length;
    RelayMessage m;
    const auto type = static_cast<std::uint8_t>(*p++);
    bool ok = KnownType(type);
    if (ok) {
        m.Type = static_cast<RelayType>(type);
        // An empty account is refused as well as one that does not fit.
        if (HasAccount(m.Type)) ok = GetShortText(p, end, m.Account, kMaxAccountBytes) && !m.Account.empty();
        if (ok && m.Type == RelayType::Login) ok = GetShortText(p, end, m.Ticket, kMaxTicketBytes);
        if (ok && m.Type == RelayType::LoginResult) {
            ok = p < end;
            if (ok) m.Status = static_cast<std::uint8_t>(*p++);
        }
        if (ok && m.Type == RelayType::Data) {
            ok = p < end;
            if (ok) {
                m.Kind = static_cast<DataKind>(*p++);
                // An oversized payload still consumes the message, but the result is a failure.
                ok = end - p <= kMaxFrameBytes;
                m.Bytes = QByteArray(p, end - p);
                p = end;
            }
        }
        ok = ok && p == end;  // nothing left over
    }
    // The message is consumed even when it failed. A fully read buffer is cleared; otherwise the
    // front is removed only once past 64 KiB, to avoid copying the rest for every message.
    offset_ += 4 + static_cast<qsizetype>(length);
    if (offset_ == buffer_.size()) {
        buffer_.clear();
        offset_ = 0;
    } else if (offset_ > 64 * 1024) {
        buffer_.remove(0, offset_);
        offset_ = 0;
    }
    if (!ok) {
        // Sticky: Append and Next do nothing from now on.
        failed_ = true;
        return std::nullopt;
    }
    return m;
}

QByteArray LoginMessage(const std::string& account, const std::string& ticket) {
    RelayMessage m;
    m.Type = RelayType::Login;
    m.Account = account;
    m.Ticket = ticket;
    return EncodeRelayMessage(m);
}

QByteArray AccountMessage(RelayType type, const std::string& account) {
    RelayMessage m;
    m.Type = type;
    m.Account = account;
    return EncodeRelayMessage(m);
}

QByteArray DataMessage(const std::string& account, DataKind kind, const QByteArray& bytes) {
    RelayMessage m;
    m.Type = RelayType::Data;
    m.Account = account;
    m.Kind = kind;
    m.Bytes = bytes;
    return EncodeRelayMessage(m);
}

QByteArray StatusMessage(std::uint8_t status) {
    RelayMessage m;
    m.Type = RelayType::LoginResult;
    m.Status = status;
    return EncodeRelayMessage(m);
}

QByteArray BareMessage(RelayType type) {
    RelayMessage m;
    m.Type = type;
    return EncodeRelayMessage(m);
}

}  // namespace qintar
