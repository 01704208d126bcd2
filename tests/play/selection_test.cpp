#include "play/selection.h"
#include "hand_notation.h"

#include <gtest/gtest.h>

#include <vector>

namespace qintar {
namespace {

using testing::Hand;
using testing::Keys;
using testing::SortedSlots;

using Slots = std::vector<int>;

TEST(RaiseGroupByClick, GroupForThePlayOnTheTable) {
    struct Case {
        int kind;
        const char* play;
        const char* hand;  // slot i is the i-th card in hand order
        int press;
        Slots raised;
    };
    const Case cases[] = {
        {0, "", "Q 9 9 9 7", 2, {1, 2, 3}},       // free lead: every card of the rank
        {0, "9 9", "Q 9 9 9 7", 0, {0}},          // free lead ignores what the keys still hold
        {1, "8 8 8", "bj sj 9 9", 2, {1, 2, 3}},  // two 9s and the small joker
        {2, "sj 8 8", "bj 9 9 9", 1, {0, 1, 2}},  // first two 9s and the big joker
        {2, "sj 8 8", "bj 9 9 9", 3, {0, 2, 3}},  // the two 9s ending at the pressed one
        {1, "10", "Q 9", 1, {}},                  // a single card above the pressed rank
        {3, "bj 7", "A 9", 0, {}},                // a play with a big joker
        {9, "A", "bj 2", 0, {}},                  // other kind bytes
        {1, "8 8", "9 9 9 7", 2, {1, 2}},         // run ending at the pressed card
        {1, "8 8", "9 9 9 7", 0, {0, 1}},
        {1, "9 9", "Q Q 9 9", 2, {}},  // not above the rank to beat
        {1, "8 8", "9 9 9 7", 3, {}},  // 7 under 8
        {2, "sj", "bj Q 7", 0, {0}},   // small joker alone: the big joker
        {2, "sj", "bj Q 7", 1, {}},
        {1, "8 8 8", "bj bj 9", 2, {0, 1, 2}},  // filled with big jokers
        {1, "8 8", "bj sj 9", 1, {0, 1}},       // a pressed joker: small then big
        {1, "8 8", "bj 9", 0, {}},              // a pressed joker counts once: one card short
        {1, "8 8 8", "bj sj 9", 1, {}},         // the same with the small joker
        {1, "8 8 8", "bj sj 9", 2, {0, 1, 2}},
        {2, "sj 8 8", "bj sj 9", 2, {0, 1, 2}},  // 9 filled with the small joker, plus the big one
        {2, "sj sj 8", "bj 9", 1, {}},           // too few big jokers for the small ones
        {1, "", "9 9", 0, {}},                   // a play with no cards to compare
    };
    for (const Case& c : cases) {
        const SeatState hand = Hand(c.hand);
        const auto keys = Keys(c.play);
        EXPECT_EQ(SortedSlots(RaiseGroupByClick(hand, c.kind, keys, c.press)), c.raised)
            << "kind " << c.kind << " play '" << c.play << "' hand '" << c.hand << "' press " << c.press;
    }
}

TEST(RaiseGroupByClick, PressOutsideTheHandRaisesNothing) {
    const SeatState hand = Hand("9 9");
    const auto keys = Keys("8 8");
    EXPECT_TRUE(RaiseGroupByClick(hand, 1, keys, -1).Empty());
    EXPECT_TRUE(RaiseGroupByClick(hand, 1, keys, 2).Empty());
    EXPECT_TRUE(RaiseGroupByClick(hand, 1, keys, 37).Empty());
}

// Four 9s dealt into pictures 0 to 3, the 9 of picture 2 played: the pictures of the
// rank are no longer consecutive, and the group must still come from the hand.
TEST(RaiseGroupByClick, GroupComesFromHandSlotsNotPictureNumbers) {
    GameState gs;
    SeatState& hand = gs.Seats[0];
    hand = Hand("9 9 9 7");
    hand.Cards[2].ImageIndex = 3;  // slot 2 now shows picture 3
    hand.Cards[3].ImageIndex = 4;
    gs.Hand.LastPlay = 1;
    gs.Hand.LastPlayCount = 2;
    const auto keys = Keys("8 8");
    std::copy(keys.begin(), keys.end(), gs.Hand.LastPlayKeys.begin());

    const int slot = SlotOfPicture(hand, 3);
    ASSERT_EQ(slot, 2);
    EXPECT_EQ(PressOwnCard(gs, slot), PressResult::Raised);
    const SlotPick raised = RaisedPick(hand, gs.Hand.OwnRaised);
    ASSERT_EQ(raised.Size(), 2);
    EXPECT_EQ(hand.Cards[raised[0]].ImageIndex, 1);
    EXPECT_EQ(hand.Cards[raised[1]].ImageIndex, 3);
    for (int i = hand.CardCount; i < kMaxCards; ++i) EXPECT_FALSE(gs.Hand.OwnRaised[i]);
}

TEST(SlotOfPicture, OnlyPicturesOfTheHand) {
    SeatState hand = Hand("A K");
    hand.Cards[0].ImageIndex = 7;
    hand.Cards[1].ImageIndex = 2;
    hand.Cards[2].ImageIndex = 5;  // beyond CardCount
    EXPECT_EQ(SlotOfPicture(hand, 7), 0);
    EXPECT_EQ(SlotOfPicture(hand, 2), 1);
    EXPECT_EQ(SlotOfPicture(hand, 5), -1);
    EXPECT_EQ(SlotOfPicture(hand, -1), -1);
    EXPECT_EQ(SlotOfPicture(SeatState{}, 0), -1);
}

class PressTest : public ::testing::Test {
protected:
    void Deal(const char* hand) { gs.Seats[0] = Hand(hand); }
    Slots Raised() const { return SortedSlots(RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)); }
    GameState gs;
};

TEST_F(PressTest, SixUnderAHigherCardDoesNothing) {
    Deal("9 7 6 6");
    EXPECT_EQ(PressOwnCard(gs, 2), PressResult::Ignored);
    EXPECT_EQ(Raised(), Slots{});
    gs.Hand.OwnRaised[0] = true;
    EXPECT_EQ(PressOwnCard(gs, 3), PressResult::Ignored);  // no toggle either
    EXPECT_EQ(Raised(), Slots{0});
}

TEST_F(PressTest, OnlySixesLeftRiseLikeOtherCards) {
    Deal("6 6 6");
    EXPECT_EQ(PressOwnCard(gs, 1), PressResult::Raised);
    EXPECT_EQ(Raised(), (Slots{0, 1, 2}));
    EXPECT_EQ(PressOwnCard(gs, 1), PressResult::Lowered);
    EXPECT_EQ(Raised(), (Slots{0, 2}));
}

TEST_F(PressTest, WithACardRaisedAPressTogglesThatCardAlone) {
    Deal("A 9 9 9 7");
    gs.Hand.OwnRaised[0] = true;
    EXPECT_EQ(PressOwnCard(gs, 2), PressResult::Raised);
    EXPECT_EQ(Raised(), (Slots{0, 2}));
    EXPECT_EQ(PressOwnCard(gs, 0), PressResult::Lowered);
    EXPECT_EQ(Raised(), Slots{2});
}

TEST_F(PressTest, GroupPressThatFindsNothingStillSoundsLikeARaise) {
    Deal("Q 9");
    gs.Hand.LastPlay = 1;
    gs.Hand.LastPlayCount = 1;
    gs.Hand.LastPlayKeys[0] = Keys("10")[0];
    EXPECT_EQ(PressOwnCard(gs, 1), PressResult::Raised);
    EXPECT_EQ(Raised(), Slots{});
    EXPECT_EQ(PressOwnCard(gs, 5), PressResult::Ignored);  // beyond the hand
}

TEST_F(PressTest, CountOfThePlayIsBounded) {
    Deal("9 9");
    gs.Hand.LastPlay = 1;
    gs.Hand.LastPlayCount = -7;
    EXPECT_EQ(PressOwnCard(gs, 0), PressResult::Raised);
    EXPECT_EQ(Raised(), Slots{});
    gs.Hand.LastPlayCount = 1000;
    EXPECT_EQ(PressOwnCard(gs, 0), PressResult::Raised);
    EXPECT_EQ(Raised(), Slots{});
}

}  // namespace
}  // namespace qintar
