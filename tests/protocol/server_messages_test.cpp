// Every server command type decoded from exact bytes: one table per type, each row a
// valid command, a field at its bounds or a field out of range.
#include "protocol/server_messages.h"
#include "core/text.h"
#include "support/server_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qintar {
namespace {

// A single write into a test command: the bytes are copied in from offset at.
struct Poke {
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};
using Pokes = std::vector<Poke>;

// A table row's bytes written by the tests' command builder.
Command Make(std::uint8_t type, const Pokes& pokes) {
    // The type goes into testing::Wire through its constructor. A row then sets only the fields it
    // tests, and the others keep what Wire holds.
    testing::Wire cmd(type);
    for (const Poke& p : pokes) cmd.Bytes(p.at, p.bytes);
    return cmd;
}

// No terminator is added. Rows rely on the command's zero bytes after the text, or fill a field to
// its end on purpose.
std::vector<std::uint8_t> Text(std::string_view s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> Repeat(std::size_t n, std::uint8_t b) { return std::vector<std::uint8_t>(n, b); }
// Takes a by value and appends b, so calls can be nested without changing the caller's vectors.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// These are the four bytes of the code, low byte first, which is the order the decoder reads.
// Le(CardCode::Make(6, 1, 0)) is 01 06 00 00.
std::vector<std::uint8_t> Le(CardCode c) {
    return {static_cast<std::uint8_t>(c.value), static_cast<std::uint8_t>(c.value >> 8),
            static_cast<std::uint8_t>(c.value >> 16), static_cast<std::uint8_t>(c.value >> 24)};
}

// Card i of a run of valid cards: ranks 6 to 15, suits in turn, CardId i.
CardCode NthCard(int i) { return CardCode::Make(6 + i % 10, 1 << (i % 4), i); }
// Cards follow one another at four bytes each, so a run of 38 takes 152 bytes.
std::vector<std::uint8_t> CardRun(int n) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < n; ++i) out = Concat(out, Le(NthCard(i)));
    return out;
}
// The same run with card `bad` replaced.
std::vector<std::uint8_t> CardRunWith(int n, int bad, CardCode replacement) {
    // Card bad starts at byte 4·bad of the run. For bad = 32 in a run of 33, that is byte 128 of
    // 132.
    auto out = CardRun(n);
    const auto b = Le(replacement);
    std::copy(b.begin(), b.end(), out.begin() + 4 * bad);
    return out;
}
// The list must hold exactly the first n NthCard codes in order, so a dropped, added or moved card
// fails by its index.
void ExpectRun(const std::optional<CardList>& cards, int n) {
    ASSERT_TRUE(cards);
    ASSERT_EQ(cards->Count, n);
    for (int i = 0; i < n; ++i) EXPECT_EQ(cards->Codes[i], NthCard(i)) << "card " << i;
}

const char* const kNi = "\xE4\xBD\xA0";           // 你, GBK C4 E3
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A table row: name becomes the test's name, pokes build the command, and check runs on the
// decoded message.
template <class M> struct Row {
    const char* name;
    Pokes pokes;
    std::function<void(const M&)> check;
};
// Makes gtest report a failing row by its name instead of dumping its bytes.
template <class M> void PrintTo(const Row<M>& row, std::ostream* os) { *os << row.name; }
// The row name becomes the parameter suffix of the test name, so names must be unique and use only
// letters, digits or underscores.
template <class M> std::string RowName(const ::testing::TestParamInfo<Row<M>>& info) { return info.param.name; }

// One parameterised suite per message type: the command is built from the row's bytes,
// goes through DecodeServerCommand and must come out as that type.
#define DECODER_TABLE(Message, Type, rows)                                               \
    class Message##Table : public ::testing::TestWithParam<Row<Message>> {};             \
    TEST_P(Message##Table, Decodes) {                                                    \
        const ServerMessage decoded = DecodeServerCommand(Make(Type, GetParam().pokes)); \
        ASSERT_TRUE(std::holds_alternative<Message>(decoded));                           \
        GetParam().check(std::get<Message>(decoded));                                    \
    }                                                                                    \
    INSTANTIATE_TEST_SUITE_P(Rows, Message##Table, ::testing::ValuesIn(rows), RowName<Message>)

// ---- CmdDeal (1) -------------------------------------------------------------------

const std::vector<Row<DealMessage>> kDealRows = {
    {"ThirtyThreeCards",
     {{8, {33}}, {16, CardRun(33)}},
     [](const DealMessage& m) {
         // Byte 8 is the dealt count, and the cards start at byte 16.
         EXPECT_EQ(m.DealtCount, 33);
         ExpectRun(m.Cards, 33);
     }},
    {"ThirtyEightCardsFillEverySlot",
     {{8, {38}}, {16, CardRun(38)}},
     [](const DealMessage& m) { ExpectRun(m.Cards, 38); }},
    {"NoCards",
     {{8, {0}}, {16, CardRun(3)}},
     [](const DealMessage& m) {
         // Three cards are present in the bytes, but a count of 0 gives an empty list, not a
         // missing one.
         EXPECT_EQ(m.DealtCount, 0);
         ExpectRun(m.Cards, 0);
     }},
    {"ThirtyNineCardsAreUnusableButCounted",
     {{8, {39}}, {16, CardRun(39)}},
     [](const DealMessage& m) {
         // 39 is one more than the slots. The count is still reported, but no card list is built.
         EXPECT_EQ(m.DealtCount, 39);
         EXPECT_FALSE(m.Cards);
     }},
    {"Count255",
     {{8, {255}}, {16, CardRun(38)}},
     [](const DealMessage& m) {
         EXPECT_EQ(m.DealtCount, 255);
         EXPECT_FALSE(m.Cards);
     }},
    {"LastCardOfRankFiveIsLeftOut",
     {{8, {33}}, {16, CardRunWith(33, 32, CardCode::Make(5, 1, 40))}},
     [](const DealMessage& m) {
         EXPECT_EQ(m.DealtCount, 33);
         // Card 32 has rank 5 and is dropped. Undecodable counts it, and the 32 before it stay in
         // order.
         ExpectRun(m.Cards, 32);
         EXPECT_EQ(m.Cards->Undecodable, 1);
     }},
    {"CardIdAbove127IsLeftOut",
     {{8, {33}}, {16, CardRunWith(33, 0, CardCode::Make(9, 2, 128))}},
     [](const DealMessage& m) {
         ASSERT_TRUE(m.Cards);
         EXPECT_EQ(m.Cards->Count, 32);
         EXPECT_EQ(m.Cards->Undecodable, 1);
         // The first card was dropped, so the rest move up one place.
         EXPECT_EQ(m.Cards->Codes[0], NthCard(1));
     }},
    {"CardsAfterTheCountAreNotRead",
     {{8, {2}}, {16, CardRun(2)}, {24, Repeat(4, 0xFF)}},
     [](const DealMessage& m) { ExpectRun(m.Cards, 2); }},
};
DECODER_TABLE(DealMessage, CmdDeal, kDealRows);

// ---- CmdEmperor (2) ----------------------------------------------------------------

const CardCode kEmperorsJoker = CardCode::Make(17, 0, 77, 1);

// Byte 8 is the form, byte 10 the announcement kind, byte 11 the announced mask and bytes 12–15
// the four offers. Byte 168 is the receiver mask, followed by the handed card at 169.
const std::vector<Row<EmperorMessage>> kEmperorRows = {
    {"OfferOfAllFour",
     {{8, {1}}, {12, {1, 1, 1, 1}}},
     [](const EmperorMessage& m) {
         EXPECT_EQ(m.Form, 1);
         EXPECT_TRUE(m.OfferLoneEmperor);
         EXPECT_TRUE(m.OfferThrone);
         EXPECT_TRUE(m.OfferAbdicate);
         EXPECT_TRUE(m.OfferPass);
     }},
    {"OfferBytesOtherThanOneOfferNothing",
     {{8, {1}}, {12, {0, 2, 0xFF, 0x81}}},
     [](const EmperorMessage& m) {
         // An offer is true only when its byte is exactly 1.
         EXPECT_FALSE(m.OfferLoneEmperor);
         EXPECT_FALSE(m.OfferThrone);
         EXPECT_FALSE(m.OfferAbdicate);
         EXPECT_FALSE(m.OfferPass);
     }},
    {"Enthronement",
     {{8, {2}}, {10, {1, 0x04}}},
     [](const EmperorMessage& m) {
         EXPECT_EQ(m.Form, 2);
         EXPECT_EQ(m.AnnouncementKind, 1);
         EXPECT_EQ(m.AnnouncedMask, 0x04);
     }},
    {"AnnouncedMaskLosesItsHighBits",
     {{8, {2}}, {10, {2, 0xE8}}},
     [](const EmperorMessage& m) { EXPECT_EQ(m.AnnouncedMask, 0x08); }},
    {"FormAndKindOutOfRangeAsSent",
     {{8, {0xFF}}, {10, {4}}},
     [](const EmperorMessage& m) {
         EXPECT_EQ(m.Form, 0xFF);
         EXPECT_EQ(m.AnnouncementKind, 4);
     }},
    {"CardHandedOver",
     {{8, {2}}, {10, {3, 0x01}}, {168, Concat({0x10}, Le(kEmperorsJoker))}},
     [](const EmperorMessage& m) {
         EXPECT_EQ(m.AnnouncedMask, 0x01);
         EXPECT_EQ(m.ReceiverMask, 0x10);
         ASSERT_TRUE(m.HandedCard);
         // The card comes back with its mark bit, so it equals kEmperorsJoker.
         EXPECT_EQ(*m.HandedCard, kEmperorsJoker);
     }},
    {"InvalidHandedCardKeepsTheSeats",
     {{8, {2}}, {10, {3, 0x02}}, {168, Concat({0xFF}, Le(CardCode::Make(18, 0, 1)))}},
     [](const EmperorMessage& m) {
         // Rank 18 is no card, so there is no HandedCard. Both masks are still decoded, and 0xFF
         // is cut to 0x1F.
         EXPECT_EQ(m.AnnouncedMask, 0x02);
         EXPECT_EQ(m.ReceiverMask, 0x1F);
         EXPECT_FALSE(m.HandedCard);
     }},
};
DECODER_TABLE(EmperorMessage, CmdEmperor, kEmperorRows);

// ---- CmdGuard (3) ------------------------------------------------------------------

const std::vector<Row<GuardMessage>> kGuardRows = {
    {"Offer", {{12, {1}}}, [](const GuardMessage& m) { EXPECT_EQ(m.Form, 1); }},
    {"OpenGuard",
     {{11, {2, 2, 0x08}}},
     [](const GuardMessage& m) {
         // Byte 11 is the guard kind, byte 12 the form and byte 13 the guard mask.
         EXPECT_EQ(m.Form, 2);
         EXPECT_EQ(m.GuardKind, 2);
         EXPECT_EQ(m.GuardMask, 0x08);
     }},
    {"SecretGuard", {{11, {1, 2}}}, [](const GuardMessage& m) { EXPECT_EQ(m.GuardKind, 1); }},
    {"GuardMaskLosesItsHighBits", {{11, {2, 2, 0xA2}}}, [](const GuardMessage& m) { EXPECT_EQ(m.GuardMask, 0x02); }},
    {"OutOfRangeAsSent",
     {{11, {7, 0xFF}}},
     [](const GuardMessage& m) {
         // Form and kind are not range-checked, so the raw bytes come through.
         EXPECT_EQ(m.Form, 0xFF);
         EXPECT_EQ(m.GuardKind, 7);
     }},
};
DECODER_TABLE(GuardMessage, CmdGuard, kGuardRows);

// ---- CmdRebel (4) ------------------------------------------------------------------

const std::vector<Row<RebelMessage>> kRebelRows = {
    {"RevoltWithFlags",
     {{8, {1}}, {10, {0x02}}, {12, {2}}, {168, {0x01, 0, 0x08, 0x10}}},
     [](const RebelMessage& m) {
         // Byte 8 is the revolt flag (Doubled only for 1), byte 10 the guard mask, byte 12 the
         // form, and bytes 168–171 one mask per marked entry.
         EXPECT_EQ(m.Form, 2);
         EXPECT_TRUE(m.Doubled);
         EXPECT_EQ(m.GuardMask, 0x02);
         EXPECT_EQ(m.Marked, (std::array<std::uint8_t, 4>{0x01, 0, 0x08, 0x10}));
         // With no high bits set, the masked and raw arrays agree.
         EXPECT_EQ(m.RawMarked, m.Marked);
     }},
    {"RevoltByteOtherThanOne", {{8, {2}}, {12, {2}}}, [](const RebelMessage& m) { EXPECT_FALSE(m.Doubled); }},
    {"HighBitEntryStaysAnEntry",
     {{12, {2}}, {168, {0, 0x20, 0, 0}}},
     [](const RebelMessage& m) {
         // 0x20 has no seat bit, so the masked entry is 0 while RawMarked keeps the byte.
         EXPECT_EQ(m.Marked[1], 0);
         EXPECT_EQ(m.RawMarked[1], 0x20);
     }},
    {"MasksAtFF",
     {{10, {0xFF}}, {168, Repeat(4, 0xFF)}},
     [](const RebelMessage& m) {
         // Every mask is cut to the five seat bits, so 0xFF becomes 0x1F.
         EXPECT_EQ(m.GuardMask, 0x1F);
         EXPECT_EQ(m.Marked, (std::array<std::uint8_t, 4>{0x1F, 0x1F, 0x1F, 0x1F}));
     }},
    {"FormOutOfRangeAsSent", {{12, {4}}}, [](const RebelMessage& m) { EXPECT_EQ(m.Form, 4); }},
};
DECODER_TABLE(RebelMessage, CmdRebel, kRebelRows);

// ---- CmdKick (5) -------------------------------------------------------------------

const std::vector<Row<KickMessage>> kKickRows = {
    {"KickWithBoots",
     {{11, {1, 2}}, {168, {0x01, 0, 0x04, 0x08}}},
     [](const KickMessage& m) {
         // Byte 11 is the kick flag (Doubled only for 1), byte 12 the form, and bytes 168–170
         // three marked masks. Byte 171 is not read.
         EXPECT_EQ(m.Form, 2);
         EXPECT_TRUE(m.Doubled);
         EXPECT_EQ(m.Marked, (std::array<std::uint8_t, 3>{0x01, 0, 0x04}));  // [171] is no kicker
     }},
    {"KickByteOtherThanOne", {{11, {0xFF, 2}}}, [](const KickMessage& m) { EXPECT_FALSE(m.Doubled); }},
    {"HighBitEntryStaysAnEntry",
     {{168, {0x41, 0, 0x40}}},
     [](const KickMessage& m) {
         // 0x41 keeps seat bit 0x01, while 0x40 has none and masks to 0. RawMarked holds both
         // bytes as sent.
         EXPECT_EQ(m.Marked, (std::array<std::uint8_t, 3>{0x01, 0, 0}));
         EXPECT_EQ(m.RawMarked, (std::array<std::uint8_t, 3>{0x41, 0, 0x40}));
     }},
    {"WaitingBanner", {{12, {3}}}, [](const KickMessage& m) { EXPECT_EQ(m.Form, 3); }},
};
DECODER_TABLE(KickMessage, CmdKick, kKickRows);

// ---- CmdPlay (6) -------------------------------------------------------------------

const std::vector<Row<PlayMessage>> kPlayRows = {
    {"ThreeCards",
     {{6, {0x04}}, {11, {0x08}}, {15, {2, 0, 3, PlayPlain}}, {20, CardRun(3)}},
     [](const PlayMessage& m) {
         // Byte 11 is the next seat's mask, byte 15 the trick state, byte 17 the count and byte 18
         // the kind. The cards start at byte 20.
         EXPECT_EQ(m.Header.SeatMask, 0x04);
         EXPECT_EQ(m.NextMask, 0x08);
         EXPECT_EQ(m.RawNextMask, 0x08);
         EXPECT_EQ(m.TrickState, 2);
         EXPECT_EQ(m.CardsPlayed, 3);
         EXPECT_EQ(m.Kind, PlayPlain);
         ExpectRun(m.Cards, 3);
     }},
    {"Pass",
     {{11, {0x01}}, {15, {1, 0, 0}}},
     [](const PlayMessage& m) {
         EXPECT_EQ(m.CardsPlayed, 0);
         // A count of 0 gives a list that exists and is empty.
         ExpectRun(m.Cards, 0);
     }},
    {"ThirtyEightCards", {{17, {38}}, {20, CardRun(38)}}, [](const PlayMessage& m) { ExpectRun(m.Cards, 38); }},
    {"ThirtyNineCardsKeepTheTurn",
     {{11, {0x02}}, {15, {9, 0, 39, PlayBigJoker}}, {20, CardRun(39)}},
     [](const PlayMessage& m) {
         // A count above the slots drops only the card list. Next mask, trick state and kind still
         // decode.
         EXPECT_FALSE(m.Cards);
         EXPECT_EQ(m.CardsPlayed, 39);
         EXPECT_EQ(m.NextMask, 0x02);
         EXPECT_EQ(m.TrickState, 9);
         EXPECT_EQ(m.Kind, PlayBigJoker);
     }},
    {"Count255",
     {{17, {255}}, {20, CardRun(60)}},
     [](const PlayMessage& m) {
         // 255 cards would run from byte 20 to byte 1040, but the list is already refused by its
         // count.
         EXPECT_FALSE(m.Cards);
         EXPECT_EQ(m.CardsPlayed, 255);
     }},
    {"InvalidCardAmongThreeIsLeftOut",
     {{17, {3}}, {20, CardRunWith(3, 1, CardCode::Make(10, 3, 5))}},
     [](const PlayMessage& m) {
         ASSERT_TRUE(m.Cards);
         // Card 1 has suit mask 3, two suits, so it is dropped. Cards 0 and 2 move into places 0
         // and 1.
         EXPECT_EQ(m.Cards->Count, 2);
         EXPECT_EQ(m.Cards->Undecodable, 1);
         EXPECT_EQ(m.Cards->Codes[0], NthCard(0));
         EXPECT_EQ(m.Cards->Codes[1], NthCard(2));
     }},
    {"MarkedJokers",
     {{17, {2, PlayBigJoker}}, {20, Concat(Le(CardCode::Make(16, 0, 90, 1)), Le(CardCode::Make(17, 0, 91, 1)))}},
     [](const PlayMessage& m) {
         ASSERT_TRUE(m.Cards);
         // Both marked jokers pass validity, and the mark survives decoding.
         EXPECT_TRUE(m.Cards->Codes[0].IsMarkedJoker());
         EXPECT_EQ(m.Cards->Codes[1].CardRank(), 17);
     }},
    {"NextMaskWithHighBitsKeptRaw",
     {{6, {0xE1}}, {11, {0x21}}},
     [](const PlayMessage& m) {
         // 0xE1 and 0x21 both mask to 0x01. RawNextMask keeps 0x21 as sent.
         EXPECT_EQ(m.Header.SeatMask, 0x01);
         EXPECT_EQ(m.NextMask, 0x01);
         EXPECT_EQ(m.RawNextMask, 0x21);
     }},
    {"KindAndTrickStateAsSent",
     {{15, {255, 0, 0, 9}}},
     [](const PlayMessage& m) {
         // Trick state and kind pass through unchecked, even kind 9.
         EXPECT_EQ(m.TrickState, 255);
         EXPECT_EQ(m.Kind, 9);
     }},
};
DECODER_TABLE(PlayMessage, CmdPlay, kPlayRows);

// ---- CmdHandOver (9) ---------------------------------------------------------------

const std::vector<Row<HandOverMessage>> kHandOverRows = {
    {"FullRecord",
     {{6, {0x02}},
      {8, {0x00, 0x00, 0x27, 0x10}},
      {15, {1, 2}},
      {20, CardRun(2)},
      {183, {0x88, 0x13, 0, 0, 0, 0, 0, 0, 1}},
      {193, {0x05, 0x01, 0, 0, 0, 0, 0, 0}},
      {215, {2, 1, 0, 2, 1, 1, 0x01, 0x08}}},
     [](const HandOverMessage& m) {
         // Stake is big-endian at bytes 8–11: 00 00 27 10 is 0x2710 = 10000. The amounts further
         // on are little-endian.
         const SeatResult& r = m.Result;
         EXPECT_EQ(r.SeatMask, 0x02);
         EXPECT_EQ(r.Stake, 10000);
         EXPECT_EQ(r.CoinUnit, 1);
         EXPECT_EQ(r.LeftCount, 2);
         ExpectRun(r.LeftCards, 2);
         // ScoreAmount is eight little-endian bytes at 183, where 88 13 gives 0x1388 = 5000. Byte
         // 191 is WinLoss.
         EXPECT_EQ(r.ScoreAmount, 5000);
         EXPECT_EQ(r.WinLoss, 1);
         // FinalAmount at 193 reads 05 01, that is 0x0105 = 261. Its low byte 5 lies from 1 to 40,
         // so it becomes the level.
         EXPECT_EQ(r.FinalAmount, 261);
         EXPECT_EQ(r.LevelNumber, 5);  // the low byte of FinalAmount
         // Bytes 215–222 in order: place, outcome, lone emperor mask, guard kind, revolt, kick,
         // emperor mask, guard mask.
         EXPECT_EQ(r.Place, 2);
         EXPECT_EQ(r.Outcome, 1);
         EXPECT_EQ(r.LoneEmperorMask, 0);
         EXPECT_EQ(r.GuardKind, 2);
         EXPECT_TRUE(r.Revolt);
         EXPECT_TRUE(r.Kick);
         EXPECT_EQ(r.EmperorMask, 0x01);
         EXPECT_EQ(r.GuardMask, 0x08);
     }},
    {"StakeWithTheTopBitIsNegative",
     {{8, {0x80, 0, 0, 0}}},
     [](const HandOverMessage& m) { EXPECT_EQ(m.Result.Stake, std::numeric_limits<std::int32_t>::min()); }},
    {"StakeAllOnes", {{8, {0xFF, 0xFF, 0xFF, 0xFF}}}, [](const HandOverMessage& m) { EXPECT_EQ(m.Result.Stake, -1); }},
    {"ThirtyEightLeftCards",
     {{16, {38}}, {20, CardRun(38)}},
     [](const HandOverMessage& m) { ExpectRun(m.Result.LeftCards, 38); }},
    {"ThirtyNineLeftCardsKeepTheRecord",
     {{16, {39}}, {20, CardRun(39)}, {191, {2}}, {215, {3, 2}}},
     [](const HandOverMessage& m) {
         EXPECT_EQ(m.Result.LeftCount, 39);
         // The card list is dropped, but fields after the card area are still read at their fixed
         // offsets.
         EXPECT_FALSE(m.Result.LeftCards);
         EXPECT_EQ(m.Result.WinLoss, 2);
         EXPECT_EQ(m.Result.Place, 3);
         EXPECT_EQ(m.Result.Outcome, 2);
     }},
    {"InvalidLeftCardIsLeftOut",
     {{16, {1}}, {20, Le(CardCode::Make(16, 1, 3))}},
     [](const HandOverMessage& m) {
         // A rank-16 joker must have no suit, so the only card is dropped: an empty list with one
         // Undecodable.
         ExpectRun(m.Result.LeftCards, 0);
         EXPECT_EQ(m.Result.LeftCards->Undecodable, 1);
     }},
    {"AmountsAtTheTop",
     {{183, Repeat(8, 0xFF)}, {193, Repeat(8, 0xFF)}},
     [](const HandOverMessage& m) {
         // 2^64 − 1 has no exact double and rounds to 2^64. Its low byte 0xFF is outside 1 to 40,
         // so there is no level.
         EXPECT_EQ(m.Result.ScoreAmount, 18446744073709551616.0);
         EXPECT_EQ(m.Result.FinalAmount, 18446744073709551616.0);
         EXPECT_EQ(m.Result.LevelNumber, 0);
     }},
    {"AmountAbove2To53LosesItsLowestBit",
     {{183, {1, 0, 0, 0, 0, 0, 0x20, 0}}},
     [](const HandOverMessage& m) { EXPECT_EQ(m.Result.ScoreAmount, 9007199254740992.0); }},
    {"LevelOne", {{193, {1}}}, [](const HandOverMessage& m) { EXPECT_EQ(m.Result.LevelNumber, 1); }},
    {"LevelForty", {{193, {40}}}, [](const HandOverMessage& m) { EXPECT_EQ(m.Result.LevelNumber, 40); }},
    {"LevelFortyOneIsNoLevel",
     {{193, {41}}},
     [](const HandOverMessage& m) {
         // 41 is above the last level, so LevelNumber is 0 while FinalAmount still reads 41.
         EXPECT_EQ(m.Result.LevelNumber, 0);
         EXPECT_EQ(m.Result.FinalAmount, 41);
     }},
    {"MasksLoseTheirHighBits",
     {{6, {0xFF}}, {217, {0xFF, 0, 0, 0, 0xE1, 0x22}}},
     [](const HandOverMessage& m) {
         // 0xFF, 0xE1 and 0x22 keep only their seat bits: 0x1F, 0x01 and 0x02.
         EXPECT_EQ(m.Result.SeatMask, 0x1F);
         EXPECT_EQ(m.Result.LoneEmperorMask, 0x1F);
         EXPECT_EQ(m.Result.EmperorMask, 0x01);
         EXPECT_EQ(m.Result.GuardMask, 0x02);
     }},
    {"OutOfRangeBytesAsSent",
     {{15, {7}}, {191, {3}}, {215, {5, 5, 0, 3, 2, 0xFF}}},
     [](const HandOverMessage& m) {
         // Out-of-range bytes pass through unchanged. Revolt and kick are false because only a
         // byte of 1 sets them.
         EXPECT_EQ(m.Result.CoinUnit, 7);
         EXPECT_EQ(m.Result.WinLoss, 3);
         EXPECT_EQ(m.Result.Place, 5);
         EXPECT_EQ(m.Result.Outcome, 5);
         EXPECT_EQ(m.Result.GuardKind, 3);
         EXPECT_FALSE(m.Result.Revolt);
         EXPECT_FALSE(m.Result.Kick);
     }},
};
DECODER_TABLE(HandOverMessage, CmdHandOver, kHandOverRows);

// ---- CmdGameAborted (16) -----------------------------------------------------------

const std::vector<Row<GameAbortedMessage>> kGameAbortedRows = {
    {"OneSeatLeft",
     {{6, {0x1D}}, {15, {1}}},
     [](const GameAbortedMessage& m) {
         // Byte 6 marks the seats still present, and MissingMask is its complement within five
         // bits: 0x1D = 11101 leaves 00010 = 0x02. Byte 15 is the reason.
         EXPECT_EQ(m.Header.SeatMask, 0x1D);
         EXPECT_EQ(m.MissingMask, 0x02);
         EXPECT_EQ(m.Reason, 1);
     }},
    {"AllPresent", {{6, {0x1F}}, {15, {3}}}, [](const GameAbortedMessage& m) { EXPECT_EQ(m.MissingMask, 0); }},
    {"NonePresent",
     {{6, {0}}, {15, {255}}},
     [](const GameAbortedMessage& m) {
         EXPECT_EQ(m.MissingMask, 0x1F);
         EXPECT_EQ(m.Reason, 255);
     }},
    {"HighBitsOfThePresentMaskIgnored",
     {{6, {0xF9}}},
     [](const GameAbortedMessage& m) {
         EXPECT_EQ(m.Header.RawSeatMask, 0xF9);
         // High bits go before the complement: 0xF9 keeps 11001, so 0x06 is missing.
         EXPECT_EQ(m.MissingMask, 0x06);
     }},
};
DECODER_TABLE(GameAbortedMessage, CmdGameAborted, kGameAbortedRows);

// ---- CmdLoginReply (18) ------------------------------------------------------------

const std::vector<Row<LoginReplyMessage>> kLoginReplyRows = {
    {"Accepted",
     {{9, {3, 0, 10, 0, 0, 0, 1}}, {16, Text("http://ad.example/x")}},
     [](const LoginReplyMessage& m) {
         // Byte 9 is the timeout limit, byte 11 the turn base and byte 15 the result. The advert
         // URL starts at byte 16.
         EXPECT_EQ(m.MaxTimeouts, 3);
         EXPECT_EQ(m.TurnBase, 10);
         // TurnSeconds is the base times 1.5, rounded down: 10 gives 15, 7 gives 10 and 255 gives
         // 382.
         EXPECT_EQ(m.TurnSeconds, 15);
         EXPECT_EQ(m.Result, 1);
         EXPECT_EQ(m.AdvertUrl, "http://ad.example/x");
     }},
    {"TurnBaseZero", {{11, {0}}}, [](const LoginReplyMessage& m) { EXPECT_EQ(m.TurnSeconds, 0); }},
    {"TurnBaseSevenRoundsDown", {{11, {7}}}, [](const LoginReplyMessage& m) { EXPECT_EQ(m.TurnSeconds, 10); }},
    {"TurnBase255",
     {{9, {255}}, {11, {255}}},
     [](const LoginReplyMessage& m) {
         // MaxTimeouts is the raw byte, 255 included.
         EXPECT_EQ(m.TurnSeconds, 382);
         EXPECT_EQ(m.MaxTimeouts, 255);
     }},
    {"UrlOf100BytesStopsAt115",
     {{16, Repeat(100, 'a')}, {116, Text("bc")}},
     [](const LoginReplyMessage& m) { EXPECT_EQ(m.AdvertUrl, std::string(100, 'a')); }},
    {"EmptyUrlIgnoresLaterBytes",
     {{17, Text("http://x")}},
     [](const LoginReplyMessage& m) { EXPECT_EQ(m.AdvertUrl, ""); }},
    {"UrlHighByteIsOneCharacter",
     {{16, {'a', 0xB0, 'b'}}},
     [](const LoginReplyMessage& m) { EXPECT_EQ(m.AdvertUrl, std::string("a") + kReplacement + "b"); }},
    {"ResultsAsSent", {{15, {2}}}, [](const LoginReplyMessage& m) { EXPECT_EQ(m.Result, 2); }},
};
DECODER_TABLE(LoginReplyMessage, CmdLoginReply, kLoginReplyRows);

// ---- CmdChatLine (19) --------------------------------------------------------------

const std::vector<Row<ChatLineMessage>> kChatLineRows = {
    {"PhraseOfTheSecondList",
     {{6, {0x02}}, {9, {2, 3, 0, 0, 'a', 0, 0}}, {16, Text("hi")}},
     [](const ChatLineMessage& m) {
         // Byte 9 is the kind, 10 the phrase number, 11 the whisper mask, 13 the voice letter and
         // 15 the voice number. The text starts at byte 16.
         EXPECT_EQ(m.Header.SeatMask, 0x02);
         EXPECT_EQ(m.Kind, 2);
         EXPECT_EQ(m.PhraseNumber, 3);
         EXPECT_EQ(m.WhisperMask, 0);
         EXPECT_EQ(m.RawWhisperMask, 0);
         EXPECT_EQ(m.VoiceLetter, 'a');
         EXPECT_EQ(m.VoiceNumber, 0);
         EXPECT_EQ(m.Text, "hi");
     }},
    {"Whisper", {{6, {0x01}}, {11, {0x04}}}, [](const ChatLineMessage& m) { EXPECT_EQ(m.WhisperMask, 0x04); }},
    {"WhisperOfHighBitOnlyKeptRaw",
     {{11, {0x40}}},
     [](const ChatLineMessage& m) {
         // 0x40 masks to 0, which reads like no whisper. Only RawWhisperMask tells the two apart.
         EXPECT_EQ(m.WhisperMask, 0);
         EXPECT_EQ(m.RawWhisperMask, 0x40);
     }},
    {"SystemLineOfHighBitOnly",
     {{6, {0x20}}},
     [](const ChatLineMessage& m) {
         // A seat byte of only 0x20 masks to 0, and RawSeatMask still shows what was sent.
         EXPECT_EQ(m.Header.SeatMask, 0);
         EXPECT_EQ(m.Header.RawSeatMask, 0x20);
     }},
    {"VoiceBytesAsSent",
     {{9, {2, 255, 0, 0, '/', 0, 255}}},
     [](const ChatLineMessage& m) {
         EXPECT_EQ(m.PhraseNumber, 255);
         EXPECT_EQ(m.VoiceLetter, '/');
         EXPECT_EQ(m.VoiceNumber, 255);
         // The decoder keeps '/' and 255 as sent. IsFileNameSafe refuses the '/'.
         EXPECT_FALSE(IsFileNameSafe(m.VoiceLetter));
     }},
    {"MixedGbk",
     {{16, {'A', 0xC4, 0xE3, 'B', 0, 'C'}}},
     [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, std::string("A") + kNi + "B"); }},
    {"TwoHundredBytesWithoutZero",
     {{16, Repeat(200, 'x')}, {216, Text("yz")}},
     [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, std::string(200, 'x')); }},
    {"LeadByteAt215TakesTheByteAt216",
     {{16, Repeat(199, 'x')}, {215, {0xC4, 0xE3, 'z'}}},
     [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, std::string(199, 'x') + kNi); }},
    {"ZeroAfterALeadByteIsNoEnd",
     {{16, {0xC4, 0, 'A'}}},
     [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, std::string(kReplacement) + "A"); }},
    {"PairThatIsNoGbkCharacter",
     {{16, {0xC4, 0x30, 'A'}}},
     [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, std::string(kReplacement) + "A"); }},
    {"MarkupStaysText", {{16, Text("<b>x</b>")}}, [](const ChatLineMessage& m) { EXPECT_EQ(m.Text, "<b>x</b>"); }},
};
DECODER_TABLE(ChatLineMessage, CmdChatLine, kChatLineRows);

// ---- CmdPlayerJoined (20) and the player record ------------------------------------

std::vector<std::uint8_t> Amount(std::uint64_t v) {
    // Eight bytes of v, low byte first, the form the record's 64-bit amounts take.
    std::vector<std::uint8_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

// As the rows use it: nickname 16–47, avatar 48–63, sex 64, region 72–79, points 80, credit 88,
// coins 96, level title 112, four 32-bit counts 152–167, account 168–183, name tag 184–207, ready
// 208, voice set 210, voice code 218, joiner mask 226.
const std::vector<Row<PlayerJoinedMessage>> kPlayerJoinedRows = {
    {"ZeroRecord",
     {},
     [](const PlayerJoinedMessage& m) {
         const PlayerInfo& p = m.Player;
         EXPECT_EQ(p.Nickname, "");
         // An empty avatar code reads as m1.
         EXPECT_EQ(p.AvatarCode, "m1");
         EXPECT_EQ(p.Sex, 0);
         EXPECT_EQ(p.Region, "");
         EXPECT_EQ(p.LevelTitle, "");
         EXPECT_EQ(p.NameTag, "");
         EXPECT_EQ(p.Account, "");
         EXPECT_EQ(p.VoiceSet, "");
         EXPECT_EQ(p.VoiceCode, "");
         EXPECT_EQ(p.Coins, 0);
         EXPECT_EQ(p.Logins, 0);
         EXPECT_EQ(m.Account, "");
         EXPECT_FALSE(m.Ready);
         EXPECT_EQ(m.JoinerMask, 0);
     }},
    {"FullRecord",
     {{6, {0x04}},
      {16, {0xBC, 0xD7, 'x', 0xD2, 0xD2}},  // 甲 x 乙
      {48, Text("w3")},
      {64, {1}},
      {72, {0xB1, 0xB1, 0xBE, 0xA9}},  // 北京
      {80, Amount(7)},
      {88, Amount(8)},
      {96, {0x20, 0x4E}},  // 20000
      {104, Amount(9)},
      {112, {0xB5, 0xDA, 0xD2, 0xBB, 0xBC, 0xB6}},  // 第一级
      {128, Amount(10)},
      {136, Amount(11)},
      {144, Amount(12)},
      {152, {1, 0, 0, 0, 0, 1, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}},
      {168, Text("alice")},
      {184, {0xCD, 0xF5}},  // 王
      {208, {1}},
      {210, Text("27")},
      {218, Text("30")},
      {226, {0x08}}},
     [](const PlayerJoinedMessage& m) {
         const PlayerInfo& p = m.Player;
         EXPECT_EQ(m.Header.SeatMask, 0x04);
         // GBK pairs become UTF-8, and the plain x between them stays one byte.
         EXPECT_EQ(p.Nickname, "\xE7\x94\xB2x\xE4\xB9\x99");
         EXPECT_EQ(p.AvatarCode, "w3");
         EXPECT_EQ(p.Sex, 1);
         EXPECT_EQ(p.Region, "\xE5\x8C\x97\xE4\xBA\xAC");
         EXPECT_EQ(p.Points, 7);
         EXPECT_EQ(p.Credit, 8);
         // Bytes 20 4E are 0x4E20 = 20000.
         EXPECT_EQ(p.Coins, 20000);
         EXPECT_EQ(p.LevelTitle, "\xE7\xAC\xAC\xE4\xB8\x80\xE7\xBA\xA7");
         EXPECT_EQ(p.Logins, 1);
         // Bytes 00 01 00 00 give the little-endian value 256.
         EXPECT_EQ(p.Drops, 256);
         EXPECT_EQ(p.Wins, 3);
         EXPECT_EQ(p.Losses, 4);
         EXPECT_EQ(p.Account, "alice");
         // The account is decoded twice, once into the record and once onto the message.
         EXPECT_EQ(m.Account, "alice");
         EXPECT_EQ(p.NameTag, "\xE7\x8E\x8B");
         EXPECT_TRUE(m.Ready);
         EXPECT_EQ(p.VoiceSet, "27");
         EXPECT_EQ(p.VoiceCode, "30");
         // VoiceKind is not taken from the command.
         EXPECT_EQ(p.VoiceKind, 0);
         EXPECT_EQ(m.JoinerMask, 0x08);
     }},
    {"NicknameOf32LettersDoesNotTakeTheAvatar",
     {{16, Repeat(32, 'n')}, {48, Text("m2")}},
     [](const PlayerJoinedMessage& m) {
         // A 32-byte nickname fills its field and needs no zero. Reading stops at byte 48, where
         // the avatar starts.
         EXPECT_EQ(m.Player.Nickname, std::string(32, 'n'));
         EXPECT_EQ(m.Player.AvatarCode, "m2");
     }},
    {"NicknameLeadByteInTheLastPlaceStandsAlone",
     {{16, Concat(Repeat(31, 'n'), {0xB0})}, {48, Text("m2")}},
     [](const PlayerJoinedMessage& m) {
         // The 0xB0 in the last nickname byte cannot pair with byte 48. It becomes one replacement
         // character, and the avatar is read intact.
         EXPECT_EQ(m.Player.Nickname, std::string(31, 'n') + kReplacement);
         EXPECT_EQ(m.Player.AvatarCode, "m2");
     }},
    {"NicknameMixed",
     {{16, {'A', 0xC4, 0xE3, 'B', 0, 'C'}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.Nickname, std::string("A") + kNi + "B"); }},
    {"RegionEndsAtAZeroLead",
     {{72, {0, 0xB1, 0xB1, 0xBE, 0xA9, 0xC4, 0xE3, 0x41}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.Region, ""); }},
    {"RegionOfFourPairsNeedsNoZero",
     {{72, {0xC4, 0xE3, 0xC4, 0xE3, 0xC4, 0xE3, 0xC4, 0xE3, 0xC4, 0xE3}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.Region, std::string(kNi) + kNi + kNi + kNi); }},
    {"NameTagOfTwelvePairs",
     {{184, Concat(Repeat(24, 0xC4), {0xC4})}},
     [](const PlayerJoinedMessage& m) {
         // C4C4 is a GBK character; twelve of them and nothing from [208].
         EXPECT_EQ(m.Player.NameTag.size(), 12u * 3);
         // The 25th 0xC4 at byte 208 is not taken into the name tag. As the ready byte it is not
         // 1, so Ready is false.
         EXPECT_FALSE(m.Ready);
     }},
    {"CoinsAtTheRichBound",
     {{96, {0x60, 0xEA}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.Coins, 60000); }},
    {"CountsWithTheTopBitWrap",
     {{152, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}}},
     [](const PlayerJoinedMessage& m) {
         // Counts are signed, little-endian 32-bit: FF FF FF FF is −1, 00 00 00 80 is INT32_MIN
         // and FF FF FF 7F is INT32_MAX.
         EXPECT_EQ(m.Player.Logins, -1);
         EXPECT_EQ(m.Player.Drops, std::numeric_limits<std::int32_t>::min());
         EXPECT_EQ(m.Player.Wins, std::numeric_limits<std::int32_t>::max());
     }},
    {"AccountOf16WithoutZero",
     {{168, Repeat(16, 'a')}, {184, Text("zz")}},
     [](const PlayerJoinedMessage& m) {
         // A 16-byte account needs no zero. The zz at byte 184 belongs to the name tag.
         EXPECT_EQ(m.Account, std::string(16, 'a'));
         EXPECT_EQ(m.Player.Account, m.Account);
     }},
    {"AvatarStartingWithZeroIsM1",
     {{48, {0, 'w', '3'}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.AvatarCode, "m1"); }},
    {"AvatarOf16WithoutZero",
     {{48, Repeat(16, 'w')}, {64, {1}}},
     [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.AvatarCode, std::string(16, 'w')); }},
    {"ReadyByteOtherThanOne", {{208, {2}}}, [](const PlayerJoinedMessage& m) { EXPECT_FALSE(m.Ready); }},
    {"MasksLoseTheirHighBits",
     {{6, {0x44}}, {226, {0x30}}},
     [](const PlayerJoinedMessage& m) {
         // 0x44 and 0x30 lose their high bits and become 0x04 and 0x10.
         EXPECT_EQ(m.Header.SeatMask, 0x04);
         EXPECT_EQ(m.JoinerMask, 0x10);
     }},
    {"VoiceFieldsAsSentButUnsafe",
     {{210, Text("../../x")}, {218, Repeat(8, '9')}, {226, {'q'}}},
     [](const PlayerJoinedMessage& m) {
         // Voice strings come through as sent, dots and slashes included. IsFileNameSafe refuses
         // ../../x and accepts the digits.
         EXPECT_EQ(m.Player.VoiceSet, "../../x");
         EXPECT_FALSE(IsFileNameSafe(m.Player.VoiceSet));
         EXPECT_EQ(m.Player.VoiceCode, std::string(8, '9'));
         EXPECT_TRUE(IsFileNameSafe(m.Player.VoiceCode));
     }},
    {"SexAsSent", {{64, {2}}}, [](const PlayerJoinedMessage& m) { EXPECT_EQ(m.Player.Sex, 2); }},
};
DECODER_TABLE(PlayerJoinedMessage, CmdPlayerJoined, kPlayerJoinedRows);

// DecodePlayerInfo overwrites each field it decodes, blanking the ones the command leaves at zero.
// VoiceKind is left alone.
TEST(PlayerRecord, ANewPlayerReplacesEveryFieldButTheVoiceKind) {
    PlayerInfo info;
    info.Nickname = "old";
    info.Region = "old";
    info.Coins = 5;
    info.Wins = 3;
    info.VoiceKind = 3;
    info.VoiceSet = "27";
    // Only the nickname is set, so every other decoded field falls back to empty or zero.
    const Command cmd = Make(CmdPlayerJoined, {{16, Text("new")}});
    DecodePlayerInfo(info, cmd);
    EXPECT_EQ(info.Nickname, "new");
    EXPECT_EQ(info.Region, "");
    EXPECT_EQ(info.Coins, 0);
    EXPECT_EQ(info.Wins, 0);
    EXPECT_EQ(info.VoiceSet, "");
    EXPECT_EQ(info.VoiceKind, 3);
}

// ---- CmdPlayerLeft (21), CmdTableClosed (22), CmdPlayerReady (23) ------------------

const std::vector<Row<PlayerLeftMessage>> kPlayerLeftRows = {
    {"Account", {{16, Text("bob")}, {20, Text("x")}}, [](const PlayerLeftMessage& m) { EXPECT_EQ(m.Account, "bob"); }},
    {"SixteenWithoutZero",
     {{16, Repeat(16, 'b')}, {32, Text("x")}},
     [](const PlayerLeftMessage& m) { EXPECT_EQ(m.Account, std::string(16, 'b')); }},
    {"Empty", {{17, Text("bob")}}, [](const PlayerLeftMessage& m) { EXPECT_EQ(m.Account, ""); }},
};
// The account is read from byte 16 for at most 16 bytes and stops at the first zero. "bob" ends at
// byte 19, so the x at byte 20 is ignored.
DECODER_TABLE(PlayerLeftMessage, CmdPlayerLeft, kPlayerLeftRows);

// The text is read from byte 16 like a chat line: at most 200 bytes, with a lead byte at 215
// completed by byte 216.
const std::vector<Row<TableClosedMessage>> kTableClosedRows = {
    {"ThreeGbkCharacters",
     {{16, {0xC4, 0xE3, 0xC4, 0xE3, 0xC4, 0xE3, 0, 'x'}}},
     [](const TableClosedMessage& m) { EXPECT_EQ(m.Text, std::string(kNi) + kNi + kNi); }},
    {"TwoHundredBytesWithoutZero",
     {{16, Repeat(200, 'x')}, {216, Text("y")}},
     [](const TableClosedMessage& m) { EXPECT_EQ(m.Text, std::string(200, 'x')); }},
    {"LeadByteAt215TakesTheByteAt216",
     {{16, Repeat(199, 'x')}, {215, {0xC4, 0xE3}}},
     [](const TableClosedMessage& m) { EXPECT_EQ(m.Text, std::string(199, 'x') + kNi); }},
    {"Empty", {{17, Text("x")}}, [](const TableClosedMessage& m) { EXPECT_EQ(m.Text, ""); }},
};
DECODER_TABLE(TableClosedMessage, CmdTableClosed, kTableClosedRows);

// Ready is true only when byte 15 is 1, and the account at byte 16 is decoded either way.
const std::vector<Row<PlayerReadyMessage>> kPlayerReadyRows = {
    {"Ready",
     {{15, {1}}, {16, Text("carol")}},
     [](const PlayerReadyMessage& m) {
         EXPECT_TRUE(m.Ready);
         EXPECT_EQ(m.Account, "carol");
     }},
    {"ReadyByteOtherThanOne",
     {{15, {2}}, {16, Text("carol")}},
     [](const PlayerReadyMessage& m) {
         EXPECT_FALSE(m.Ready);
         EXPECT_EQ(m.Account, "carol");
     }},
    {"SixteenWithoutZero",
     {{15, {1}}, {16, Repeat(16, 'c')}, {32, Text("x")}},
     [](const PlayerReadyMessage& m) { EXPECT_EQ(m.Account, std::string(16, 'c')); }},
};
DECODER_TABLE(PlayerReadyMessage, CmdPlayerReady, kPlayerReadyRows);

// ---- CmdReconnectReply (29) --------------------------------------------------------

const std::vector<Row<ReconnectReplyMessage>> kReconnectReplyRows = {
    {"Accepted",
     {{15, {1}}, {260, {5, 9}}},
     [](const ReconnectReplyMessage& m) {
         // Only a 1 in byte 15 accepts. The header carries the echo tag from bytes 260 and 261.
         EXPECT_TRUE(m.Accepted);
         EXPECT_EQ(m.Header.EchoTag, (std::array<std::uint8_t, 2>{5, 9}));
     }},
    {"Refused", {{15, {0}}}, [](const ReconnectReplyMessage& m) { EXPECT_FALSE(m.Accepted); }},
    {"RefusedByTwo", {{15, {2}}}, [](const ReconnectReplyMessage& m) { EXPECT_FALSE(m.Accepted); }},
};
DECODER_TABLE(ReconnectReplyMessage, CmdReconnectReply, kReconnectReplyRows);

// ---- Every type: the dispatch and the header ---------------------------------------

TEST(ServerCommand, EveryTypeByteDecodesToItsMessageWithItsHeader) {
    // Variant index for each known type byte. Every other byte decodes to alternative 0, which
    // still carries a header.
    const std::map<int, std::size_t> taken = {{1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},
                                              {6, 6},   {9, 7},   {16, 8},  {18, 9},  {19, 10},
                                              {20, 11}, {21, 12}, {22, 13}, {23, 14}, {29, 15}};
    for (int type = 0; type < 256; ++type) {
        // Seat byte 0xE4 tests the header's masking (0x04) and its raw copy, and the echo tag sits
        // at byte 260.
        const Command cmd = Make(static_cast<std::uint8_t>(type), {{6, {0xE4}}, {260, {0xAB, 0xCD}}});
        const ServerMessage message = DecodeServerCommand(cmd);
        const auto it = taken.find(type);
        EXPECT_EQ(message.index(), it == taken.end() ? 0 : it->second) << "type " << type;
        // HeaderOf must work on every alternative, including the unknown one. Type keeps the byte
        // as sent.
        const MessageHeader& h = HeaderOf(message);
        EXPECT_EQ(h.Type, type);
        EXPECT_EQ(h.SeatMask, 0x04);
        EXPECT_EQ(h.RawSeatMask, 0xE4);
        EXPECT_EQ(h.EchoTag, (std::array<std::uint8_t, 2>{0xAB, 0xCD})) << "type " << type;
    }
}

// ---- Helpers for values that become indexes or file names --------------------------

TEST(AvatarIndex, EveryCodeGivesAPortraitOfItsSet) {
    struct Case {
        const char* code;
        int index;
    };
    // A first letter w picks portraits 10–19, and any other letter (W and x included), or none,
    // picks 0–9. A number from 1 to 10 picks portrait n − 1 of the set, and anything else (0, 11,
    // 99, 123, −1 or no number) picks the first.
    const Case cases[] = {
        {"m1", 0}, {"m10", 9},  {"w1", 10},  {"w10", 19}, {"m11", 0}, {"w12", 10}, {"W3", 2},
        {"x5", 4}, {"m0", 0},   {"w0", 10},  {"w", 10},   {"m", 0},   {"", 0},     {"w1x", 10},
        {"mx", 0}, {"m123", 0}, {"w01", 10}, {"w99", 10}, {"m-1", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AvatarIndex(c.code), c.index) << '"' << c.code << '"';
}

}  // namespace
}  // namespace qintar
