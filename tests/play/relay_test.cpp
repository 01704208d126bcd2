// The places of signs, the turn clock and the play buttons at both scales, and
// the bookkeeping of another seat's play, hostile counts included.
#include "play/relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

// Matches the small-screen scale, so every expected small-scale value is a full-scale value times
// 0.78125.
constexpr double kSmall = 0.78125;

// The three frame values scale together with s.
SeatFrames FramesAt(double s) { return {300 * s, 86 * s, 938 * s}; }

TEST(RelayPlaces, SignsStandBesideTheSeatFrames) {
    struct Case {
        int view, place;
        double scale, left, top;
    };
    // View 0 signs stand at top 610, 40 apart per place. Views 1 and 2 share left 40 and stack 40
    // apart downward. Views 3 and 4 stand at left 948. At the small scale 40 and 120 become 31.25
    // and 93.75.
    const std::vector<Case> cases = {
        {0, 0, 1, 0, 610},
        {0, 2, 1, 80, 610},
        {1, 0, 1, 40, 426},
        {1, 1, 1, 40, 466},
        {2, 0, 1, 40, 120},
        {2, 1, 1, 40, 160},
        {3, 2, 1, 948, 200},
        {4, 0, 1, 948, 426},
        {2, 0, kSmall, 31.25, 93.75},
        {4, 1, kSmall, 948 * kSmall, 466 * kSmall},
    };
    for (const Case& c : cases) {
        const CardPlace p = SignPlace(c.view, c.place, c.scale, c.scale, FramesAt(c.scale));
        EXPECT_DOUBLE_EQ(p.Left, c.left) << c.view << "/" << c.place << "@" << c.scale;
        EXPECT_DOUBLE_EQ(p.Top, c.top) << c.view << "/" << c.place << "@" << c.scale;
    }
}

TEST(RelayPlaces, TurnClockAndPlayButtons) {
    const double w = 81, h = 38;
    // The clock's place depends on its own width and height. For view 1 it sits 0.2 * w + 120 from
    // the left and h above the first frame value plus 60. The number inside is 48 scaled units to
    // the right.
    CardPlace p = TurnClockPlace(3, w, h, kSmall, kSmall, FramesAt(kSmall));
    EXPECT_DOUBLE_EQ(p.Left, 788.28125 - 2.5 * w);
    EXPECT_DOUBLE_EQ(p.Top, 93.75);
    p = TurnClockPlace(0, w, h, 1, 1, FramesAt(1));
    EXPECT_DOUBLE_EQ(p.Left, 800);
    EXPECT_DOUBLE_EQ(p.Top, 500);
    p = TurnClockPlace(1, w, h, 1, 1, FramesAt(1));
    EXPECT_DOUBLE_EQ(p.Left, 0.2 * w + 120);
    EXPECT_DOUBLE_EQ(p.Top, 300 - h + 60);
    const CardPlace n = ClockNumberPlace({800 * kSmall, 500 * kSmall}, kSmall, kSmall);
    EXPECT_DOUBLE_EQ(n.Left, 848 * kSmall);

    // Buttons step 78 apart, and that step stays unscaled: the third follow button is 2 * 78 = 156
    // left of 556 * s.
    auto lead = PlayButtonLefts(true, 60, 1);
    EXPECT_DOUBLE_EQ(lead[0], 526);
    EXPECT_DOUBLE_EQ(lead[1], 526 - 78);
    auto follow = PlayButtonLefts(false, 60, kSmall);
    EXPECT_DOUBLE_EQ(follow[0], 556 * kSmall);
    EXPECT_DOUBLE_EQ(follow[2], 556 * kSmall - 156);
}

TEST(RelayPlaces, KickersStandAfterTheEmblems) {
    EXPECT_EQ(KickerPlace(2, 2, 2), 2);   // the emperor guards himself
    EXPECT_EQ(KickerPlace(2, 2, 3), 1);   // at the emperor's seat
    EXPECT_EQ(KickerPlace(3, 2, 3), 1);   // at the open guard's seat
    EXPECT_EQ(KickerPlace(3, 2, -1), 0);  // the guard not shown
}

// Every other seat holds 33 cards with picture indices 0 to 33. Record passes the code count as
// the count and marks the cards as known.
struct SeatPlayFixture {
    GameState gs;
    explicit SeatPlayFixture(double scale) {
        gs.View.ScreenScaleX = gs.View.ScreenScaleY = scale;
        for (int v = 1; v < kViewSeats; ++v) {
            gs.Hand.CardsLeft[v] = 33;
            gs.Seats[v].CardCount = 33;
            for (int j = 0; j <= 33; ++j) gs.Seats[v].Cards[j].ImageIndex = static_cast<std::int16_t>(j);
        }
    }
    SeatPlay Record(int view, std::vector<CardCode> codes, int trick = 2, int kind = 1) {
        return RecordSeatPlay(gs, gs.View, view, trick, int(codes.size()), kind, codes, true);
    }
};

// Pictures are taken from the top of the seat's stack, 33 down to 31, while the seat drops from 33
// cards to 30. CardsLeftShown of -1 means no count shows. At full scale the cards step 17.6; at
// the small scale they step 10.7421875, and their top (97.625) differs from the row top (82).
TEST(RelaySeatPlay, RowsAtBothScales) {
    const std::vector<CardCode> three = {CardCode::Make(9, 8, 1), CardCode::Make(9, 4, 2), CardCode::Make(9, 1, 3)};
    SeatPlayFixture big(1);
    SeatPlay p = big.Record(2, three);
    ASSERT_TRUE(p.Drawn);
    EXPECT_EQ(big.gs.Seats[2].RowLeft, 154);
    EXPECT_EQ(big.gs.Seats[2].RowTop, 105);
    EXPECT_DOUBLE_EQ(p.Cards[1].Left, 171.6);
    EXPECT_DOUBLE_EQ(p.Cards[2].Left, 189.2);
    EXPECT_DOUBLE_EQ(p.Cards[0].Top, 105);
    EXPECT_EQ(p.Cards[0].Picture, 33);
    EXPECT_EQ(p.Cards[2].Picture, 31);
    EXPECT_EQ(big.gs.Hand.PlayedCount[2], 3);
    EXPECT_EQ(big.gs.Seats[2].CardCount, 30);
    EXPECT_EQ(p.CardsLeftShown, -1);

    SeatPlayFixture small(kSmall);
    p = small.Record(2, three);
    EXPECT_EQ(small.gs.Seats[2].RowLeft, 124);
    EXPECT_EQ(small.gs.Seats[2].RowTop, 82);
    EXPECT_DOUBLE_EQ(p.Cards[1].Left, 134.7421875);
    EXPECT_DOUBLE_EQ(p.Cards[2].Left, 145.484375);
    EXPECT_DOUBLE_EQ(p.Cards[0].Top, 97.625);
    EXPECT_DOUBLE_EQ(p.Width, 62.5);
    EXPECT_DOUBLE_EQ(p.Height, 84.375);

    SeatPlayFixture one(1);
    one.Record(4, {CardCode::Make(12, 2, 5)});
    EXPECT_EQ(one.gs.Seats[4].RowLeft, 767);
    EXPECT_EQ(one.gs.Seats[4].RowTop, 265);
}

TEST(RelaySeatPlay, SecondPlayCountsFinishAndSpeech) {
    SeatPlayFixture f(1);
    f.Record(1, {CardCode::Make(7, 1, 1), CardCode::Make(7, 2, 2)});
    // A second play from the same seat hides the two pictures it showed before (33 and 32). It
    // continues from picture 31 and moves the earlier shown count, 2, into PrevShownCards.
    SeatPlay p = f.Record(1, {CardCode::Make(8, 1, 3)}, 2, 9);
    EXPECT_EQ(p.Hidden, (std::vector<std::int16_t>{33, 32}));
    EXPECT_EQ(p.Cards[0].Picture, 31);
    EXPECT_EQ(f.gs.Hand.PrevShownCards[1][kMaxCards], 2);
    EXPECT_EQ(p.Speech, 219);
    // Down to 8 cards: the count shows; to none: the finish badge.
    f.gs.Seats[1].CardCount = 9;
    p = f.Record(1, {CardCode::Make(10, 1, 4)});
    EXPECT_EQ(p.CardsLeftShown, 8);
    f.gs.Seats[1].CardCount = 1;
    f.gs.Hand.OutCount = 1;
    p = f.Record(1, {CardCode::Make(kBigJoker, 0, 5, 1)});
    EXPECT_EQ(p.FinishBadge, 523);
    EXPECT_EQ(p.CardsLeftShown, -1);
    EXPECT_TRUE(f.gs.Hand.BigJokerPlayed);
}

TEST(RelaySeatPlay, HostileCountsKeepTheBookkeepingAndDrawNothing) {
    struct Case {
        const char* name;
        int count;
        bool known;
        int held;
        int played;
    };
    // A count of 255 that could not be read, more cards than the seat holds, a stack of pictures
    // already used up, and shown counts of 300 and -7. Only the last case still draws. Every case
    // must keep the hidden indices, card counts and played counts in range, and still records the
    // kind as LastPlay.
    const std::vector<Case> cases = {
        {"255 cards unread", 255, false, 33, 0},
        {"more than the seat holds", 5, true, 3, 0},
        {"past the seat's pictures", 3, true, 33, 33},
        {"a garbled face-up count", 2, true, 33, 0},
    };
    for (const Case& c : cases) {
        SeatPlayFixture f(1);
        f.gs.Seats[3].CardCount = static_cast<std::int16_t>(c.held);
        f.gs.Hand.PlayedCount[3] = static_cast<std::int16_t>(c.played);
        if (std::string(c.name) == "a garbled face-up count") {
            f.gs.Hand.ShownCards[3][kMaxCards] = 300;
            f.gs.Hand.PrevShownCards[3][kMaxCards] = -7;
            f.gs.Hand.ShownCards[3][0] = 99;
        }
        std::vector<CardCode> codes(c.known ? c.count : 0, CardCode::Make(11, 2, 9));
        const SeatPlay p = RecordSeatPlay(f.gs, f.gs.View, 3, 2, c.count, 1, codes, c.known);
        EXPECT_EQ(p.Drawn, std::string(c.name) == "a garbled face-up count") << c.name;
        for (auto e : p.Hidden) EXPECT_TRUE(e >= 0 && e < kMaxCards) << c.name;
        EXPECT_LE(f.gs.Hand.LastPlayCount, kMaxCards) << c.name;
        EXPECT_GE(f.gs.Seats[3].CardCount, 0) << c.name;
        EXPECT_LE(f.gs.Hand.PlayedCount[3], kMaxCards) << c.name;
        EXPECT_EQ(f.gs.Hand.LastPlay, 1) << c.name;
        // When nothing is drawn, the seat's shown count is reset to 0.
        if (!p.Drawn) {
            EXPECT_EQ(f.gs.Hand.ShownCards[3][kMaxCards], 0) << c.name;
        }
    }
}

TEST(RelaySeatPlay, TheOwnSeatOnlyClearsThePlayToBeat) {
    SeatPlayFixture f(1);
    f.gs.Hand.LastPlay = 2;
    // For view 0 nothing is drawn, LastPlay is cleared to 0 whatever kind is passed, and the
    // seat's card count stays at 0.
    const SeatPlay p = f.Record(0, {CardCode::Make(9, 1, 1)}, 9);
    EXPECT_FALSE(p.Drawn);
    EXPECT_EQ(f.gs.Hand.LastPlay, 0);
    EXPECT_EQ(f.gs.Seats[0].CardCount, 0);
}

}  // namespace
}  // namespace qintar
