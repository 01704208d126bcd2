// A hand through ProcessCommand on recording ports: the deal and its showing, the
// four decision phases with and without offers to the local seat, the play relay,
// the own play by presses and buttons, and the hand-over; the bytes the client
// queues are read off the socket.
#include "play/hand.h"
#include "session/hand_result.h"
#include "support/call_outcome.h"
#include "support/drawn_cards.h"
#include "support/hand_commands.h"
#include "support/link_fakes.h"
#include "support/result_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

namespace qintar {
namespace {

using testing::Cmd;
using testing::Deal;
using testing::DealtHand;
using testing::LinkFixture;
using testing::OutcomeOf;
using testing::Play;
using testing::Queued;

// Own seat 2 (mask 0x04): mask 0x08 is view 1, 0x10 view 2, 0x01 view 3, 0x02 view 4.
constexpr int kOwn = 0x04;
constexpr int kV1 = 0x08, kV2 = 0x10, kV3 = 0x01, kV4 = 0x02;

struct HandFixture : LinkFixture {
    HandFixture() {
        state.Login.LoggedIn = true;
        for (int v = 0; v < kViewSeats; ++v) state.Seats[v].Account = "p" + std::to_string(v);
    }
    void Send(Command c) { session.ProcessCommand(c); }
    // Every command the client queued since the last call.
    std::vector<Command> Sent() {
        std::vector<Command> out;
        while (link.SendWaiting() >= kCommandSize) {
            const std::size_t before = socket.sent.size();
            link.SendStep();
            if (socket.sent.size() > before) {
                Command c{};
                std::copy(socket.sent.back().begin(), socket.sent.back().end(), c.begin());
                out.push_back(c);
            }
        }
        return out;
    }
    std::vector<std::string> Calls() {
        auto c = services.calls;
        services.calls.clear();
        return c;
    }
    bool Has(const std::string& call) const {
        return std::find(services.calls.begin(), services.calls.end(), call) != services.calls.end();
    }
    // Deals and shows the whole hand.
    void DealAll() {
        Send(Deal(DealtHand()));
        for (int i = 0; i <= 33; ++i) session.DealAnimationStep();
        Sent();
        services.calls.clear();
    }
};

Command Expected(std::uint8_t type, std::initializer_list<std::pair<int, int>> bytes) {
    Command c = Cmd(type, bytes);
    c[kSeatMaskOffset] = kOwn;
    return c;
}

TEST(HandDeal, TakesTheHandShowsItCardByCardThenSortsAndReportsOnce) {
    HandFixture f;
    f.services.soundOn = true;
    f.state.Seats[0].CardCount = 5;    // left from before: the deal starts from none
    f.state.Hand.OwnRaised[3] = true;  // a raised mark of the last hand
    f.state.Login.KeepAliveOn = f.state.Clocks.ReadyClock = f.state.Clocks.PlayClock = true;
    f.Send(Deal(DealtHand()));

    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"Reset: NewGameReset", "Lobby: PostToHall 1127", "KeepAlive: KeepAliveOff",
                         "ExitDialog: CloseExitConfirmation", "ReadyMark *: HideReadyMarks",
                         "MainBuffer: PlayWave ../common/pk/sys010.wav", "MainBuffer: SetWaveVolume 3000",
                         "DealAnimation: StartDealAnimation 33", "MultiplierBanner: ShowMultiplierBanner 1"}));
    EXPECT_TRUE(f.state.Hand.GameInProgress && f.state.Table.AnNiuDone[BarReady]);
    EXPECT_FALSE(f.state.Login.KeepAliveOn || f.state.Clocks.ReadyClock || f.state.Clocks.PlayClock ||
                 f.state.Hand.OwnRaised[3]);
    EXPECT_EQ(f.state.Hand.EmperorSeat, -1);
    EXPECT_EQ(f.state.Seats[0].CardCount, 33);
    for (int v = 1; v < kViewSeats; ++v) {
        EXPECT_EQ(f.state.Hand.CardsLeft[v], 33);
        EXPECT_EQ(f.state.Seats[v].CardCount, 33);
        EXPECT_EQ(f.state.Seats[v].Cards[33].ImageIndex, 33);
    }

    // One card a step, in the order dealt, on the pictures 0 to 32.
    const std::vector<CardCode> dealt = DealtHand();
    for (int k = 0; k < 33; ++k) f.session.DealAnimationStep();
    EXPECT_TRUE(f.Sent().empty());
    for (int k = 0; k < 33; ++k) {
        EXPECT_EQ(f.services.calls[k], "OwnCards: ShowDealtCard " + std::to_string(k) + " " +
                                           testing::FaceText(dealt[k]) + "/" + std::to_string(k));
    }
    f.services.calls.clear();
    f.session.DealAnimationStep();
    const auto laidOut = f.Calls();
    // Hand order, each slot keeping its picture, and the hand is laid out so: the
    // faces the player sees are the cards the presses and plays act on.
    const SeatState& hand = f.state.Seats[0];
    for (int i = 0; i + 1 < 33; ++i) EXPECT_FALSE(HandOrderBefore(hand.Cards[i + 1].Code, hand.Cards[i].Code)) << i;
    for (int i = 0; i < 33; ++i) EXPECT_EQ(hand.Cards[i].ImageIndex, i);
    EXPECT_EQ(OutcomeOf(laidOut),
              OutcomeOf({"DealAnimation: StopDealAnimation", "OwnCards: LayoutOwnHand " + testing::CardsText(hand, 33),
                         Queued(CmdDealShown)}));
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Expected(CmdDealShown, {}));
}

TEST(HandDeal, ACountOtherThan33TakesNoCardButTheHandStillStarts) {
    HandFixture f;
    f.state.Seats[0].CardCount = 7;
    f.Send(Deal(DealtHand(), 32));
    EXPECT_FALSE(f.Has("Reset: NewGameReset"));
    EXPECT_FALSE(f.Has("DealAnimation: StartDealAnimation 33"));
    EXPECT_TRUE(f.state.Hand.GameInProgress);
    EXPECT_EQ(f.state.Seats[0].CardCount, 7);
    EXPECT_EQ(f.state.Seats[3].CardCount, 33);
    EXPECT_TRUE(f.Has("MultiplierBanner: ShowMultiplierBanner 1"));
}

// Cards that do not decode are left out and the player is told; the deal is
// still shown and answered, and the hand goes on with the cards that did.
TEST(HandDeal, CardsThatDoNotDecodeAreLeftOutAndTheHandGoesOn) {
    struct Case {
        const char* name;
        std::vector<int> bad;  // places in the deal of cards that do not decode
    };
    const std::vector<Case> cases = {
        {"one", {5}},
        {"three", {0, 16, 32}},
        {"all",
         [] {
             std::vector<int> all;
             for (int i = 0; i < 33; ++i) all.push_back(i);
             return all;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandFixture f;
        const auto cards = DealtHand();
        Command deal = Deal(cards);
        for (int i : c.bad) deal[16 + 4 * i + 1] = 40;  // rank 40
        f.Send(deal);
        const int kept = 33 - int(c.bad.size());
        EXPECT_EQ(f.state.Seats[0].CardCount, kept);
        EXPECT_TRUE(f.Has("DealAnimation: StartDealAnimation " + std::to_string(kept)));
        EXPECT_TRUE(f.Has("StatusLine *: AddStatusText 收到的牌中有" + std::to_string(c.bad.size()) + "张无法识别！"));
        for (int i = 0, slot = 0; i < 33; ++i) {
            if (std::find(c.bad.begin(), c.bad.end(), i) != c.bad.end()) continue;
            EXPECT_EQ(f.state.Seats[0].Cards[slot++].Code, cards[i]) << i;
        }

        // The showing ends with CmdDealShown.
        for (int k = 0; k <= kept; ++k) f.session.DealAnimationStep();
        EXPECT_TRUE(f.Has("DealAnimation: StopDealAnimation"));
        EXPECT_EQ(f.Sent(), (std::vector<Command>{Expected(CmdDealShown, {})}));

        // A turn left alone leads from the cards there are.
        f.Send(Play(kV2, kOwn, 1));
        for (int s = 0; s <= 15; ++s) f.session.PlayStep();
        const auto sent = f.Sent();
        ASSERT_EQ(sent.size(), kept > 0 ? 1u : 0u);
        if (kept > 0) {
            EXPECT_EQ(sent[0][kTypeOffset], CmdMyPlay);
        }
    }
}

TEST(HandEmperor, OffersPlaceTheButtonsAndTheCountdownAnswersWithTheDefault) {
    struct Case {
        int lone, throne, abdicate, pass;
        std::vector<std::string> buttons;
        int pending;
        Command answer;
    };
    const std::vector<Case> cases = {
        {1,
         1,
         1,
         1,
         {"DecisionButtons: ShowDecisionButton 0 0", "DecisionButtons: ShowDecisionButton 2 1",
          "DecisionButtons: ShowDecisionButton 1 2", "DecisionButtons: ShowDecisionButton 3 3"},
         1,
         Expected(CmdEmperorChoice, {{15, 1}})},
        {0, 0, 1, 0, {"DecisionButtons: ShowDecisionButton 1 1"}, 2, Expected(CmdEmperorChoice, {{13, 1}})},
        {1,
         0,
         0,
         1,
         {"DecisionButtons: ShowDecisionButton 2 0", "DecisionButtons: ShowDecisionButton 3 1"},
         1,
         Expected(CmdEmperorChoice, {{15, 1}})},
        {0, 0, 0, 0, {}, 2, Expected(CmdEmperorChoice, {{13, 1}})},
    };
    for (const Case& c : cases) {
        HandFixture f;
        f.Send(Cmd(CmdEmperor, {{8, 1}, {12, c.lone}, {13, c.throne}, {14, c.abdicate}, {15, c.pass}}));
        auto expected = c.buttons;
        expected.push_back("Clock: ShowDecisionClock");
        EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf(expected));
        EXPECT_EQ(f.state.Hand.PendingChoice, c.pending);
        EXPECT_TRUE(f.state.Hand.MyTurn && f.state.Clocks.DecisionClock);
        EXPECT_EQ(f.state.Hand.Countdown, 10);
        for (int s = 0; s < 10; ++s) f.session.DecisionStep();
        EXPECT_TRUE(f.Sent().empty());
        f.session.DecisionStep();
        const auto sent = f.Sent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], c.answer);
        EXPECT_FALSE(f.state.Clocks.DecisionClock);
    }
}

TEST(HandEmperor, EnthronementWaitsThenMarksTheEmperorUnlessTheHandEndedMeanwhile) {
    for (const bool leftDuringWait : {false, true}) {
        HandFixture f;
        f.services.soundOn = true;
        f.DealAll();
        if (leftDuringWait) f.services.onWait = [&](float) { f.session.ResetTable(); };
        f.Send(Cmd(CmdEmperor, {{8, 2}, {10, 1}, {11, kV4}}));
        const std::vector<std::string> wait = {"MainBuffer: PlayWave ../common/qintar/dengji.wav",
                                               "MainBuffer: SetWaveVolume 3000",
                                               "EventAnimation: SetPlayerVisible 1",
                                               "EventAnimation: PlayResAnimation 420 1",
                                               "Wait: WaitSeconds 3.0",
                                               "EventAnimation: SetPlayerVisible 0"};
        auto calls = f.Calls();
        ASSERT_GE(calls.size(), wait.size());
        EXPECT_TRUE(std::equal(wait.begin(), wait.end() - 1, calls.begin()));
        EXPECT_EQ(f.state.Hand.EmperorSeat, leftDuringWait ? -1 : 4);
        EXPECT_EQ(calls.back() == "Signs: ShowSign 0 401 4 0", !leftDuringWait);
    }
}

TEST(HandEmperor, DeclarationUnmarksTheOwnJokersAndHandOversMoveTheCard) {
    HandFixture f;
    f.DealAll();
    const SeatState& hand = f.state.Seats[0];
    std::vector<int> marked;
    for (int i = 0; i < 4; ++i)
        if (hand.Cards[i].Code.IsMarkedJoker()) marked.push_back(i);
    ASSERT_EQ(marked.size(), 2u);  // both marked jokers sort among the first four
    f.Send(Cmd(CmdEmperor, {{8, 2}, {10, 2}, {11, kOwn}}));
    // Each is drawn again as the plain joker it is now.
    std::vector<std::string> redrawn;
    for (int i : marked) {
        EXPECT_FALSE(hand.Cards[i].Code.IsMarkedJoker()) << i;
        redrawn.push_back("OwnCards: DrawOwnCard " + std::to_string(i) + " " + testing::SlotText(hand, i));
    }
    redrawn.push_back("Signs: ShowSign 0 400 0 0");
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf(redrawn));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(hand.Cards[i].Code.IsMarkedJoker()) << i;

    // The local player gives the emperor's card to view 3 ...
    HandFixture g;
    g.DealAll();
    int picture = -1;
    for (int i = 0; i < 33; ++i)
        if (g.state.Seats[0].Cards[i].Code == testing::EmperorCard(15)) picture = g.state.Seats[0].Cards[i].ImageIndex;
    ASSERT_EQ(picture, 0);  // sorting moved the code to slot 0, whose picture is 0
    g.Send(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kOwn}, {168, kV3}}));
    EXPECT_EQ(OutcomeOf(g.Calls()), OutcomeOf({"OwnCards: CloseUpOwnHand " + std::to_string(picture) + " | " +
                                                   testing::CardsText(g.state.Seats[0], 32),
                                               "Signs: ShowSign 0 401 3 0"}));
    EXPECT_EQ(g.state.Seats[0].CardCount, 32);
    for (int i = 0; i < 32; ++i) EXPECT_NE(g.state.Seats[0].Cards[i].Code, testing::EmperorCard(15));
    EXPECT_EQ(g.state.Seats[3].CardCount, 34);
    EXPECT_EQ(g.state.Hand.EmperorSeat, 3);
    // ... view 3 hands it back: it joins the hand in rank order, on a free picture,
    // and the hand is laid out in that order.
    g.Send(
        testing::Wire(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kV3}, {168, kOwn}})).Card(169, testing::EmperorCard(15)));
    EXPECT_EQ(OutcomeOf(g.Calls()), OutcomeOf({"OwnCards: LayoutOwnHand " + testing::CardsText(g.state.Seats[0], 33),
                                               "Signs: ShowSign 0 401 0 0"}));
    EXPECT_EQ(g.state.Seats[3].CardCount, 33);
    EXPECT_EQ(g.state.Seats[0].CardCount, 33);
    // Among the big jokers, ahead of everything else.
    const auto& cards = g.state.Seats[0].Cards;
    EXPECT_TRUE(cards[0].Code == testing::EmperorCard(15) || cards[1].Code == testing::EmperorCard(15));
    std::vector<int> pictures;
    for (int i = 0; i < 33; ++i) pictures.push_back(g.state.Seats[0].Cards[i].ImageIndex);
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(std::unique(pictures.begin(), pictures.end()), pictures.end());
}

// The emperor's card handed to the own seat sorts the hand again and lays it
// along the base line: nothing stays raised, whatever was raised before (the
// sort moves the cards, not their marks), so 出牌 at the own lead sends
// nothing; a press then raises the group that suits the lead, and 出牌 sends
// exactly that group.
TEST(HandEmperor, TheEmperorsCardHandedToTheOwnSeatLowersEveryCardAndThePlaySendsOnlyWhatIsRaisedAfter) {
    HandFixture f;
    f.DealAll();
    f.Send(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kOwn}, {168, kV3}}));  // view 3 holds the emperor's card
    const SeatState& hand = f.state.Seats[0];
    auto slotsOfRank = [&](int rank) {
        std::vector<int> found;
        for (int i = 0; i < hand.CardCount; ++i)
            if (hand.Cards[i].Code.CardRank() == rank) found.push_back(i);
        return found;
    };
    // A press on a king raises the three kings; two more presses lower two of them.
    const std::vector<int> kings = slotsOfRank(13);
    ASSERT_EQ(kings.size(), 3u);
    f.session.PressOwnCard(hand.Cards[kings[0]].ImageIndex, false);
    f.session.PressOwnCard(hand.Cards[kings[1]].ImageIndex, false);
    f.session.PressOwnCard(hand.Cards[kings[2]].ImageIndex, false);
    ASSERT_EQ(RaisedPick(hand, f.state.Hand.OwnRaised), [&] {
        SlotPick one;
        one.Push(kings[0]);
        return one;
    }());

    f.Calls();
    f.Send(
        testing::Wire(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kV3}, {168, kOwn}})).Card(169, testing::EmperorCard(15)));
    EXPECT_FALSE(AnyRaised(hand, f.state.Hand.OwnRaised));
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"OwnCards: LayoutOwnHand " + testing::CardsText(hand, 33), "Signs: ShowSign 0 401 0 0"}));

    // The own lead: 出牌 sends nothing and shows no notice.
    f.Send(Play(kV2, kOwn, 1));
    f.Sent();
    f.session.ClickPlayButton(0);
    EXPECT_TRUE(f.Sent().empty());
    EXPECT_FALSE(f.services.refusedShown);
    EXPECT_TRUE(f.state.Hand.AwaitingPlay);

    // A press on a 9 raises the four 9s, and 出牌 sends exactly them.
    const std::vector<int> nines = slotsOfRank(9);
    ASSERT_EQ(nines.size(), 4u);
    f.Calls();
    f.session.PressOwnCard(hand.Cards[nines[2]].ImageIndex, false);
    SeatState raised;
    for (int k = 0; k < 4; ++k) raised.Cards[k] = hand.Cards[nines[k]];
    EXPECT_EQ(f.Calls(), std::vector<std::string>{"OwnCards: PlaceOwnCards raised " + testing::CardsText(raised, 4)});
    Command expected = Expected(CmdMyPlay, {{15, 2}, {17, 4}, {18, 1}});
    for (int k = 0; k < 4; ++k) expected[20 + k] = raised.Cards[k].Code.CardId();
    f.session.ClickPlayButton(0);
    EXPECT_EQ(f.Sent(), std::vector<Command>{expected});
}

TEST(HandPhases, GuardRebelAndKickOffersAndResults) {
    HandFixture f;
    f.services.soundOn = true;
    f.DealAll();
    f.Send(Cmd(CmdEmperor, {{8, 2}, {10, 1}, {11, kV2}}));
    f.Calls();

    // Guard: an offer, then an open guard at the emperor's own seat.
    f.Send(Cmd(CmdGuard, {{12, 1}}));
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"DecisionButtons: ShowDecisionButton 4 0",
                                               "DecisionButtons: ShowDecisionButton 5 1", "Clock: ShowDecisionClock"}));
    EXPECT_EQ(f.state.Hand.PendingChoice, 3);
    f.session.ClickDecision(5);
    EXPECT_EQ(f.Sent(), (std::vector<Command>{Expected(CmdGuardChoice, {{11, 2}})}));
    EXPECT_FALSE(f.state.Clocks.DecisionClock);
    EXPECT_EQ(f.state.Hand.Countdown, f.state.Hand.TurnSeconds);
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"MainBuffer: PlayWave ../common/pk/sys080.wav", "MainBuffer: SetWaveVolume 3000",
                         "DecisionButtons: HideDecisionButtons 4-5", Queued(CmdGuardChoice), "Clock: HideCountdown"}));
    f.Send(Cmd(CmdGuard, {{12, 2}, {11, 2}, {13, kV2}}));
    EXPECT_EQ(f.state.Hand.Multiplier, 2);
    EXPECT_EQ(f.state.Hand.GuardSeat, 2);
    auto calls = f.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "MainBuffer: PlayWave ../common/qintar/liangjian.wav");
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"MultiplierBanner: ShowMultiplierBanner 2", "Signs: ShowSign 1 402 2 1"}));

    // Rebels: the waiting banner, then a revolt whose guard sits at view 1, and two flags.
    f.Send(Cmd(CmdRebel, {{12, 3}}));
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"WaitingBanner: HideWaitingBanner", "WaitingBanner: ShowWaitingBanner 410"}));
    f.Send(Cmd(CmdRebel, {{12, 2}, {8, 1}, {10, kV1}, {168, 0}, {169, kOwn}, {171, 0x20}}));
    calls = f.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "EventAnimation: PlayResAnimation 426 2") != calls.end());
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (std::vector<std::string>{"MultiplierBanner: ShowMultiplierBanner 4", "Signs: ShowSign 1 402 1 0",
                                        "Signs: ShowSign 3 403 0 0", "Signs: ShowSign 5 403 3 0"}));

    // Kick: the offer times out with 过; the result's boots stand after the emblems.
    f.Send(Cmd(CmdKick, {{12, 1}}));
    EXPECT_EQ(f.state.Hand.PendingChoice, 5);
    for (int s = 0; s <= 10; ++s) f.session.DecisionStep();
    EXPECT_EQ(f.Sent(), (std::vector<Command>{Expected(CmdKickChoice, {{11, 2}})}));
    f.Calls();
    f.Send(Cmd(CmdKick, {{12, 2}, {11, 1}, {168, kV2}, {169, kV1}, {170, kV4}}));
    EXPECT_EQ(f.state.Hand.Multiplier, 8);
    calls = f.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (std::vector<std::string>{"MultiplierBanner: ShowMultiplierBanner 8", "Signs: ShowSign 6 404 2 1",
                                        "Signs: ShowSign 7 404 1 1", "Signs: ShowSign 8 404 4 0"}));

    // A secret guard in the next hand: the mask animation, nothing doubled.
    f.DealAll();
    f.state.Hand.Multiplier = 1;  // the table's reset is a recorded call here
    f.Send(Cmd(CmdGuard, {{12, 2}, {11, 1}}));
    EXPECT_FALSE(f.state.Hand.NoSecretGuard);
    EXPECT_EQ(f.state.Hand.Multiplier, 1);
    EXPECT_TRUE(f.Has("EventAnimation: PlayResAnimation 424 1"));
}

TEST(HandPlayRelay, TurnsBubblesAndOtherSeatsPlays) {
    HandFixture f;
    f.DealAll();
    // The first play: view 2 passes (no bubble), the local player leads.
    f.Send(Play(kV2, kOwn, 1));
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"WaitingBanner: HideWaitingBanner", "Speech: HideSpeech", "PlayButtons: ShowPlayButtons lead",
                         "Clock: PlaceTurnClock 0", "Clock: ShowTurnClock 0 15"}));
    EXPECT_TRUE(f.state.Hand.MyTurn && f.state.Hand.PlayTurn && f.state.Hand.AwaitingPlay && f.state.Hand.MustLead &&
                f.state.Clocks.PlayClock);

    // View 2 plays three cards later in the hand: pictures 33, 32, 31 of its row.
    const std::vector<CardCode> three = {CardCode::Make(9, 8, 90), CardCode::Make(9, 4, 91), CardCode::Make(9, 1, 92)};
    f.Send(Play(kV2, kV3, 2, three));
    ASSERT_EQ(f.services.seatPlays.size(), 1u);
    const SeatPlay& p = f.services.seatPlays[0];
    EXPECT_TRUE(p.Drawn);
    EXPECT_EQ(p.Cards[0].Picture, 33);
    EXPECT_EQ(p.Cards[2].Picture, 31);
    EXPECT_EQ(f.state.Seats[2].CardCount, 30);
    EXPECT_EQ(f.state.Hand.LastPlay, 1);
    EXPECT_EQ(f.state.Hand.LastPlayKeys[0], 9 * 256 + 8);
    EXPECT_FALSE(f.state.Hand.MyTurn);
    f.Calls();

    // View 3 passes: its bubble; the local player is next and may pass.
    f.Send(Play(kV3, kOwn, 2));
    EXPECT_TRUE(f.Has("Speech: ShowSpeech 3 238"));
    EXPECT_TRUE(f.Has("PlayButtons: ShowPlayButtons"));
    EXPECT_FALSE(f.state.Hand.MustLead);

    // A big joker from view 4 with the local player next ends the turn at once.
    f.Send(Play(kV4, kOwn, 2, {CardCode::Make(kBigJoker, 0, 99)}));
    EXPECT_TRUE(f.state.Hand.AutoPass);
    EXPECT_FALSE(f.state.Hand.BigJokerPlayed);
    EXPECT_EQ(f.state.Hand.Countdown, 0);
    EXPECT_TRUE(f.Has("Clock: ShowTurnClock 0 0"));

    // Trick state 10: every face-up card goes, no buttons, no play by click.
    f.Calls();
    f.Send(Play(kV4, kOwn, 10));
    EXPECT_TRUE(f.Has("SeatCards: HideSeatCards 2 33 32 31"));
    EXPECT_FALSE(f.Has("PlayButtons: ShowPlayButtons"));
    EXPECT_TRUE(f.state.Hand.AwaitingPlay && f.state.Hand.MyTurn);
    EXPECT_FALSE(f.state.Hand.PlayTurn);
}

// Another seat's play with cards that do not decode: the others are drawn, the
// seat's counts move by the whole play, and the player is told.
TEST(HandPlayRelay, APlayDrawsTheCardsThatDecodeAndCountsThemAll) {
    struct Case {
        const char* name;
        std::vector<bool> decodes;
        int drawn;
    };
    const std::vector<Case> cases = {
        {"first of three", {false, true, true}, 2},
        {"last of three", {true, true, false}, 2},
        {"both of two", {false, false}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandFixture f;
        f.DealAll();
        f.state.Players[2].Nickname = "老包";
        Command play = Play(kV2, kV3, 2, std::vector<CardCode>(c.decodes.size(), CardCode::Make(9, 8, 90)));
        for (std::size_t k = 0; k < c.decodes.size(); ++k) {
            play = testing::Wire(play).Card(20 + 4 * k, CardCode::Make(9, 1 << k, 90 + int(k)));
            if (!c.decodes[k]) play[20 + 4 * k + 1] = 3;  // rank 3
        }
        f.Send(play);
        const int n = int(c.decodes.size());
        ASSERT_EQ(f.services.seatPlays.size(), 1u);
        const SeatPlay& p = f.services.seatPlays[0];
        EXPECT_EQ(p.Drawn, c.drawn > 0);
        EXPECT_EQ(p.Count, c.drawn);
        for (int k = 0; k < c.drawn; ++k) EXPECT_EQ(p.Cards[k].Picture, 33 - k);
        EXPECT_EQ(f.state.Seats[2].CardCount, 33 - n);
        EXPECT_EQ(f.state.Hand.ShownCards[2][kMaxCards], c.drawn);
        EXPECT_EQ(f.state.Hand.LastPlayCount, n);
        EXPECT_TRUE(f.Has("StatusLine *: AddStatusText 老包出的牌中有" + std::to_string(n - c.drawn) + "张无法识别！"));

        // The seat's next play takes the pictures below the whole of this one.
        f.Send(Play(kV2, kV3, 2, {CardCode::Make(10, 8, 95)}));
        ASSERT_EQ(f.services.seatPlays.size(), 2u);
        EXPECT_EQ(f.services.seatPlays[1].Cards[0].Picture, 33 - n);
    }
}

// A result that plays its animation shows the rest after the wait. No command is
// handled during that wait (it began inside the handling of one), but the
// lobby's order to connect again is: that fresh login ends the hand, whose
// result then takes no effect after the wait (no emblem, no doubled stake, no
// mark, no finish, no turn clock), though a game is still on until the new
// connection's table says otherwise. A link lost meanwhile keeps the hand, and
// the result lands on it.
TEST(HandWaits, AResultShownAfterItsWaitLandsOnlyOnItsOwnHand) {
    struct Case {
        const char* name;
        std::vector<Command> before;  // the hand up to the result
        Command result;
        std::vector<std::string> rest;  // what the result shows after its wait
        int multiplier;                 // the stake then
    };
    const Command enthroned = Cmd(CmdEmperor, {{8, 2}, {10, 1}, {11, kV2}});
    const std::vector<Case> cases = {
        {"the enthronement", {}, enthroned, {"Signs: ShowSign 0 401 2 0"}, 1},
        {"an open guard",
         {enthroned},
         Cmd(CmdGuard, {{12, 2}, {11, 2}, {13, kV1}}),
         {"MultiplierBanner: ShowMultiplierBanner 2", "Signs: ShowSign 1 402 1 0"},
         2},
        {"a revolt",
         {enthroned},
         Cmd(CmdRebel, {{12, 2}, {8, 1}, {10, kV1}, {168, 0}, {169, kOwn}}),
         {"MultiplierBanner: ShowMultiplierBanner 2", "Signs: ShowSign 1 402 1 0", "Signs: ShowSign 3 403 0 0"},
         2},
        {"a kick",
         {enthroned},
         Cmd(CmdKick, {{12, 2}, {11, 1}, {168, kV4}}),
         {"MultiplierBanner: ShowMultiplierBanner 2", "Signs: ShowSign 6 404 4 0"},
         2},
        {"another seat's guard card",
         {Cmd(CmdEmperor, {{8, 2}, {10, 1}, {11, kV3}}), Cmd(CmdGuard, {{12, 2}, {11, 1}})},
         Play(kV3, kV4, 2, {testing::GuardCard(70)}, 2),
         {"Speech, SeatFinish: FinishSeatPlay 3", "Clock: ShowTurnClock 4 15"},
         1},
    };
    enum class During { Nothing, LinkLost, FreshLogin };
    for (const Case& c : cases) {
        for (const During during : {During::Nothing, During::LinkLost, During::FreshLogin}) {
            SCOPED_TRACE(std::string(c.name) + (during == During::FreshLogin ? ", a fresh login"
                                                : during == During::LinkLost ? ", the link lost"
                                                                             : ""));
            HandFixture f;
            f.DealAll();
            for (const Command& cmd : c.before) f.Send(cmd);
            f.services.onWait = [&](float) {
                if (during == During::LinkLost) f.session.LinkDown();
                if (during == During::FreshLogin) f.session.FreshLogin();
                f.services.calls.push_back("(wait ends)");
            };
            f.Calls();
            f.Send(c.result);
            const auto calls = f.Calls();
            const auto end = std::find(calls.begin(), calls.end(), "(wait ends)");
            ASSERT_NE(end, calls.end());
            std::vector<std::string> rest = {"EventAnimation: SetPlayerVisible 0"};
            if (during != During::FreshLogin) rest.insert(rest.end(), c.rest.begin(), c.rest.end());
            EXPECT_EQ(std::vector<std::string>(end + 1, calls.end()), rest);
            EXPECT_EQ(f.state.Hand.Multiplier, during == During::FreshLogin ? 1 : c.multiplier);
            EXPECT_TRUE(f.state.Hand.GameInProgress);
        }
    }
}

TEST(HandPlayRelay, TheGuardsCardFromAnotherSeatShowsTheEmblemWhileTheGuardIsSecret) {
    HandFixture f;
    f.services.soundOn = true;
    f.DealAll();
    f.Send(Cmd(CmdEmperor, {{8, 2}, {10, 1}, {11, kV3}}));
    f.Send(Cmd(CmdGuard, {{12, 2}, {11, 1}}));
    f.Calls();
    f.Send(Play(kV3, kV4, 2, {testing::GuardCard(70)}, 2));
    const SeatPlay& p = f.services.seatPlays.back();
    EXPECT_TRUE(p.GuardCard && p.GuardEmblem);
    EXPECT_EQ(p.EmblemPlace, 1);  // the emperor guards himself
    const auto calls = f.Calls();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "EventAnimation: PlayResAnimation 423 1") != calls.end());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Clock: ShowTurnClock 4 15");
}

// Another seat's guard card as its last card: its speech, count and badge come
// after the card's animation and wait. The local player, next, may play during
// that wait; going out second, the player gets the second badge, the seat that
// went out first the first.
TEST(HandPlayRelay, TheGuardCardsSeatFinishesAfterTheWaitInTheOrderTheSeatsWentOut) {
    HandFixture f;
    f.DealAll();
    f.state.Seats[3].CardCount = 1;
    SeatState& hand = f.state.Seats[0];
    hand.CardCount = 1;
    hand.Cards[0].Code = CardCode::Make(kBigJoker, 0, 99);
    f.state.Hand.OwnRaised[0] = true;
    f.services.onWait = [&](float) {
        f.session.ClickPlayButton(0);
        f.services.calls.push_back("(wait ends)");
    };
    f.Calls();
    f.Send(Play(kV3, kOwn, 2, {testing::GuardCard(70)}));
    const auto calls = f.Calls();
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
    ASSERT_NE(at("OwnFinishBadge: ShowOwnFinishBadge 523"), calls.end());
    ASSERT_NE(at("Speech, SeatFinish: FinishSeatPlay 3"), calls.end());
    EXPECT_LT(at("EventAnimation: PlayResAnimation 423 1"), at("OwnFinishBadge: ShowOwnFinishBadge 523"));
    EXPECT_LT(at("(wait ends)"), at("Speech, SeatFinish: FinishSeatPlay 3"));
    EXPECT_EQ(f.services.seatPlays.back().FinishBadge, 522);
    EXPECT_EQ(f.Sent().size(), 1u);  // the own play
}

TEST(HandOwnPlay, PressesRaiseAGroupButtonsPlayHintAndPass) {
    HandFixture f;
    f.services.soundOn = true;
    f.DealAll();
    f.Send(Play(kV2, kOwn, 1));
    const SeatState& hand = f.state.Seats[0];
    auto pictureOfRank = [&](int rank) {
        for (int i = 0; i < hand.CardCount; ++i)
            if (hand.Cards[i].Code.CardRank() == rank) return int(hand.Cards[i].ImageIndex);
        return -1;
    };
    // A press on a 9 raises every 9 (free lead); a press on a 6 while higher cards remain does nothing.
    f.Calls();
    f.session.PressOwnCard(pictureOfRank(6), false);
    EXPECT_TRUE(f.Calls().empty());
    f.session.PressOwnCard(pictureOfRank(9), false);
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"OwnCards: PlaceOwnCards raised 9S/21 9C/22 9D/23 9D/24",
                         "MainBuffer: PlayWave ../common/pk/sys020.wav", "MainBuffer: SetWaveVolume 3000"}));
    const SlotPick raised = RaisedPick(hand, f.state.Hand.OwnRaised);
    ASSERT_EQ(raised.Size(), 4);
    std::vector<std::uint8_t> ids;
    for (int i = 0; i < raised.Size(); ++i) ids.push_back(hand.Cards[raised[i]].Code.CardId());

    // 出牌 plays them: the command carries the ids in hand order.
    f.session.ClickPlayButton(0);
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    Command expected = Expected(CmdMyPlay, {{15, 2}, {17, 4}, {18, 1}});
    for (std::size_t i = 0; i < ids.size(); ++i) expected[20 + i] = ids[i];
    EXPECT_EQ(sent[0], expected);
    EXPECT_EQ(hand.CardCount, 29);
    EXPECT_FALSE(f.state.Hand.AwaitingPlay);
    // Not the local turn any more: nothing is sent, played cards never rise again.
    f.Calls();
    f.session.ClickPlayButton(0);
    f.session.ClickPlayButton(2);
    f.session.PressOwnCard(f.state.Hand.ShownCards[0][0], false);
    f.session.PressOwnCard(f.state.Hand.ShownCards[0][0], true);
    EXPECT_TRUE(f.Sent().empty());
    EXPECT_FALSE(AnyRaised(hand, f.state.Hand.OwnRaised));

    // Next turn: view 3 played two 10s; a single raised card is refused with the notice.
    f.Send(Play(kV3, kOwn, 2, {CardCode::Make(10, 8, 80), CardCode::Make(10, 4, 81)}));
    f.session.PressOwnCard(pictureOfRank(14), false);  // two aces rise
    f.session.PressOwnCard(pictureOfRank(14), false);  // the first goes down again
    f.Calls();
    f.session.PressTable(2);  // a right press on the table plays the raised card
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"ChatHistory, PhraseWindow: HideChatWindows", "RefusedPlay: ShowRefusedPlay",
                         "ScoreWindow, HeroWindow: HideResultWindows"}));
    EXPECT_TRUE(f.Sent().empty());
    // 提示 hides the notice, lowers everything and raises a beating group.
    f.session.ClickPlayButton(1);
    EXPECT_TRUE(f.Has("RefusedPlay: HideRefusedPlay"));
    const SlotPick hint = RaisedPick(hand, f.state.Hand.OwnRaised);
    ASSERT_EQ(hint.Size(), 2);
    EXPECT_GT(hand.Cards[hint[1]].Code.CardRank(), 10);
    // ... and the hand is drawn so: the group raised, the ace down.
    SeatState hinted;
    for (int k = 0; k < 2; ++k) hinted.Cards[k] = hand.Cards[hint[k]];
    EXPECT_TRUE(f.Has("OwnCards: PlaceOwnCards raised " + testing::CardsText(hinted, 2)));
    // 过 passes and takes the buttons away, so no second answer can be clicked.
    f.Calls();
    f.session.ClickPlayButton(2);
    EXPECT_EQ(f.Sent(), (std::vector<Command>{Expected(CmdMyPlay, {{15, 1}})}));
    EXPECT_FALSE(AnyRaised(hand, f.state.Hand.OwnRaised));
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"Clock: HideCountdown", "MainBuffer: PlayWave ../common/pk/sys080.wav",
                         "MainBuffer: SetWaveVolume 3000", Queued(CmdMyPlay), "Clock: HideCountdown",
                         "PlayButtons: HidePlayButtons 0-2", "OwnCards: PlaceOwnCards raised none",
                         "PlayButtons: ResetPlayButtonPictures"}));
    EXPECT_FALSE(f.state.Clocks.PlayClock);
}

// 过 answers the turn without closing it: until the countdown or the next turn the
// buttons' handler still takes a click the window hands on (the hidden, disabled
// buttons hand on none), as the other two buttons do.
TEST(HandOwnPlay, PassLeavesTheTurnOpenToTheButtons) {
    HandFixture f;
    f.DealAll();
    f.Send(Play(kV3, kOwn, 2, {CardCode::Make(3, 8, 80)}));
    f.session.ClickPlayButton(2);
    f.state.Hand.OwnRaised[0] = true;  // the highest card of the hand beats the 3
    const std::uint8_t id = f.state.Seats[0].Cards[0].Code.CardId();
    f.session.ClickPlayButton(0);
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Expected(CmdMyPlay, {{15, 1}}));
    EXPECT_EQ(sent[1][15], 2);
    EXPECT_EQ(sent[1][20], id);
}

// The own last card: its finish badge shows after the guard card's animation and
// wait, with the place the hand emptied in. The server's commands go on during
// that wait (the play came from a click), so another seat may go out meanwhile;
// it comes after. A link lost meanwhile keeps the hand, and the badge; a table
// left or a new hand dealt meanwhile ends the play at the wait: neither the
// badge nor the play's sound comes after it.
TEST(HandOwnPlay, TheOwnFinishBadgeFollowsTheGuardCardsWait) {
    enum class During { Nothing, SeatGoesOut, LinkLost, TableLeft, NewHand };
    struct Case {
        const char* name;
        During during;
        bool badge;
    };
    const std::vector<Case> cases = {
        {"nothing else", During::Nothing, true},         {"another seat goes out", During::SeatGoesOut, true},
        {"the link is lost", During::LinkLost, true},    {"the table is left", During::TableLeft, false},
        {"a new hand is dealt", During::NewHand, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandFixture f;
        f.services.soundOn = true;
        f.DealAll();
        f.Send(Play(kV2, kOwn, 1));
        SeatState& hand = f.state.Seats[0];
        hand.CardCount = 1;
        hand.Cards[0].Code = testing::GuardCard(70);
        f.state.Hand.OwnRaised[0] = true;
        f.state.Seats[1].CardCount = 1;
        f.services.onWait = [&](float) {
            switch (c.during) {
            case During::SeatGoesOut:
                // The server's echo of the own play, then view 1's last card.
                f.Send(Play(kOwn, kV1, 2, {testing::GuardCard(70)}));
                f.Send(Play(kV1, kV2, 2, {CardCode::Make(12, 2, 60)}));
                break;
            case During::LinkLost: f.session.LinkDown(); break;
            case During::TableLeft: f.state.Hand.GameInProgress = false; break;
            case During::NewHand: f.Send(Deal(DealtHand())); break;
            case During::Nothing: break;
            }
            f.services.calls.push_back("(wait ends)");
        };
        f.Calls();
        f.session.ClickPlayButton(0);
        const auto calls = f.Calls();
        const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
        ASSERT_NE(at("EventAnimation: PlayResAnimation 423 1"), calls.end());
        // The guard card face up, the hand empty.
        EXPECT_LT(at("OwnCards: DrawOwnPlay SJ*/0 | none"), at("EventAnimation: PlayResAnimation 423 1"));
        ASSERT_NE(at("(wait ends)"), calls.end());
        if (c.badge) {
            ASSERT_NE(at("OwnFinishBadge: ShowOwnFinishBadge 522"), calls.end());
            EXPECT_LT(at("(wait ends)"), at("OwnFinishBadge: ShowOwnFinishBadge 522"));
            EXPECT_EQ(calls.back(), "MainBuffer: SetWaveVolume 3000");  // the play's sound last
        } else {
            // Only the animation's place is hidden after the wait.
            EXPECT_EQ(std::vector<std::string>(at("(wait ends)") + 1, calls.end()),
                      std::vector<std::string>{"EventAnimation: SetPlayerVisible 0"});
        }
        if (c.during == During::SeatGoesOut) {
            EXPECT_EQ(f.services.seatPlays.back().FinishBadge, 523);
        }
    }
}

// A lead left alone: the own cards are lowered, the next hint's group (the
// lowest rank above the 6s, the three 7s) is raised and drawn so, and played.
TEST(HandOwnPlay, TurnsLeftAloneArePlayedFromTheHintOrPassed) {
    HandFixture f;
    f.DealAll();
    f.Send(Play(kV2, kOwn, 1));
    const SeatState& hand = f.state.Seats[0];
    f.state.Hand.OwnRaised[0] = true;  // a stray selection, lowered first
    SeatState sevens;
    int count = 0;
    for (int i = 0; i < hand.CardCount; ++i)
        if (hand.Cards[i].Code.CardRank() == 7) sevens.Cards[count++] = hand.Cards[i];
    ASSERT_EQ(count, 3);
    f.Calls();
    for (int s = 0; s <= 15; ++s) f.session.PlayStep();
    const auto calls = f.Calls();
    const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call); };
    const std::string hint = "OwnCards: PlaceOwnCards raised " + testing::CardsText(sevens, 3);
    const std::string play =
        "OwnCards: DrawOwnPlay " + testing::CardsText(sevens, 3) + " | " + testing::OwnCardsText(f.state);
    ASSERT_THAT(calls, ::testing::Contains(hint)) << "the hint's cards are drawn raised";
    ASSERT_THAT(calls, ::testing::Contains(play));
    EXPECT_LT(at("OwnCards: PlaceOwnCards raised none"), at(hint));
    EXPECT_LT(at(hint), at(play));
    auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    Command expected = Expected(CmdMyPlay, {{15, 2}, {17, 3}, {18, 1}});
    for (int k = 0; k < 3; ++k) expected[20 + k] = sevens.Cards[k].Code.CardId();
    EXPECT_EQ(sent[0], expected);
    f.Send(Play(kV3, kOwn, 2, {CardCode::Make(kBigJoker, 0, 77)}));
    f.session.PlayStep();
    EXPECT_EQ(f.Sent(), (std::vector<Command>{Expected(CmdMyPlay, {{15, 1}})}));
    EXPECT_EQ(f.state.Hand.TimeoutCount, 1);  // the big joker's pass does not count
}

TEST(HandOver, EachRecordClearsTheTableAndGoesToTheResult) {
    HandFixture f;
    testing::RecordingResults sheet;
    sheet.DrawFrom(f.state);
    HandResult result{f.state, f.loop, f.session.GetPorts(), sheet, sheet};
    f.session.SetHandResult(&result);
    f.DealAll();
    f.Send(Play(kV2, kOwn, 1));
    for (int mask : {1, 2, 4, 8, 16}) {
        f.Calls();
        f.Send(Cmd(CmdHandOver, {{6, mask}, {216, 1}}));
        const auto calls = f.Calls();
        for (const char* cleared :
             {"Clock: HideCountdown", "Sheet: ClearResultLists", "Signs: HideSigns",
              "DecisionButtons: HideDecisionButtons 0-9", "MultiplierBanner: HideMultiplierBanner"})
            EXPECT_THAT(calls, ::testing::Contains(cleared)) << mask;
        EXPECT_FALSE(f.state.Clocks.PlayClock);
        // The records gather until the fifth draws the sheet.
        EXPECT_EQ(result.RecordsGathered(), mask == 16 ? 0 : std::countr_zero(unsigned(mask)) + 1);
    }
    ASSERT_FALSE(sheet.calls.empty());
    EXPECT_EQ(sheet.calls.front(), "Sheet: ShowSheet");
}

}  // namespace
}  // namespace qintar
