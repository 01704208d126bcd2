// The relay's messages: every type survives the trip whole and cut at every
// byte; oversized, malformed and unknown messages end the stream.
#include "video/library/relay_wire.h"
#include "video/library/relay_address.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <string>
#include <vector>

namespace qintar {
namespace {

// Builds one sample of each message type with its extra fields filled: a ticket on the login, 3000
// frame bytes on one Data message, a Watch Data message with no bytes, a status on the login
// result, and an account outside ASCII.
std::vector<RelayMessage> Samples() {
    std::vector<RelayMessage> out;
    auto add = [&](RelayType t, std::string account = {}) {
        RelayMessage m;
        m.Type = t;
        m.Account = std::move(account);
        out.push_back(m);
        // The pointer lets the caller fill more fields. It is used right away each time, since the
        // next push_back may move the elements.
        return &out.back();
    };
    add(RelayType::Login, "alice")->Ticket = "t-1";
    add(RelayType::Link, "bob");
    add(RelayType::Unlink, "bob");
    RelayMessage* data = add(RelayType::Data, "bob");
    data->Kind = DataKind::Frame;
    data->Bytes = QByteArray(3000, 'x');
    add(RelayType::Data, "bob")->Kind = DataKind::Watch;
    add(RelayType::Ping);
    add(RelayType::LoginResult)->Status = 2;
    add(RelayType::Linked, "李四");
    add(RelayType::Unavailable, "carol");
    add(RelayType::Unlinked, "carol");
    add(RelayType::Pong);
    return out;
}

// Kind and Bytes are compared only for Data messages.
void ExpectSame(const RelayMessage& a, const RelayMessage& b) {
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.Account, b.Account);
    EXPECT_EQ(a.Ticket, b.Ticket);
    EXPECT_EQ(a.Status, b.Status);
    if (a.Type == RelayType::Data) {
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Bytes, b.Bytes);
    }
}

// Each cut splits the stream into two Appends. The reader must still give back every sample whole
// and in order, and must not fail.
TEST(RelayWire, EveryMessageSurvivesAnyCut) {
    const std::vector<RelayMessage> samples = Samples();
    QByteArray stream;
    for (const RelayMessage& m : samples) stream += EncodeRelayMessage(m);
    // Cuts step one byte at a time for the first 200 bytes, then 97 at a time, which keeps the
    // 3000-byte frame from taking thousands of runs.
    for (qsizetype cut = 0; cut <= stream.size(); cut += (cut < 200 ? 1 : 97)) {
        RelayReader reader;
        std::vector<RelayMessage> got;
        reader.Append(stream.left(cut));
        while (auto m = reader.Next()) got.push_back(*m);
        reader.Append(stream.mid(cut));
        while (auto m = reader.Next()) got.push_back(*m);
        ASSERT_FALSE(reader.Failed()) << cut;
        ASSERT_EQ(got.size(), samples.size()) << cut;
        for (std::size_t i = 0; i < got.size(); ++i) ExpectSame(got[i], samples[i]);
    }
}

// Puts a 4-byte big-endian length in front of the body, so malformed bodies can be framed without
// the encoder.
QByteArray Raw(const QByteArray& body) {
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), out.data());
    return out + body;
}

// After each bad message a valid one follows. The reader must return neither and must stay failed,
// so one bad message ends the whole stream.
TEST(RelayWire, BadMessagesEndTheStream) {
    const QByteArray longAccount(kMaxAccountBytes + 1, 'a');
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray huge(4, '\0');
    // The length alone goes one past the cap; no body follows.
    qToBigEndian<quint32>(kMaxRelayMessageBytes + 1, huge.data());
    const std::vector<Case> cases = {
        {"length over the cap", huge},
        {"empty message", Raw({})},
        {"unknown type", Raw(QByteArray(1, '\x42'))},
        {"account too long", Raw(QByteArray(1, '\x02') + char(longAccount.size()) + longAccount)},
        {"empty account", Raw(QByteArray("\x02\x00", 2))},
        {"account past the end", Raw(QByteArray("\x02\x09"
                                                "bob",
                                                5))},
        {"bytes left over", Raw(QByteArray("\x05"
                                           "x",
                                           2))},
        {"login result without status", Raw(QByteArray(1, '\x81'))},
        {"frame over the cap", Raw(QByteArray("\x04\x01"
                                              "b\x03",
                                              4) +
                                   QByteArray(kMaxFrameBytes + 1, 'f'))},
    };
    for (const Case& c : cases) {
        RelayReader reader;
        reader.Append(c.bytes + EncodeRelayMessage(RelayMessage{}));  // a good Ping after it
        EXPECT_FALSE(reader.Next().has_value()) << c.name;
        EXPECT_TRUE(reader.Failed()) << c.name;
        EXPECT_FALSE(reader.Next().has_value()) << c.name;
    }
}

// The host is everything before the last colon, so "::1:9" gives host "::1". An empty host or
// port, port 0, a port above 65535, a sign or a non-digit all yield nothing.
TEST(RelayAddress, HostAndPortOrNothing) {
    const auto good = ParseRelayAddress("127.0.0.1:40123");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->Host, "127.0.0.1");
    EXPECT_EQ(good->Port, 40123);
    EXPECT_EQ(ParseRelayAddress("::1:9")->Host, "::1");
    for (const char* bad : {"", "host", ":80", "host:", "host:0", "host:65536", "host:8x", "host:-1", "host:123456"})
        EXPECT_FALSE(ParseRelayAddress(bad).has_value()) << bad;
}

}  // namespace
}  // namespace qintar
