/*
 * Checks the exact bytes of the client's commands: fixed replies, its own play, decision buttons,
 * their timeout defaults and their groups.
 */
#include "protocol/client_commands.h"
#include "hand_notation.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace qintar {
namespace {

using Bytes = std::map<std::size_t, std::uint8_t>;  // every byte not listed is 0

// Checks every byte of the command, so an extra nonzero byte fails just as a missing one does.
void ExpectBytes(const Command& c, const Bytes& want, const std::string& what) {
    for (std::size_t i = 0; i < kCommandSize; ++i) {
        const auto it = want.find(i);
        EXPECT_EQ(c[i], it == want.end() ? 0 : it->second) << what << " byte [" << i << "]";
    }
}

constexpr std::uint8_t kMask = 0x04;  // own seat 2

// Type goes at byte 3 and the seat mask at byte 6. Pass and ready also set byte 15 to 1.
TEST(ClientCommands, FixedCommands) {
    ExpectBytes(BuildDealShown(kMask), {{3, 1}, {6, kMask}}, "deal shown");
    ExpectBytes(BuildPass(kMask), {{3, 7}, {6, kMask}, {15, 1}}, "pass");
    ExpectBytes(BuildReady(kMask), {{3, 16}, {6, kMask}, {15, 1}}, "ready");
    ExpectBytes(BuildReady(0x10), {{3, 16}, {6, 0x10}, {15, 1}}, "ready, seat 4");
    // 0xE1 & 0x1F = 0x01, so only the five seat bits are sent.
    ExpectBytes(BuildReady(0xE1), {{3, 16}, {6, 0x01}, {15, 1}}, "mask taken with 0x1F");
}

TEST(ClientCommands, OwnPlay) {
    // Two cards with card ids 5 and 77, kind 1.
    const CardCode two[] = {CardCode::Make(9, 8, 5), CardCode::Make(9, 4, 77)};
    // Byte 17 is the count and byte 18 the kind. From byte 20 each card takes a single byte,
    // holding only its id.
    ExpectBytes(BuildMyPlay(kMask, PlayPlain, two), {{3, 7}, {6, kMask}, {15, 2}, {17, 2}, {18, 1}, {20, 5}, {21, 77}},
                "two nines");
    const CardCode jokers[] = {CardCode::Make(17, 0, 127, 1), CardCode::Make(16, 0, 64), CardCode::Make(6, 1, 0)};
    // The 6 has id 0, so byte 22 stays zero. No byte carries the joker's mark.
    ExpectBytes(BuildMyPlay(kMask, PlayBigJoker, jokers),
                {{3, 7}, {6, kMask}, {15, 2}, {17, 3}, {18, 3}, {20, 127}, {21, 64}}, "jokers and a six (id 0)");

    // Forty cards are cut to kMaxCards, and the byte after the last id stays zero.
    std::vector<CardCode> many(40, CardCode::Make(10, 2, 9));
    const Command full = BuildMyPlay(kMask, PlayPlain, many);
    EXPECT_EQ(full[17], kMaxCards);
    EXPECT_EQ(full[20 + kMaxCards - 1], 9);
    EXPECT_EQ(full[20 + kMaxCards], 0);
}

TEST(ClientCommands, DecisionButtons) {
    struct Case {
        int button;
        Bytes bytes;
    };
    // Buttons 0 to 3 use type 2, each with its own byte from 12 to 15. Buttons 4 to 9 pair up over
    // types 3 to 5 and put 1 or 2 in byte 11.
    const Case cases[] = {
        {0, {{3, 2}, {6, kMask}, {13, 1}}},  // 登基
        {1, {{3, 2}, {6, kMask}, {14, 1}}},  // 让位
        {2, {{3, 2}, {6, kMask}, {12, 1}}},  // 独保
        {3, {{3, 2}, {6, kMask}, {15, 1}}},  // 过
        {4, {{3, 3}, {6, kMask}, {11, 1}}},  // 暗保
        {5, {{3, 3}, {6, kMask}, {11, 2}}},  // 明保
        {6, {{3, 4}, {6, kMask}, {11, 1}}},  // 反
        {7, {{3, 4}, {6, kMask}, {11, 2}}},  // 过
        {8, {{3, 5}, {6, kMask}, {11, 1}}},  // 踢
        {9, {{3, 5}, {6, kMask}, {11, 2}}},  // 过
    };
    for (const Case& c : cases) {
        const auto cmd = BuildDecision(kMask, c.button);
        ASSERT_TRUE(cmd) << c.button;
        ExpectBytes(*cmd, c.bytes, "button " + std::to_string(c.button));
    }
    EXPECT_FALSE(BuildDecision(kMask, -1));
    EXPECT_FALSE(BuildDecision(kMask, 10));
}

TEST(ClientCommands, DecisionTimeouts) {
    struct Case {
        int pending;
        int button;
        Bytes bytes;
    };
    // A pending decision from 1 to 5 picks the button that a timeout presses.
    const Case cases[] = {
        {1, 3, {{3, 2}, {6, kMask}, {15, 1}}},  // emperor, 过 offered: 过
        {2, 0, {{3, 2}, {6, kMask}, {13, 1}}},  // emperor without 过: 登基
        {3, 4, {{3, 3}, {6, kMask}, {11, 1}}},  // guard: 暗保
        {4, 7, {{3, 4}, {6, kMask}, {11, 2}}},  // rebels: 过
        {5, 9, {{3, 5}, {6, kMask}, {11, 2}}},  // kick: 过
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeoutButton(c.pending), c.button);
        const auto cmd = BuildDecisionTimeout(kMask, c.pending);
        ASSERT_TRUE(cmd) << c.pending;
        ExpectBytes(*cmd, c.bytes, "timeout " + std::to_string(c.pending));
    }
    EXPECT_FALSE(BuildDecisionTimeout(kMask, 0));
    EXPECT_FALSE(BuildDecisionTimeout(kMask, 6));
}

TEST(ClientCommands, DecisionGroups) {
    // Buttons 0 to 3 share the group 0–3. Every later button belongs to the pair that starts at
    // the even button at or below it.
    const int first[] = {0, 0, 0, 0, 4, 4, 6, 6, 8, 8};
    for (int b = 0; b < 10; ++b) {
        const ButtonGroup g = DecisionGroup(b);
        EXPECT_EQ(g.First, first[b]) << b;
        EXPECT_EQ(g.Last, b < 4 ? 3 : first[b] + 1) << b;
    }
    EXPECT_EQ(DecisionGroup(10).First, -1);
    EXPECT_EQ(DecisionGroup(-1).Last, -1);
}

}  // namespace
}  // namespace qintar
