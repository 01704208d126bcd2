/*
 * Drives the own seat's actions on a GameState: playing the raised cards, the hint button, the
 * lead played on timeout, and passing. The fixture leaves the seat mid-turn (awaiting a play,
 * clock running, a 15-second turn, countdown 4, hint cursor 3). Helpers deal a hand, set the play
 * to beat and raise slots. Each test then calls one entry point and checks both the returned
 * OwnPlay and what it wrote back into the state.
 */
#include "play/own_play.h"
#include "hand_notation.h"
#include "protocol/client_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::Hand;
using testing::Keys;
using testing::Names;

class OwnPlayTest : public ::testing::Test {
protected:
    // Countdown 4 and cursor 3 differ from their reset values, so a finished turn shows up as
    // Countdown reloaded from TurnSeconds (15) and HintCursor back at 0.
    void SetUp() override {
        gs.Hand.AwaitingPlay = true;
        gs.Hand.PlayTurn = true;
        gs.Clocks.PlayClock = true;
        gs.Hand.TurnSeconds = 15;
        gs.Hand.Countdown = 4;
        gs.Hand.HintCursor = 3;
        gs.Seats[0].SeatMask = 0x02;
    }
    // Hand() replaces the whole seat, so the seat mask is saved and put back. RowTop is set to
    // 440.
    void Deal(const char* hand) {
        const std::uint8_t mask = gs.Seats[0].SeatMask;
        gs.Seats[0] = Hand(hand);
        gs.Seats[0].SeatMask = mask;
        gs.Seats[0].RowTop = 440;
    }
    // LastPlayCount always matches the number of keys copied. Kind 0 in the cases below stands for
    // a free lead.
    void ToBeat(int kind, const char* play) {
        const auto keys = Keys(play);
        gs.Hand.LastPlay = kind;
        gs.Hand.LastPlayCount = static_cast<std::int16_t>(keys.size());
        std::copy(keys.begin(), keys.end(), gs.Hand.LastPlayKeys.begin());
    }
    void Raise(std::initializer_list<int> slots) {
        for (const int s : slots) gs.Hand.OwnRaised[s] = true;
    }
    GameState gs;
};

TEST_F(OwnPlayTest, WhichGroupsArePlayed) {
    using O = OwnPlay::Outcome;
    struct Case {
        const char* hand;
        std::vector<int> raised;
        int kind;
        const char* play;
        O outcome;
    };
    // Slots index the dealt hand in notation order. A raised 6 beside a higher card gives Nothing,
    // with no notice. Mixed ranks without a 6 give Refused. When beating, count and rank must both
    // fit.
    const Case cases[] = {
        {"9 9 7", {}, 0, "", O::Nothing},                  // nothing raised
        {"9 7 6", {2}, 0, "", O::Nothing},                 // a 6 under a higher card: silent
        {"9 7 6", {1, 2}, 0, "", O::Nothing},              // also mixed with another rank
        {"9 9 7", {0, 2}, 0, "", O::Refused},              // mixed without a 6: the notice
        {"6 6 6", {0, 1, 2}, 0, "", O::Played},            // only 6s left
        {"sj 9 9 8", {0, 1, 2}, 0, "2 2 2 2", O::Played},  // free lead, whatever the old keys held
        {"9 9 9 9", {0, 1, 2}, 1, "8 8 8", O::Played},
        {"9 9 9 9", {0, 1}, 1, "8 8 8", O::Refused},     // count differs
        {"8 8 8 7", {0, 1, 2}, 1, "8 8 8", O::Refused},  // no rank above
        {"bj sj 9 9", {0, 2, 3}, 2, "sj 8 8", O::Played},
        {"bj sj 9 9", {1, 2, 3}, 2, "sj 8 8", O::Refused},  // 16 is not above 16
        {"bj 9 9", {0, 1, 2}, 1, "8 8 sj", O::Played},      // play to beat relayed out of hand order
        {"bj bj A", {0, 1}, 3, "bj 7", O::Refused},
    };
    for (const Case& c : cases) {
        // The loop reuses one fixture, so each case rebuilds the state and reruns SetUp before
        // dealing.
        gs = GameState{};
        SetUp();
        Deal(c.hand);
        ToBeat(c.kind, c.play);
        for (const int s : c.raised) gs.Hand.OwnRaised[s] = true;
        const int before = gs.Seats[0].CardCount;
        const OwnPlay p = PlayRaisedCards(gs, gs.View);
        EXPECT_EQ(p.Result, c.outcome) << c.hand;
        // A refusal or no-op must leave the hand, the waiting flag and the raised marks as they
        // were. With nothing raised, the check instead expects slot 0 to stay lowered.
        if (c.outcome != O::Played) {
            EXPECT_EQ(gs.Seats[0].CardCount, before) << c.hand;
            EXPECT_TRUE(gs.Hand.AwaitingPlay) << c.hand;
            EXPECT_EQ(gs.Hand.OwnRaised[c.raised.empty() ? 0 : c.raised[0]], !c.raised.empty()) << "cards stay raised";
        }
    }
}

TEST_F(OwnPlayTest, APlayMovesTheHandThePlayToBeatAndTheTurnOn) {
    Deal("A 9 9 9 7");
    // Distinct picture indices on the played slots let the test follow them into ShownCards.
    gs.Seats[0].Cards[1].ImageIndex = 11;
    gs.Seats[0].Cards[2].ImageIndex = 12;
    gs.Seats[0].Cards[3].ImageIndex = 13;
    ToBeat(1, "8 8 8");
    Raise({1, 2, 3});
    const OwnPlay p = PlayRaisedCards(gs, gs.View);
    ASSERT_EQ(p.Result, OwnPlay::Outcome::Played);
    EXPECT_EQ(p.Kind, PlayPlain);
    EXPECT_EQ(p.Count, 3);
    const Command cmd = BuildMyPlay(gs.Seats[0].SeatMask, p.Kind, std::span(p.Codes.data(), p.Count));
    // Only the command id, the seat mask, the card count and the card ids from byte 20 onward (in
    // play order) are checked here.
    EXPECT_EQ(cmd[3], CmdMyPlay);
    EXPECT_EQ(cmd[6], 0x02);
    EXPECT_EQ(cmd[15], 2);
    EXPECT_EQ(cmd[17], 3);
    EXPECT_EQ(cmd[18], 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cmd[20 + i], p.Cards[i].Code.CardId());

    // The played group becomes the play to beat, its keys being rank * 256 plus the suit bit.
    // ShownCards[0][kMaxCards] holds the shown count, and the row starts at PlayedRowLeft(3) =
    // 454. The turn flags clear, the cursor resets and the countdown reloads to 15.
    EXPECT_EQ(gs.Hand.LastPlay, 1);
    EXPECT_EQ(gs.Hand.LastPlayCount, 3);
    EXPECT_EQ(gs.Hand.LastPlayKeys[0], 9 * 256 + 8);
    EXPECT_EQ(gs.Hand.LastPlayKeys[2], 9 * 256 + 2);
    EXPECT_EQ(gs.Hand.ShownCards[0][0], 11);
    EXPECT_EQ(gs.Hand.ShownCards[0][2], 13);
    EXPECT_EQ(gs.Hand.ShownCards[0][kMaxCards], 3);
    EXPECT_EQ(gs.Seats[0].RowLeft, 454);
    EXPECT_FALSE(gs.Hand.AwaitingPlay);
    EXPECT_FALSE(gs.Hand.PlayTurn);
    EXPECT_FALSE(gs.Clocks.PlayClock);
    EXPECT_EQ(gs.Hand.HintCursor, 0);
    EXPECT_EQ(gs.Hand.Countdown, 15);

    // The remaining cards close up: the 7 moves from slot 4 to slot 1 and keeps picture index 4.
    ASSERT_EQ(gs.Seats[0].CardCount, 2);
    EXPECT_EQ(Names(std::vector{gs.Seats[0].Cards[0].Code, gs.Seats[0].Cards[1].Code}), "A 7");
    EXPECT_EQ(gs.Seats[0].Cards[1].ImageIndex, 4);
    EXPECT_FALSE(AnyRaised(gs.Seats[0], gs.Hand.OwnRaised));
    EXPECT_FALSE(p.HandEmptied);
    EXPECT_EQ(p.FinishBadge, 0);
    EXPECT_EQ(gs.Hand.OutCount, 0);

    // The turn is over: a second attempt does nothing.
    Raise({0});
    // AwaitingPlay is now false, so a raised card yields Nothing.
    EXPECT_EQ(PlayRaisedCards(gs, gs.View).Result, OwnPlay::Outcome::Nothing);
}

TEST_F(OwnPlayTest, LastCardsAndTheGuardsJoker) {
    // One marked small joker, played as the last card with one seat already out: the hand empties,
    // OutCount goes to 2, and the kind is PlaySmallJoker.
    gs.Seats[0].Cards[0].Code = CardCode::Make(16, 0, 40, 1);  // the guard's marked small joker
    gs.Seats[0].Cards[0].ImageIndex = 0;
    gs.Seats[0].CardCount = 1;
    gs.Hand.OutCount = 1;
    Raise({0});
    const OwnPlay p = PlayRaisedCards(gs, gs.View);
    ASSERT_EQ(p.Result, OwnPlay::Outcome::Played);
    EXPECT_TRUE(p.GuardReveal);
    EXPECT_TRUE(p.HandEmptied);
    EXPECT_EQ(gs.Hand.OutCount, 2);
    EXPECT_EQ(p.FinishBadge, 523);  // the second seat out
    EXPECT_EQ(gs.Seats[0].CardCount, 0);
    EXPECT_EQ(p.Codes[0].CardId(), 40);
    EXPECT_EQ(p.Kind, PlaySmallJoker);

    gs = GameState{};
    SetUp();
    // A marked big joker, with a second card still held, sets no guard reveal.
    gs.Seats[0].Cards[0].Code = CardCode::Make(17, 0, 41, 1);  // the emperor's: no reveal
    gs.Seats[0].CardCount = 2;
    gs.Seats[0].Cards[1].Code = CardCode::Make(9, 1, 2);
    Raise({0});
    EXPECT_FALSE(PlayRaisedCards(gs, gs.View).GuardReveal);
}

TEST_F(OwnPlayTest, HintButtonLowersFirstAndReportsAHopelessTurn) {
    Deal("Q Q 9 9 7");
    gs.Hand.HintCursor = 0;  // a turn opens with the cursor at 0
    // The raised slots 0 and 4 are lowered before the hint raises its own pick, the lowest lead
    // "7".
    Raise({0, 4});
    ASSERT_TRUE(OfferHint(gs));  // free lead
    EXPECT_EQ(testing::Describe(gs.Seats[0], RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)), "7");
    ToBeat(1, "8 8");
    gs.Hand.HintCursor = 0;
    ASSERT_TRUE(OfferHint(gs));
    EXPECT_EQ(testing::Describe(gs.Seats[0], RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)), "9 9");
    ToBeat(1, "A A");
    gs.Hand.HintCursor = 0;
    // A fresh search state against "A A", which nothing in the hand beats, returns false and
    // leaves every card lowered.
    gs.Hand.HintRestart = true;
    gs.Hand.HintFound = 0;
    EXPECT_FALSE(OfferHint(gs));
    EXPECT_FALSE(AnyRaised(gs.Seats[0], gs.Hand.OwnRaised));
}

TEST_F(OwnPlayTest, TimedOutLeadPlaysTheNextHint) {
    Deal("K 9 9 7 6");
    gs.Hand.HintCursor = 0;
    gs.Hand.MustLead = true;
    Raise({0});
    // The raised K is ignored: the timeout plays the next lead hint, the single 7, and the cursor
    // returns to 0.
    const OwnPlay p = LeadOnTimeout(gs, gs.View);
    ASSERT_EQ(p.Result, OwnPlay::Outcome::Played);
    EXPECT_EQ(testing::Names(std::vector{p.Cards[0].Code}), "7");
    EXPECT_EQ(gs.Seats[0].CardCount, 4);
    EXPECT_EQ(gs.Hand.HintCursor, 0);
}

TEST_F(OwnPlayTest, PassEndsTheTurnAndLowersTheCards) {
    Deal("A 9");
    Raise({1});
    // Passing ends the turn as a play would, reloading the countdown and lowering the raised
    // cards.
    PassTurn(gs);
    EXPECT_FALSE(gs.Hand.PlayTurn);
    EXPECT_FALSE(gs.Clocks.PlayClock);
    EXPECT_EQ(gs.Hand.Countdown, 15);
    EXPECT_FALSE(AnyRaised(gs.Seats[0], gs.Hand.OwnRaised));
}

}  // namespace
}  // namespace qintar
