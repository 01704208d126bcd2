#include "play/hints.h"
#include "hand_notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::Describe;
using testing::Hand;
using testing::Keys;

std::vector<std::string> Leads(const char* hand, int calls) {
    const SeatState seat = Hand(hand);
    HintState state;
    std::vector<std::string> out;
    for (int i = 0; i < calls; ++i) out.push_back(Describe(seat, HintLead(seat, state)));
    return out;
}

std::vector<std::string> Beats(const char* hand, int kind, const char* play, int calls) {
    const SeatState seat = Hand(hand);
    const auto keys = Keys(play);
    HintState state;
    std::vector<std::string> out;
    for (int i = 0; i < calls; ++i) {
        const SlotPick pick = HintBeat(seat, kind, keys, state);
        out.push_back(pick.Empty() ? "pass" : Describe(seat, pick));
    }
    return out;
}

using Seq = std::vector<std::string>;

TEST(HintLead, SuccessiveCallsWithinOneTurn) {
    struct Case {
        const char* hand;
        Seq calls;
    };
    const Case cases[] = {
        {"9 9 7 6 6", {"7", "9 9", "7", "9 9"}},
        {"6 6", {"6 6", "6 6", "6 6"}},
        {"", {"-", "-"}},
        {"bj sj sj 2 A A 8 6", {"8", "A A", "2", "sj sj", "bj", "8"}},
        {"bj", {"bj", "bj"}},
        {"bj sj 6", {"sj", "bj", "sj"}},
        {"K 7 7 7", {"7 7 7", "K", "7 7 7"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Leads(c.hand, static_cast<int>(c.calls.size())), c.calls) << c.hand;
    }
}

TEST(HintLead, CursorBeyondTheHandFindsNothingThenStartsAgain) {
    const SeatState seat = Hand("9 7");
    HintState state{5, true, 0};  // left above the highest rank held
    EXPECT_TRUE(HintLead(seat, state).Empty());
    EXPECT_EQ(state.Cursor, 0);
    EXPECT_EQ(Describe(seat, HintLead(seat, state)), "7");
    HintState negative{-40, true, 0};
    EXPECT_EQ(Describe(seat, HintLead(seat, negative)), "7");
}

TEST(HintBeat, SuccessiveCallsWithinOneTurn) {
    struct Case {
        const char* hand;
        int kind;
        const char* play;
        Seq calls;
    };
    const Case cases[] = {
        // exact groups first, then the filled ones, then around again
        {"Q Q 10 10 10 9 9 sj", 1, "8 8", {"9 9", "Q Q", "10 10", "9 9", "Q Q"}},
        {"sj 9", 1, "8 8", {"sj 9", "sj 9"}},
        {"sj 9", 2, "sj 8", {"pass"}},  // no big joker for the small one
        {"bj 9", 2, "sj 8", {"bj 9", "bj 9"}},
        // only the joker group answers a pair of twos, offered at 16 and again at 17
        {"bj sj A", 1, "2 2", {"bj sj", "bj sj", "bj sj"}},
        {"sj A A", 1, "2 2", {"pass"}},
        {"bj bj sj 9 9", 3, "bj 7", {"pass"}},
        {"bj bj A A", 9, "A", {"pass"}},  // kinds other than 1 and 2
        // an exact group of twos ends the first pass at once
        {"2 2 K K K", 1, "9 9", {"2 2", "K K", "2 2", "K K"}},
        {"bj sj Q J 9", 1, "10", {"J", "Q", "sj", "sj", "J", "Q", "sj"}},
        {"bj sj 9 9", 1, "8 8 8", {"sj 9 9", "sj 9 9"}},
        {"bj 9 9 9", 2, "sj 8 8", {"bj 9 9", "bj 9 9"}},
        {"7 7 6", 1, "7 7", {"pass"}},
        // filled with small jokers and then big jokers
        {"bj bj sj 9", 1, "8 8 8 8", {"bj bj sj 9", "bj bj sj 9", "bj bj sj 9"}},
        {"bj bj 10 9", 2, "sj 8 8", {"bj bj 9", "bj bj 10", "bj bj 9"}},
        // small jokers alone are answered by big jokers, whatever else is held
        {"bj Q 7", 2, "sj", {"bj", "bj", "bj"}},
        {"bj", 2, "sj", {"bj", "bj"}},
        {"bj bj sj", 2, "sj sj", {"bj bj", "bj bj"}},
        {"sj Q", 2, "sj", {"pass"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Beats(c.hand, c.kind, c.play, static_cast<int>(c.calls.size())), c.calls)
            << c.hand << " against " << c.play;
    }
}

TEST(HintBeat, FilledGroupTakesTheFirstCardsOfItsRank) {
    const SeatState seat = Hand("Q Q 10 10 10 9 9 sj");
    const auto keys = Keys("8 8");
    HintState state{4, true, 1};  // where the third call of the turn starts: after Q Q
    const SlotPick pick = HintBeat(seat, 1, keys, state);
    EXPECT_EQ(testing::SortedSlots(pick), (std::vector<int>{3, 4}));  // hand slots 0 sj, 1-2 Q, 3-5 10
    EXPECT_EQ(state.Cursor, 2);
    EXPECT_FALSE(state.Restart);
    EXPECT_EQ(state.Found, 1);
}

TEST(HintBeat, APlayHoldingABigJokerIsUnbeatableWhateverItsKindByte) {
    EXPECT_EQ(Beats("bj bj bj A A", 1, "bj 7", 1), Seq{"pass"});
    EXPECT_EQ(Beats("bj bj A A", 2, "bj sj", 1), Seq{"pass"});
    EXPECT_EQ(Beats("bj bj A A", 1, "", 1), Seq{"pass"});
}

TEST(HintBeat, InconsistentStateEndsInAPassInsteadOfSpinning) {
    // Found is set but nothing in the hand beats the play (the hand changed under the
    // cursor): the search gives up after a bounded number of rounds.
    const SeatState seat = Hand("7 7");
    HintState state{0, false, 1};
    EXPECT_TRUE(HintBeat(seat, 1, Keys("8 8"), state).Empty());
    HintState negative{-100, true, 0};
    EXPECT_EQ(Describe(Hand("9 9"), HintBeat(Hand("9 9"), 1, Keys("8 8"), negative)), "9 9");
}

TEST(HintOnGameState, RaisesTheGroupAndKeepsTheCursorAcrossCalls) {
    GameState gs;
    gs.Seats[0] = Hand("Q Q 10 10 10 9 9 sj");
    gs.Hand.LastPlay = 1;
    gs.Hand.LastPlayCount = 2;
    const auto keys = Keys("8 8");
    std::copy(keys.begin(), keys.end(), gs.Hand.LastPlayKeys.begin());

    ASSERT_TRUE(HintBeat(gs));
    EXPECT_EQ(Describe(gs.Seats[0], RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)), "9 9");
    EXPECT_EQ(gs.Hand.HintFound, 1);
    LowerAll(gs.Hand.OwnRaised);
    ASSERT_TRUE(HintBeat(gs));
    EXPECT_EQ(Describe(gs.Seats[0], RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)), "Q Q");

    gs.Hand.LastPlayCount = 500;  // a count beyond the keys is bounded, not read past the array
    LowerAll(gs.Hand.OwnRaised);
    EXPECT_FALSE(HintBeat(gs));
    EXPECT_FALSE(AnyRaised(gs.Seats[0], gs.Hand.OwnRaised));

    gs.Hand.HintCursor = 0;
    HintLead(gs);
    EXPECT_EQ(Describe(gs.Seats[0], RaisedPick(gs.Seats[0], gs.Hand.OwnRaised)), "9 9");
    EXPECT_EQ(gs.Hand.HintCursor, 3);
}

}  // namespace
}  // namespace qintar
