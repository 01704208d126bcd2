/*
 * Checks seat rotation for display, the seat-mask helpers and card fields read from raw bytes.
 */
#include "protocol/command.h"
#include "core/cards.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(ViewSeat, TableIsSeenFromTheOwnSeat) {
    struct Case {
        int seat, own, view;
    };
    for (const Case c :
         {Case{0, 0, 0}, Case{1, 0, 1}, Case{4, 0, 4}, Case{0, 3, 2}, Case{2, 3, 4}, Case{3, 3, 0}, Case{4, 1, 3}}) {
        // The view is (seat − own + 5) mod 5. Seat 0 seen from seat 3 gives (0 − 3 + 5) mod 5 = 2.
        EXPECT_EQ(ViewSeat(c.seat, c.own), c.view) << c.seat << " from " << c.own;
    }
}

TEST(SeatMask, IndexAndValidity) {
    EXPECT_EQ(SeatIndexOfMask(1), 0);
    EXPECT_EQ(SeatIndexOfMask(16), 4);
    // A zero mask also gives index 0, so index 0 alone does not show that seat 0 was named.
    EXPECT_EQ(SeatIndexOfMask(0), 0);
    EXPECT_TRUE(IsSingleSeatMask(0x08));
    EXPECT_TRUE(IsSingleSeatMask(0xE8));  // high bits are ignored
    EXPECT_FALSE(IsSingleSeatMask(0x00));
    // Once the high bits are dropped, 0x20 leaves no seat bit.
    EXPECT_FALSE(IsSingleSeatMask(0x20));
    EXPECT_FALSE(IsSingleSeatMask(0x03));
}

TEST(CardCode, FieldsFromWireBytes) {
    Command c{};
    c[16] = 0x10;  // marked joker
    c[17] = 17;
    c[19] = 0x7F;
    const CardCode big{ReadU32(c, 16)};
    EXPECT_EQ(big.CardRank(), 17);
    EXPECT_EQ(big.SuitMask(), 0);
    EXPECT_EQ(big.CardMark(), 1);
    EXPECT_EQ(big.CardId(), 127);
    EXPECT_TRUE(big.IsMarkedJoker());
    EXPECT_EQ(CardCode::Make(14, 8, 200).CardId(), 200);  // held unsigned
}

}  // namespace
}  // namespace qintar
