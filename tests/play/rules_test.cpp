#include "play/rules.h"
#include "hand_notation.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::Cards;
using testing::Hand;
using testing::Keys;

TEST(ClassifyGroup, KindOfEachGroup) {
    struct Case {
        const char* group;  // in the order given
        PlayKind kind;
    };
    const Case cases[] = {
        {"A", PlayPlain},
        {"7 7 7", PlayPlain},
        {"K Q", PlayIllegal},
        {"bj", PlayBigJoker},
        {"sj", PlaySmallJoker},
        {"bj sj", PlayBigJoker},
        {"sj sj 9", PlaySmallJoker},
        {"bj 7 7", PlayBigJoker},
        {"bj 7 8", PlayIllegal},
        {"sj 8 9", PlayIllegal},
        {"sj bj 7", PlayBigJoker},  // jokers in any order before the plain cards
        {"7 sj", PlayIllegal},      // a joker after a plain card
        {"7 7 sj", PlayIllegal},
        {"bj bj sj sj", PlayBigJoker},
        {"sj sj", PlaySmallJoker},
        {"bj sj 2 2", PlayBigJoker},
        {"6 6", PlayPlain},  // the rule of sixes is not the group's business
        {"9 9 9 9 9 9 9 9 9 9 9 9", PlayPlain},
        {"9 9 9 8", PlayIllegal},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyGroup(Cards(c.group)), c.kind) << c.group;
    EXPECT_EQ(ClassifyGroup({}), PlayIllegal);
}

TEST(GroupBeats, PositionByPositionStrictlyHigher) {
    struct Case {
        const char* newGroup;
        const char* oldGroup;
        bool beats;
    };
    const Case cases[] = {
        {"8 8", "7 7", true},
        {"7 7", "7 7", false},
        {"A A", "bj 7", false},  // A is not above the big joker
        {"sj 10", "9 9", true},
        {"sj 7", "7 7", false},  // 7 is not above 7
        {"bj", "sj", true},
        {"9 9 9", "8 8", false},  // counts differ
        {"8 8", "9 9 9", false},
        {"bj sj", "sj sj", false},  // 16 is not above 16
        {"bj bj", "sj sj", true},
        {"sj", "2", true},
        {"bj 9 9", "sj 8 8", true},
        {"sj 9 9", "sj 8 8", false},
        {"bj", "bj", false},  // a big joker in front cannot be beaten
        {"bj bj 2", "bj 7 7", false},
        {"bj bj bj", "bj sj sj", false},
        {"6", "6", false},
        {"7", "6", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GroupBeats(Cards(c.newGroup), Keys(c.oldGroup)), c.beats) << c.newGroup << " vs " << c.oldGroup;
    }
    EXPECT_FALSE(GroupBeats({}, {}));
}

TEST(GroupBeats, GroupsOutOfHandOrderAreJudgedInHandOrder) {
    // The play on the table relayed as "8 8 sj": in hand order it is "sj 8 8".
    EXPECT_TRUE(GroupBeats(Cards("bj 9 9"), Keys("8 8 sj")));
    EXPECT_FALSE(GroupBeats(Cards("sj 9 9"), Keys("8 8 sj")));
    EXPECT_TRUE(GroupBeats(Cards("9 9 bj"), Keys("8 sj 8")));
    EXPECT_EQ(GroupBeats(Cards("10 sj"), Keys("9 9")), GroupBeats(Cards("sj 10"), Keys("9 9")));
}

TEST(GroupBeats, KindsTakeNoPart) {
    // A small-joker group beats a plain one whenever every position is higher.
    EXPECT_TRUE(GroupBeats(Cards("sj sj"), Keys("A A")));
    // Keys carry suits; only ranks count.
    const std::vector<std::int32_t> spadeNine{9 * 256 + 8};
    EXPECT_FALSE(GroupBeats(Cards("9"), spadeNine));
}

TEST(RuleOfSixes, SixesOnlyWhenNothingHigherIsHeld) {
    const SeatState mixed = Hand("7 6 6");
    EXPECT_TRUE(SixBlocksPress(mixed, 1));
    EXPECT_TRUE(SixBlocksPress(mixed, 2));
    EXPECT_FALSE(SixBlocksPress(mixed, 0));
    EXPECT_FALSE(SixBlocksPress(mixed, 3));  // outside the hand

    const SeatState sixes = Hand("6 6 6");
    EXPECT_FALSE(SixBlocksPress(sixes, 0));
    SlotPick all;
    all.Push(0);
    all.Push(1);
    all.Push(2);
    EXPECT_FALSE(SixBlocksPlay(sixes, all));

    SlotPick sevenAndSix;
    sevenAndSix.Push(0);
    sevenAndSix.Push(2);
    EXPECT_TRUE(SixBlocksPlay(mixed, sevenAndSix));
    SlotPick seven;
    seven.Push(0);
    EXPECT_FALSE(SixBlocksPlay(mixed, seven));
    // A joker counts as higher than a 6.
    EXPECT_TRUE(SixBlocksPress(Hand("sj 6"), 1));
}

}  // namespace
}  // namespace qintar
