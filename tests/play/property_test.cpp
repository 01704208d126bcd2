// Properties over many random hands and plays, from a fixed seed.
#include "hand_notation.h"
#include "play/hints.h"
#include "play/own_play.h"
#include "play/rules.h"
#include "play/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace qintar {
namespace {

constexpr int kRounds = 3000;

class Random {
public:
    explicit Random(std::uint32_t seed) : rng_(seed) {}
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    std::mt19937& Engine() { return rng_; }

private:
    std::mt19937 rng_;
};

// Four decks of 6 to 2 in four suits and both jokers.
std::vector<CardCode> Decks() {
    std::vector<CardCode> deck;
    for (int d = 0; d < 4; ++d) {
        for (int r = 6; r <= 15; ++r) {
            for (int suit = 1; suit <= 8; suit *= 2) deck.push_back(CardCode::Make(r, suit, 0));
        }
        deck.push_back(CardCode::Make(16, 0, 0));
        deck.push_back(CardCode::Make(17, 0, 0));
    }
    for (std::size_t i = 0; i < deck.size(); ++i) {
        deck[i] = CardCode::Make(deck[i].CardRank(), deck[i].SuitMask(), static_cast<int>(i % 128));
    }
    return deck;
}

// A random hand of 0 to 33 cards, in hand order, slot i showing picture i. Small
// hands lean towards jokers so that the joker paths are exercised.
SeatState RandomHand(Random& rnd) {
    static const std::vector<CardCode> deck = Decks();
    std::vector<CardCode> pool = deck;
    std::shuffle(pool.begin(), pool.end(), rnd.Engine());
    const int n = rnd.Below(4) == 0 ? rnd.Between(0, 8) : rnd.Between(1, 33);
    SeatState seat;
    int taken = 0;
    for (std::size_t i = 0; i < pool.size() && taken < n; ++i) {
        // Bias: from small hands keep jokers and high cards more often.
        if (n <= 8 && pool[i].CardRank() < 12 && rnd.Below(2) == 0) continue;
        seat.Cards[taken].Code = pool[i];
        seat.Cards[taken].ImageIndex = static_cast<std::int16_t>(taken);
        ++taken;
    }
    seat.CardCount = static_cast<std::int16_t>(taken);
    SortHand(seat, taken);
    return seat;
}

struct Play {
    int Kind;
    std::vector<std::int32_t> Keys;  // in a random order
    int SmallJokers, Plain, PlainRank;
};

// A play of kind 1 or 2 as the server relays it: c cards of one rank and s small jokers.
Play RandomPlay(Random& rnd) {
    Play p;
    p.SmallJokers = rnd.Below(3) == 0 ? rnd.Between(1, 2) : 0;
    p.Plain = rnd.Between(p.SmallJokers > 0 ? 0 : 1, 5);
    p.PlainRank = rnd.Between(6, 15);
    p.Kind = p.SmallJokers > 0 ? PlaySmallJoker : PlayPlain;
    for (int i = 0; i < p.SmallJokers; ++i) p.Keys.push_back(16 * 256);
    for (int i = 0; i < p.Plain; ++i) p.Keys.push_back(p.PlainRank * 256 + (1 << rnd.Below(4)));
    std::shuffle(p.Keys.begin(), p.Keys.end(), rnd.Engine());
    return p;
}

std::vector<CardCode> CodesOf(const SeatState& hand, const SlotPick& pick) {
    std::vector<int> slots(pick.Slots().begin(), pick.Slots().end());
    std::sort(slots.begin(), slots.end());
    std::vector<CardCode> codes;
    for (const int s : slots) codes.push_back(hand.Cards[s].Code);
    return codes;
}

// Slots inside the hand, each at most once.
::testing::AssertionResult IsSubsetOfHand(const SeatState& hand, const SlotPick& pick) {
    std::vector<bool> seen(kMaxCards, false);
    for (const int s : pick.Slots()) {
        if (s < 0 || s >= hand.CardCount) return ::testing::AssertionFailure() << "slot " << s << " outside the hand";
        if (seen[s]) return ::testing::AssertionFailure() << "slot " << s << " twice";
        seen[s] = true;
    }
    return ::testing::AssertionSuccess();
}

// Whether any group of the hand beats the play, from the rules alone: s big jokers
// for the small jokers, and c cards above the plain rank (one rank, filled with jokers).
bool SomeGroupBeats(const SeatState& hand, const Play& p) {
    const RankTally t = RankTally::Of(hand);
    const int spareJokers = t.N(16) + t.N(17) - p.SmallJokers;
    if (t.N(17) < p.SmallJokers) return false;
    if (spareJokers >= p.Plain) return true;
    for (int r = p.PlainRank + 1; r <= 15; ++r) {
        if (t.N(r) > 0 && t.N(r) + spareJokers >= p.Plain) return true;
    }
    return false;
}

TEST(Properties, NoGroupBeatsItselfAndOrderDoesNotMatter) {
    Random rnd(20261214);
    for (int round = 0; round < kRounds; ++round) {
        const SeatState hand = RandomHand(rnd);
        if (hand.CardCount == 0) continue;
        SlotPick pick;
        for (int i = 0; i < hand.CardCount; ++i) {
            if (rnd.Below(3) == 0) pick.Push(i);
        }
        std::vector<CardCode> group = CodesOf(hand, pick);
        std::vector<std::int32_t> keys;
        for (const CardCode c : group) keys.push_back(c.PlayKey());
        EXPECT_FALSE(GroupBeats(group, keys));

        // The same cards beat the same play whatever order either arrives in:
        // a play relayed out of hand order is judged as its cards in hand order.
        const Play p = RandomPlay(rnd);
        std::vector<std::int32_t> handOrder = p.Keys;
        std::sort(handOrder.begin(), handOrder.end(), std::greater<>());
        std::vector<CardCode> mine = CodesOf(hand, pick);
        mine.resize(std::min(mine.size(), handOrder.size()));  // as many cards as the play, as a rule
        const bool inHandOrder = GroupBeats(mine, handOrder);
        std::shuffle(mine.begin(), mine.end(), rnd.Engine());
        EXPECT_EQ(GroupBeats(mine, p.Keys), inHandOrder);
    }
}

TEST(Properties, LeadHintsAreLegalGroupsOfTheHand) {
    Random rnd(7);
    for (int round = 0; round < kRounds; ++round) {
        const SeatState hand = RandomHand(rnd);
        HintState state;
        for (int call = 0; call < 6; ++call) {
            const SlotPick pick = HintLead(hand, state);
            ASSERT_TRUE(IsSubsetOfHand(hand, pick));
            if (hand.CardCount == 0) {
                EXPECT_TRUE(pick.Empty());
                continue;
            }
            ASSERT_FALSE(pick.Empty()) << "round " << round;
            EXPECT_NE(ClassifyGroup(CodesOf(hand, pick)), PlayIllegal);
            EXPECT_FALSE(SixBlocksPlay(hand, pick));
            EXPECT_GE(state.Cursor, 0);
            EXPECT_LE(state.Cursor, 11);
        }
    }
}

TEST(Properties, BeatHintsBeatThePlayAndPassOnlyWhenNothingCan) {
    Random rnd(99);
    int picks = 0;
    int passes = 0;
    for (int round = 0; round < kRounds; ++round) {
        const SeatState hand = RandomHand(rnd);
        const Play p = RandomPlay(rnd);
        HintState state;
        const bool answerable = SomeGroupBeats(hand, p);
        for (int call = 0; call < 8; ++call) {
            const SlotPick pick = HintBeat(hand, p.Kind, p.Keys, state);
            ASSERT_TRUE(IsSubsetOfHand(hand, pick));
            if (pick.Empty()) {
                EXPECT_FALSE(answerable) << "round " << round << " call " << call;
                ++passes;
                break;
            }
            ++picks;
            const auto codes = CodesOf(hand, pick);
            EXPECT_NE(ClassifyGroup(codes), PlayIllegal) << "round " << round;
            EXPECT_TRUE(GroupBeats(codes, p.Keys)) << "round " << round << " call " << call;
            EXPECT_TRUE(answerable);
        }
    }
    EXPECT_GT(picks, kRounds);  // the generator reaches both outcomes
    EXPECT_GT(passes, kRounds / 20);
}

TEST(Properties, PressedGroupsComeFromTheHandAndBeatThePlay) {
    Random rnd(4242);
    for (int round = 0; round < kRounds; ++round) {
        const SeatState hand = RandomHand(rnd);
        if (hand.CardCount == 0) continue;
        const Play p = RandomPlay(rnd);
        const int slot = rnd.Below(hand.CardCount);
        const SlotPick pick = RaiseGroupByClick(hand, p.Kind, p.Keys, slot);
        ASSERT_TRUE(IsSubsetOfHand(hand, pick));
        if (pick.Empty()) continue;
        EXPECT_EQ(pick.Size(), static_cast<int>(p.Keys.size()));
        const auto codes = CodesOf(hand, pick);
        EXPECT_NE(ClassifyGroup(codes), PlayIllegal) << "round " << round;
        EXPECT_TRUE(GroupBeats(codes, p.Keys)) << "round " << round;

        const SlotPick lead = RaiseGroupByClick(hand, PlayIllegal, p.Keys, slot);
        ASSERT_TRUE(IsSubsetOfHand(hand, lead));
        EXPECT_TRUE(lead.Contains(slot));
    }
}

// Whatever the shared state holds, from the wire or left over, nothing is raised or
// read outside the hand.
TEST(Properties, GarbageStateNeverLeavesTheHand) {
    Random rnd(31337);
    for (int round = 0; round < kRounds; ++round) {
        GameState gs;
        gs.Seats[0] = RandomHand(rnd);
        gs.Hand.LastPlay = rnd.Between(0, 255);
        gs.Hand.LastPlayCount = static_cast<std::int16_t>(rnd.Between(-40, 80));
        for (auto& k : gs.Hand.LastPlayKeys) k = static_cast<std::int32_t>(rnd.Engine()());
        if (rnd.Below(2)) {
            const Play p = RandomPlay(rnd);
            std::copy(p.Keys.begin(), p.Keys.end(), gs.Hand.LastPlayKeys.begin());
        }
        gs.Hand.HintCursor = static_cast<std::int16_t>(rnd.Between(-300, 300));
        gs.Hand.HintRestart = rnd.Below(2) == 0;
        gs.Hand.HintFound = static_cast<std::int16_t>(rnd.Between(0, 1));
        gs.Hand.AwaitingPlay = true;
        const int n = gs.Seats[0].CardCount;
        const auto outside = [&] {
            for (int i = gs.Seats[0].CardCount; i < kMaxCards; ++i) {
                if (gs.Hand.OwnRaised[i]) return true;
            }
            return false;
        };
        for (int press = 0; press < 4; ++press) {
            PressOwnCard(gs, rnd.Between(-2, 40));
            ASSERT_FALSE(outside());
        }
        LowerAll(gs.Hand.OwnRaised);
        HintBeat(gs);
        ASSERT_FALSE(outside());
        LowerAll(gs.Hand.OwnRaised);
        HintLead(gs);
        ASSERT_FALSE(outside());
        const OwnPlay play = PlayRaisedCards(gs, gs.View);
        ASSERT_FALSE(outside());
        ASSERT_LE(gs.Seats[0].CardCount, n);
        if (play.Result == OwnPlay::Outcome::Played) {
            EXPECT_EQ(gs.Seats[0].CardCount, n - play.Count);
            for (int i = 0; i < play.Count; ++i) EXPECT_EQ(play.Codes[i], play.Cards[i].Code);
        }
    }
}

}  // namespace
}  // namespace qintar
