/*
 * Checks how four wire bytes become a card code and its fields, which codes count as cards, how
 * card reads stay inside the command body, and the hand operations that use them. Taking a deal,
 * sorting and removing all work on a seat's slots, each pairing a code with a picture index.
 * Sorting leaves pictures where they were, while removal moves them along with their cards.
 */
#include "protocol/card_wire.h"
#include "hand_notation.h"
#include "play/hand.h"
#include "support/hand_commands.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::Cards;
using testing::Deal;
using testing::Hand;
using testing::Names;

TEST(CardCode, FieldsOfWireCards) {
    struct Case {
        std::uint8_t b0, b1, b2, b3;
        std::uint32_t code;
        int rank, suit, suitIndex, key;
        bool marked;
    };
    // The bytes are little-endian: b0 holds the suit mask (plus 0x10 for the mark), b1 the rank
    // and b3 the card id. For the spade A that is 8 + 14·256 + 9·2^24 = 150998536. SuitIndex is
    // the bit position of the mask, so 8 gives 3.
    const Case cases[] = {
        {1, 6, 0, 0, 1537, 6, 1, 0, 6, false},              // diamond 6
        {8, 14, 0, 9, 150998536, 14, 8, 3, 62, false},      // spade A
        {4, 15, 0, 33, 553651972, 15, 4, 2, 47, false},     // heart 2
        {2, 10, 0, 5, 83888642, 10, 2, 1, 26, false},       // club 10
        {0, 16, 0, 64, 1073745920, 16, 0, 0, 16, false},    // small joker
        {16, 17, 0, 127, 2130710800u, 17, 0, 0, 17, true},  // the emperor's big joker
    };
    for (const Case& c : cases) {
        Command cmd{};
        cmd[20] = c.b0;
        cmd[21] = c.b1;
        cmd[22] = c.b2;
        cmd[23] = c.b3;
        const auto code = ReadCard(cmd, 20);
        ASSERT_TRUE(code) << c.code;
        EXPECT_EQ(code->value, c.code);
        EXPECT_EQ(code->CardRank(), c.rank);
        EXPECT_EQ(code->SuitMask(), c.suit);
        EXPECT_EQ(code->SuitIndex(), c.suitIndex);
        EXPECT_EQ(code->PictureKey(), c.key);
        EXPECT_EQ(code->IsMarkedJoker(), c.marked);
        // The rank sits above the suit, so the spade A gives 14·256 + 8 = 3592.
        EXPECT_EQ(code->PlayKey(), c.rank * 256 + c.suit);
    }
}

TEST(CardCode, CardsOutsideTheDeckAreRefused) {
    struct Case {
        std::uint32_t value;
        bool valid;
        const char* why;
    };
    // A card needs a rank from 6 to 17, a single suit bit for plain ranks (0 and 3 are refused),
    // no suit for jokers, and an id no higher than 127.
    const Case cases[] = {
        {CardCode::Make(6, 1, 0).value, true, "lowest card"},
        {CardCode::Make(15, 8, 127).value, true, "highest plain card, highest id"},
        {CardCode::Make(16, 0, 3, 1).value, true, "the guard's joker"},
        {CardCode::Make(5, 1, 0).value, false, "rank 5"},
        {CardCode::Make(18, 0, 0).value, false, "rank 18"},
        {CardCode::Make(0, 0, 0).value, false, "all zero"},
        {CardCode::Make(9, 0, 0).value, false, "plain card without a suit"},
        {CardCode::Make(9, 3, 0).value, false, "two suits"},
        {CardCode::Make(16, 4, 0).value, false, "joker with a suit"},
        {CardCode::Make(9, 4, 128).value, false, "card id 128"},
        {CardCode::Make(9, 4, 255).value, false, "card id 255"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidCard(CardCode{c.value}), c.valid) << c.why;
}

TEST(CardWire, ReadsOnlyInsideTheBody) {
    Command cmd{};
    WriteU32(cmd, 256, CardCode::Make(9, 4, 1).value);
    WriteU32(cmd, 4, CardCode::Make(9, 4, 1).value);
    EXPECT_TRUE(ReadCard(cmd, 256));   // last whole card of the body
    EXPECT_FALSE(ReadCard(cmd, 257));  // would run into the echo tag
    EXPECT_FALSE(ReadCard(cmd, 4));    // header
    EXPECT_FALSE(ReadCard(cmd, 270));
    // An offset close to the top of size_t is refused, not wrapped round to a small one.
    EXPECT_FALSE(ReadCard(cmd, static_cast<std::size_t>(-2)));

    std::array<CardCode, kMaxCards> out{};
    // The count must lie from 0 to kMaxCards (38 slots), and zero is a valid, empty read.
    EXPECT_FALSE(ReadCards(cmd, 20, -1, out));
    EXPECT_FALSE(ReadCards(cmd, 20, 39, out));
    EXPECT_TRUE(ReadCards(cmd, 20, 0, out));
}

TEST(CardWire, DealFillsTheOwnHandInDealtOrder) {
    const auto cards = Cards("9 bj 6 A A 2 sj 10 10 10 J Q K 7 7 8 8 9 9 6 6 2 2 A K K Q Q J J 10 7 8");
    ASSERT_EQ(cards.size(), 33u);
    SeatState seat;
    seat.CardCount = 5;  // left over; the deal replaces it
    ASSERT_TRUE(TakeDealtCards(Deal(cards, 33), seat));
    EXPECT_EQ(seat.CardCount, 33);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(seat.Cards[i].Code, cards[i]);
        EXPECT_EQ(seat.Cards[i].ImageIndex, i);
    }
}

TEST(CardWire, BadDealIsRefusedWhole) {
    const auto cards = Cards("9 9 9");
    SeatState seat = Hand("A");
    auto bad = Deal(cards, 3);
    // The second card starts four bytes after kDealCardsOffset, and its byte 1 is the rank.
    bad[kDealCardsOffset + 4 + 1] = 30;  // second card rank 30
    EXPECT_FALSE(TakeDealtCards(bad, seat));
    EXPECT_FALSE(TakeDealtCards(Deal(cards, 39), seat));   // more than the slots
    EXPECT_FALSE(TakeDealtCards(Deal(cards, 200), seat));  // would read past the body
    // None of the refused deals touched the seat, which still holds the single A.
    EXPECT_EQ(seat.CardCount, 1);
    EXPECT_EQ(seat.Cards[0].Code.CardRank(), 14);
}

TEST(HandOrder, RankThenSuitDescendingWithPicturesInPlace) {
    SeatState seat;
    const CardCode order[] = {CardCode::Make(10, 1, 0), CardCode::Make(16, 0, 1),   CardCode::Make(10, 8, 2),
                              CardCode::Make(6, 2, 3),  CardCode::Make(17, 0, 4),   CardCode::Make(10, 4, 5),
                              CardCode::Make(10, 2, 6), CardCode::Make(16, 0, 7, 1)};
    for (int i = 0; i < 8; ++i) {
        seat.Cards[i].Code = order[i];
        seat.Cards[i].ImageIndex = static_cast<std::int16_t>(30 - i);
    }
    // Expected order: the big joker, both small jokers (suit 0, one marked), the 10s by suit 8, 4,
    // 2, 1, then the 6.
    SortHand(seat, 8);
    const int wantRank[] = {17, 16, 16, 10, 10, 10, 10, 6};
    const int wantSuit[] = {0, 0, 0, 8, 4, 2, 1, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(seat.Cards[i].Code.CardRank(), wantRank[i]) << i;
        EXPECT_EQ(seat.Cards[i].Code.SuitMask(), wantSuit[i]) << i;
        EXPECT_EQ(seat.Cards[i].ImageIndex, 30 - i) << "pictures stay with their slots";
    }
}

TEST(HandOrder, ExchangeSortIsNotStable) {
    // 7 and 7' of the same suit, then 9: the first pass swaps slots 0 and 2.
    SeatState seat;
    seat.Cards[0].Code = CardCode::Make(7, 4, 1);
    seat.Cards[1].Code = CardCode::Make(7, 4, 2);
    seat.Cards[2].Code = CardCode::Make(9, 4, 3);
    // Slot 0 (7, id 1) swaps with slot 2 (9, id 3). The two equal 7s are then left as they are,
    // giving ids 3, 2, 1.
    SortHand(seat, 3);
    EXPECT_EQ(seat.Cards[0].Code.CardId(), 3);
    EXPECT_EQ(seat.Cards[1].Code.CardId(), 2);
    EXPECT_EQ(seat.Cards[2].Code.CardId(), 1);
}

TEST(HandOrder, CountOutsideTheSlotsIsBounded) {
    SeatState seat = Hand("9 A");
    // Neither count may break the sort, and either way the A (14) ends up before the 9.
    SortHand(seat, -3);
    SortHand(seat, 500);  // sorts all 38 slots, empty ones (rank 0) last
    EXPECT_EQ(seat.Cards[0].Code.CardRank(), 14);
    EXPECT_EQ(seat.Cards[1].Code.CardRank(), 9);
}

TEST(Hand, RemovingSlotsKeepsPicturesAndRaisedMarksTogether) {
    SeatState seat = Hand("A K Q J 10");
    RaisedSlots raised{};
    raised[1] = raised[3] = raised[4] = true;
    SlotPick played;
    played.Push(1);
    played.Push(3);
    // K and J leave and the rest close up, so the 10 moves to slot 2 with its picture 4 and its
    // raised mark. The marks left at 1 and 4 are cleared.
    RemoveSlots(seat, raised, played);
    EXPECT_EQ(seat.CardCount, 3);
    EXPECT_EQ(Names(std::vector{seat.Cards[0].Code, seat.Cards[1].Code, seat.Cards[2].Code}), "A Q 10");
    EXPECT_EQ(seat.Cards[2].ImageIndex, 4);
    EXPECT_FALSE(raised[1]);
    EXPECT_TRUE(raised[2]);
    EXPECT_FALSE(raised[4]);
}

}  // namespace
}  // namespace qintar
