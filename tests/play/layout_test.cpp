/*
 * Checks the table layout arithmetic at full scale (1.0) and at the small-screen scale: tie
 * rounding, own-hand spacing, result rows, the deal animation, played rows with the relaid hand,
 * and seat row origins. Each test compares a layout function against hand-worked numbers, with
 * small tolerances wherever the result is a double.
 */
#include "play/layout.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

constexpr double kSmall = kSmallScreenScale;

// Only exact halves go to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); 441.40625 is no tie
// and gives 441, the small-scale base top. A raised card sits a fifth of its height above the
// base: 565 - 0.2 * 120 = 541 and 441 - 0.2 * 93.75 = 422.25.
TEST(Layout, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(441.40625), 441);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(CardBaseTopFor(1.0), 565);
    EXPECT_EQ(CardBaseTopFor(kSmall), 441);
    EXPECT_DOUBLE_EQ(RaisedTop(565, 120), 541);
    EXPECT_NEAR(RaisedTop(441, 93.75), 422.25, 1e-9);
}

// At full scale a single card sits at 437 and each further card adds 20, so 33 cards run from
// 155.4 to 155.4 + 32 * 20 = 795.4.
TEST(Layout, OwnHand) {
    EXPECT_DOUBLE_EQ(OwnHandCardLeft(1, 0, 1.0), 437);
    EXPECT_NEAR(OwnHandCardLeft(33, 0, 1.0), 155.4, 1e-9);
    EXPECT_NEAR(OwnHandCardLeft(33, 32, 1.0), 795.4, 1e-9);
    EXPECT_NEAR(OwnHandCardLeft(33, 1, 1.0) - OwnHandCardLeft(33, 0, 1.0), 20, 1e-9);
    // Small screens: 460s - ((n-1) 17.6 s^2 + 46 s) / 2 - 2.7 s + i 20.8 s^2.
    const double s = kSmall;
    // Here 460s, 46s and 2.7s appear as 359.375, 35.9375 and 2.109375. The card step grows with
    // the square of the scale.
    EXPECT_NEAR(OwnHandCardLeft(33, 0, s), 359.375 - (32 * 17.6 * s * s + 35.9375) / 2 - 2.109375, 1e-9);
    EXPECT_NEAR(OwnHandCardLeft(33, 1, s) - OwnHandCardLeft(33, 0, s), 20.8 * s * s, 1e-9);
}

TEST(Layout, ResultRows) {
    struct Case {
        int view, count, index;
        double left, top;
    };
    // Half of a full row: 18 steps of 17.6 plus one 46-wide card, so view 1 centres its rows on
    // 375. Cards step 16.8 apart, and a second row sits 28 lower.
    const double h19 = (18 * 17.6 + 46) / 2;  // 181.4
    const Case cases[] = {
        {1, 19, 0, 375 - h19, 265},
        {1, 19, 17, 375 - h19 + 17 * 16.8, 265},
        {1, 19, 18, 375 - h19, 293},  // the 19th card alone in the second row
        {2, 1, 0, 375 - 23, 105},
        {3, 20, 19, 840 - (19 * 17.6 + 46) / 2 + 16.8, 133},
        {4, 2, 1, 820 - (17.6 + 46) / 2 + 16.8, 265},
    };
    for (const Case& c : cases) {
        const CardPlace p = ResultCardPlace(c.view, c.count, c.index, 1.0);
        EXPECT_NEAR(p.Left, c.left, 1e-9) << c.view << "/" << c.index;
        EXPECT_NEAR(p.Top, c.top, 1e-9) << c.view << "/" << c.index;
    }
    // Tops scale linearly. Views 0 and 5 are outside the result rows and give a zero position.
    EXPECT_NEAR(ResultCardPlace(2, 1, 0, kSmall).Top, 105 * kSmall, 1e-9);
    EXPECT_DOUBLE_EQ(ResultCardPlace(0, 5, 0, 1.0).Left, 0);
    EXPECT_DOUBLE_EQ(ResultCardPlace(5, 5, 0, 1.0).Top, 0);
    EXPECT_DOUBLE_EQ(ResultCardWidth(kSmall), 62.5);
    EXPECT_DOUBLE_EQ(ResultCardHeight(1.0), 108);
}

// At full scale dealt cards start at 150 and step 19.8 each, since (783.6 - 150) / 32 = 19.8. At
// the small scale they start at 117.1875 and step 17.1.
TEST(Layout, DealAnimation) {
    EXPECT_DOUBLE_EQ(DealCardLeft(0, 1.0), 150);
    EXPECT_NEAR(DealCardLeft(32, 1.0), 783.6, 1e-9);
    EXPECT_NEAR(DealCardLeft(0, kSmall), 117.1875, 1e-9);
    EXPECT_NEAR(DealCardLeft(2, kSmall), 117.1875 + 34.2, 1e-9);
}

TEST(Layout, OwnPlayedRowAndTheRestOfTheHand) {
    // At full scale played cards step 20 and stand 30 above the row top (440 to 410). At the small
    // scale the step is 12.20703125.
    EXPECT_EQ(PlayedRowLeft(3, 1.0), 454);
    EXPECT_DOUBLE_EQ(PlayedCardLeft(454, 2, 1.0), 494);
    EXPECT_DOUBLE_EQ(PlayedCardTop(440), 410);
    EXPECT_EQ(PlayedRowLeft(3, kSmall), 358);
    EXPECT_NEAR(PlayedCardLeft(358, 1, kSmall) - 358, 12.20703125, 1e-9);
    EXPECT_DOUBLE_EQ(PlayedCardTop(RowOrigin{0, 344}.Top), 314);
    EXPECT_DOUBLE_EQ(PlayedCardWidth(kSmall), 64);
    EXPECT_DOUBLE_EQ(PlayedCardHeight(1.0), 108);

    // Narrowing the card width by 10 moves the start 5 to the right, so the relaid hand stays
    // centred. Relaid cards step 20 at full scale and 15 at the small scale.
    EXPECT_EQ(RelaidHandStart(30, 90, 1.0), 183);
    EXPECT_EQ(RelaidHandStart(30, 80, 1.0), 188);
    EXPECT_DOUBLE_EQ(RelaidCardLeft(183, 1, 1.0), 203);
    const int small = RelaidHandStart(30, 70.3125, kSmall);
    EXPECT_EQ(small, 146);
    EXPECT_NEAR(RelaidCardLeft(small, 0, kSmall), 114.0625, 1e-9);
    EXPECT_NEAR(RelaidCardLeft(small, 1, kSmall) - RelaidCardLeft(small, 0, kSmall), 15, 1e-9);
}

TEST(Layout, SeatRowOrigins) {
    const RowOrigin own = SeatRowOrigin(0, 1.0, 1.0);
    EXPECT_EQ(own.Left, 570);
    EXPECT_EQ(own.Top, 440);
    const RowOrigin small = SeatRowOrigin(0, kSmall, kSmall);
    // 445.3125 and 343.75 round to the nearest integer, so the top goes up to 344. An out-of-range
    // seat such as 7 gives a zero left.
    EXPECT_EQ(small.Left, 445);  // 445.3125
    EXPECT_EQ(small.Top, 344);   // 343.75
    EXPECT_EQ(SeatRowOrigin(3, 1.0, 1.0).Left, 900);
    EXPECT_EQ(SeatRowOrigin(3, 1.0, 1.0).Top, 30);
    EXPECT_EQ(SeatRowOrigin(7, 1.0, 1.0).Left, 0);
}

}  // namespace
}  // namespace qintar
