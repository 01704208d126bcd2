// The SOCKS5 negotiation fed canned proxy replies whole, split at every byte,
// byte by byte and truncated at every byte.
#include "link/proxy/socks5.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qintar {
namespace {

const Ipv4Address kServer = {10, 0, 0, 7};
constexpr std::uint16_t kPort = 80;
const ByteVector kConnectReq = {0x05, 0x01, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x07, 0x00, 0x50};
// The username/password request: version 1, then the length 3 with "abc", then the length 5 with
// "12345".
const ByteVector kAuthReq = {0x01, 0x03, 'a', 'b', 'c', 0x05, '1', '2', '3', '4', '5'};
// The bytes the game server sends right behind the last reply. Their content does not matter, only
// that they pass through unchanged.
const ByteVector kGameTail = {0x00, 0x00, 0x00, 0x12, 0xAA, 0x55};

ByteVector Ipv4Reply(std::uint8_t rep) { return {0x05, rep, 0x00, 0x01, 127, 0, 0, 1, 0x04, 0x38}; }
// Address type 3 is a domain name, preceded by its length byte 11, the length of "proxy.local".
// The parser must use that length to find where the reply ends.
ByteVector DomainReply() {
    ByteVector r = {0x05, 0x00, 0x00, 0x03, 11};
    for (char c : std::string("proxy.local")) r.push_back(static_cast<std::uint8_t>(c));
    r.push_back(0x1F);
    r.push_back(0x90);
    return r;
}
// Address type 4 makes a 22-byte reply: a 4-byte header, a 16-byte address ending in 1, and a
// 2-byte port.
ByteVector Ipv6Reply() {
    ByteVector r = {0x05, 0x00, 0x00, 0x04};
    r.resize(4 + 16, 0);
    r.back() = 1;
    r.push_back(0x00);
    r.push_back(0x50);
    return r;
}

struct Exchange {
    ByteVector reply;
    // An empty expectSend means the machine must send nothing after that reply.
    ByteVector expectSend;  // what the machine writes once the reply is whole
};

struct Scenario {
    std::string name;
    std::string user, pass;
    std::vector<Exchange> exchanges;
    ProxyFailure failure;  // None: the negotiation connects
};

std::vector<Scenario> Scenarios() {
    // 256 bytes is one more than a single length byte can carry.
    const std::string longName(256, 'u');
    // Any method other than the two greeted ones (0x00, 0x02) fails the request stage. Over-long
    // credentials fail only when the proxy picks 0x02, and they fail before anything is sent.
    // Reply code 0x05 refuses the connect.
    return {
        {"no authentication", "abc", "12345", {{{0x05, 0x00}, kConnectReq}, {Ipv4Reply(0), {}}}, ProxyFailure::None},
        {"user and password",
         "abc",
         "12345",
         {{{0x05, 0x02}, kAuthReq}, {{0x01, 0x00}, kConnectReq}, {Ipv4Reply(0), {}}},
         ProxyFailure::None},
        {"domain-name bound address", "", "", {{{0x05, 0x00}, kConnectReq}, {DomainReply(), {}}}, ProxyFailure::None},
        {"IPv6 bound address", "", "", {{{0x05, 0x00}, kConnectReq}, {Ipv6Reply(), {}}}, ProxyFailure::None},
        {"no acceptable method", "abc", "12345", {{{0x05, 0xFF}, {}}}, ProxyFailure::Request},
        {"wrong version to the greeting", "abc", "12345", {{{0x04, 0x00}, {}}}, ProxyFailure::Request},
        {"method the client did not offer", "abc", "12345", {{{0x05, 0x01}, {}}}, ProxyFailure::Request},
        {"password refused", "abc", "12345", {{{0x05, 0x02}, kAuthReq}, {{0x01, 0x01}, {}}}, ProxyFailure::Auth},
        {"wrong version to the password",
         "abc",
         "12345",
         {{{0x05, 0x02}, kAuthReq}, {{0x05, 0x00}, {}}},
         ProxyFailure::Auth},
        {"credentials over 255 bytes", longName, "p", {{{0x05, 0x02}, {}}}, ProxyFailure::Auth},
        {"over-long credentials need no sending without authentication",
         longName,
         "p",
         {{{0x05, 0x00}, kConnectReq}, {Ipv4Reply(0), {}}},
         ProxyFailure::None},
        {"connect refused", "", "", {{{0x05, 0x00}, kConnectReq}, {Ipv4Reply(0x05), {}}}, ProxyFailure::Connect},
        {"general failure after authentication",
         "abc",
         "12345",
         {{{0x05, 0x02}, kAuthReq}, {{0x01, 0x00}, kConnectReq}, {Ipv4Reply(0x01), {}}},
         ProxyFailure::Connect},
        {"connect reply of another version",
         "",
         "",
         {{{0x05, 0x00}, kConnectReq}, {{0x04, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0, 1}, {}}},
         ProxyFailure::Connect},
        {"unknown address type",
         "",
         "",
         {{{0x05, 0x00}, kConnectReq}, {{0x05, 0x00, 0x00, 0x09}, {}}},
         ProxyFailure::Connect},
    };
}

// Splits one reply into the pieces it arrives in.
using Chunker = std::function<std::vector<ByteVector>(const ByteVector&)>;

std::vector<ByteVector> Whole(const ByteVector& b) { return {b}; }
std::vector<ByteVector> ByteByByte(const ByteVector& b) {
    std::vector<ByteVector> out;
    for (auto x : b) out.push_back({x});
    return out;
}
// With k 0, or k at or past the end, the bytes stay whole. Otherwise they are cut in two: k = 3 on
// 10 bytes gives pieces of 3 and 7.
Chunker SplitAt(std::size_t k) {
    return [k](const ByteVector& b) {
        if (k == 0 || k >= b.size()) return std::vector<ByteVector>{b};
        return std::vector<ByteVector>{ByteVector(b.begin(), b.begin() + k), ByteVector(b.begin() + k, b.end())};
    };
}

// Runs a scenario with exchange `target` cut by `chunker` (every exchange when target < 0).
void RunScenario(const Scenario& sc, const Chunker& chunker, int target, const std::string& label) {
    Socks5Negotiation n(kServer, kPort, sc.user, sc.pass);
    // The greeting offers both no-authentication and username/password, even when the credentials
    // are empty.
    ASSERT_EQ(n.Start(), (ByteVector{0x05, 0x02, 0x00, 0x02})) << label;
    ASSERT_EQ(n.ProxyState(), Socks5Negotiation::AwaitMethod);
    for (std::size_t i = 0; i < sc.exchanges.size(); ++i) {
        const Exchange& ex = sc.exchanges[i];
        const bool last = i + 1 == sc.exchanges.size();
        ByteVector bytes = ex.reply;
        // The game server may speak at once: its bytes arrive right behind the last reply.
        if (last) bytes.insert(bytes.end(), kGameTail.begin(), kGameTail.end());
        // Only the target exchange is cut; the others arrive whole.
        const auto pieces = (target < 0 || static_cast<std::size_t>(target) == i) ? chunker(bytes) : Whole(bytes);
        ByteVector sent, game;
        ProxyFailure failure = ProxyFailure::None;
        bool connected = false;
        std::size_t fed = 0;
        for (const auto& piece : pieces) {
            const auto step = n.Feed(piece.data(), piece.size());
            fed += piece.size();
            // fed also counts the game tail. So the piece that completes the reply may carry
            // results, as may any piece after it.
            if (fed < ex.reply.size()) {
                // A reply is judged only when whole.
                EXPECT_TRUE(step.ToSend.empty() && step.Failure == ProxyFailure::None && !step.Connected &&
                            step.GameBytes.empty())
                    << label << " exchange " << i << " after " << fed << " bytes";
            }
            sent.insert(sent.end(), step.ToSend.begin(), step.ToSend.end());
            game.insert(game.end(), step.GameBytes.begin(), step.GameBytes.end());
            // The last failure reported is the one kept; connected, once true, stays true.
            if (step.Failure != ProxyFailure::None) failure = step.Failure;
            connected = connected || step.Connected;
        }
        EXPECT_EQ(sent, ex.expectSend) << label << " exchange " << i;
        if (!last) {
            // Every exchange before the last must pass without failure.
            ASSERT_EQ(failure, ProxyFailure::None) << label << " exchange " << i;
            continue;
        }
        EXPECT_EQ(failure, sc.failure) << label;
        EXPECT_EQ(connected, sc.failure == ProxyFailure::None) << label;
        // Only game bytes reach the game stream, and only after success.
        EXPECT_EQ(game, connected ? kGameTail : ByteVector{}) << label;
        // The machine must report Finished after the last exchange, whether it succeeded or
        // failed.
        EXPECT_TRUE(n.Finished()) << label;
    }
}

TEST(Socks5Negotiation, CannedRepliesWholeAndByteByByte) {
    for (const auto& sc : Scenarios()) {
        RunScenario(sc, Whole, -1, sc.name + " (whole)");
        RunScenario(sc, ByteByByte, -1, sc.name + " (byte by byte)");
    }
}

TEST(Socks5Negotiation, EachReplySplitAtEveryByte) {
    for (const auto& sc : Scenarios()) {
        for (std::size_t i = 0; i < sc.exchanges.size(); ++i) {
            // len includes the tail even for exchanges that are not last. There SplitAt treats any
            // k at or past the reply size as whole: a 2-byte reply gives k = 1 to 7, but only k =
            // 1 actually splits.
            const std::size_t len = sc.exchanges[i].reply.size() + kGameTail.size();
            for (std::size_t k = 1; k < len; ++k) {
                RunScenario(sc, SplitAt(k), static_cast<int>(i),
                            sc.name + " exchange " + std::to_string(i) + " split at " + std::to_string(k));
            }
        }
    }
}

TEST(Socks5Negotiation, EachReplyTruncatedAtEveryByteFailsItsStage) {
    for (const auto& sc : Scenarios()) {
        for (std::size_t i = 0; i < sc.exchanges.size(); ++i) {
            // k starts at 0, so an empty feed is covered too.
            for (std::size_t k = 0; k < sc.exchanges[i].reply.size(); ++k) {
                const std::string label = sc.name + " exchange " + std::to_string(i) + " cut at " + std::to_string(k);
                Socks5Negotiation n(kServer, kPort, sc.user, sc.pass);
                n.Start();
                for (std::size_t j = 0; j < i; ++j) {
                    const auto& r = sc.exchanges[j].reply;
                    n.Feed(r.data(), r.size());
                }
                // The stage is read after the earlier replies and before the cut one. It decides
                // which failure Abandon must report.
                const std::uint8_t stage = n.ProxyState();
                const auto& r = sc.exchanges[i].reply;
                const auto step = n.Feed(r.data(), k);
                EXPECT_TRUE(step.ToSend.empty() && step.GameBytes.empty() && !step.Connected) << label;
                const ProxyFailure expected = stage == Socks5Negotiation::AwaitMethod ? ProxyFailure::Request
                                              : stage == Socks5Negotiation::AwaitAuth ? ProxyFailure::Auth
                                                                                      : ProxyFailure::Connect;
                EXPECT_EQ(n.Abandon(), expected) << label;
                // A second Abandon reports nothing, so a failure is told only once.
                EXPECT_EQ(n.Abandon(), ProxyFailure::None) << label;
                // Once the negotiation is abandoned, bytes fed later are never passed on as game
                // bytes.
                const auto after = n.Feed(kGameTail.data(), kGameTail.size());
                EXPECT_TRUE(after.GameBytes.empty()) << label;
            }
        }
    }
}

TEST(Socks5Negotiation, StaleSecondByteOfTheMethodReplyIsNotReused) {
    // After "05 00" a CONNECT reply whose first piece is one byte must not be judged on the old [1].
    Socks5Negotiation n(kServer, kPort, "", "");
    n.Start();
    const ByteVector method = {0x05, 0x00};
    n.Feed(method.data(), method.size());
    const ByteVector first = {0x05};
    EXPECT_FALSE(n.Feed(first.data(), 1).Connected);
    // With the leading 0x05, this completes a 10-byte reply with code 0x01, a general failure. A
    // parser that kept the old second byte 0x00 from the method reply would have judged it a
    // success.
    const ByteVector rest = {0x01, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(n.Feed(rest.data(), rest.size()).Failure, ProxyFailure::Connect);
}

TEST(Socks5Negotiation, RequestBytes) {
    EXPECT_EQ(Socks5Negotiation::Greeting(), (ByteVector{0x05, 0x02, 0x00, 0x02}));
    EXPECT_EQ(Socks5Negotiation::AuthRequest("abc", "12345"), kAuthReq);
    // Empty credentials still carry both length bytes, as zeros.
    EXPECT_EQ(Socks5Negotiation::AuthRequest("", ""), (ByteVector{0x01, 0x00, 0x00}));
    EXPECT_EQ(Socks5Negotiation::ConnectRequest(kServer, 80), kConnectReq);
    // The port is written big-endian: 65535 becomes 0xFF 0xFF.
    EXPECT_EQ(Socks5Negotiation::ConnectRequest({192, 168, 1, 255}, 65535),
              (ByteVector{0x05, 0x01, 0x00, 0x01, 192, 168, 1, 255, 0xFF, 0xFF}));
    // 255 bytes is still allowed.
    const auto max = Socks5Negotiation::AuthRequest(std::string(255, 'u'), std::string(255, 'p'));
    // The 3 is the version byte plus the two length bytes.
    EXPECT_EQ(max.size(), 3u + 255 + 255);
    EXPECT_EQ(max[1], 255);
    // Index 257 is the password length byte: 1 version byte, 1 username length byte, and 255
    // username bytes come before it.
    EXPECT_EQ(max[257], 255);
}

TEST(Socks5Negotiation, FailureTexts) {
    // These are the same texts the live tests expect to see in the host's messages.
    EXPECT_STREQ(ProxyFailureText(ProxyFailure::Request), "请求代理失败！");
    EXPECT_STREQ(ProxyFailureText(ProxyFailure::Auth), "代理服务器用户验证失败！");
    EXPECT_STREQ(ProxyFailureText(ProxyFailure::Connect), "通过代理连接主站失败！");
}

}  // namespace
}  // namespace qintar
