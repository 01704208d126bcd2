#include "play/selection.h"

#include "play/rules.h"

#include <algorithm>

namespace qintar {

int SlotOfPicture(const SeatState& hand, int picture) {
    if (picture < 0) return -1;
    const int n = HeldCount(hand);
    for (int i = 0; i < n; ++i) {
        if (hand.Cards[i].ImageIndex == picture) return i;
    }
    return -1;
}

SlotPick RaiseGroupByClick(const SeatState& hand, int kind, std::span<const std::int32_t> keys, int slot) {
    SlotPick none;
    if (slot < 0 || slot >= HeldCount(hand)) return none;
    const RankTally t = RankTally::Of(hand);
    const int pressed = hand.Cards[slot].Code.CardRank();
    if (pressed < kLowestRank || pressed > kBigJoker) return none;

    if (kind == PlayIllegal) {
        SlotPick all;
        for (int k = 0; k < t.N(pressed); ++k) all.Push(t.F(pressed) + k);
        return all;
    }

    const int asked = static_cast<int>(std::min<std::size_t>(keys.size(), kMaxCards));
    if (asked == 0) return none;
    int s = 0;
    int c = 0;
    int r0 = t.Lowest();  // kept when the play holds no plain card
    for (int k = 0; k < asked; ++k) {
        const int r = KeyRank(keys[k]);
        if (r == kSmallJoker) ++s;
        if (r < kSmallJoker) {
            ++c;
            r0 = r;
        }
    }
    if (asked == 1 && KeyRank(keys[0]) > pressed) return none;
    if (pressed <= r0) return none;

    // The plain part: c cards of the pressed rank, filled up with small and then big
    // jokers; against small jokers a joker part of s big jokers (m) goes with it.
    int plainWanted = 0;
    int m = 0;
    if (kind == PlayPlain) {
        plainWanted = asked;
    } else if (kind == PlaySmallJoker) {
        if (t.N(kBigJoker) < s) return none;
        plainWanted = c;
        m = s;
    } else {
        return none;  // a play holding a big joker cannot be beaten
    }

    SlotPick reserved;  // the joker part
    for (int k = 0; k < m && k < t.N(kBigJoker); ++k) reserved.Push(t.F(kBigJoker) + k);
    SlotPick list;
    const auto fill = [&](int rank) {
        for (int k = 0; k < t.N(rank) && list.Size() < plainWanted; ++k) {
            const int candidate = t.F(rank) + k;
            if (!list.Contains(candidate) && !reserved.Contains(candidate)) list.Push(candidate);
        }
    };
    fill(pressed);
    fill(kSmallJoker);
    fill(kBigJoker);
    if (list.Size() < plainWanted || reserved.Size() < m) return none;
    for (const int r : reserved.Slots()) list.Push(r);
    // A press joker counted once can leave fewer distinct cards than the play holds.
    if (list.Size() != asked) return none;
    if (list.Contains(slot)) return list;

    // The press fell on a card of its rank beyond those the list took: the run of
    // plain-part cards of that rank that ends at the pressed one, with the joker part.
    const int run = asked - m;
    const int first = t.F(pressed);
    const int start = std::max(first, slot - (run - 1));
    if (start + run - 1 > first + t.N(pressed) - 1) return none;
    SlotPick group = reserved;
    for (int k = start; k < start + run; ++k) {
        if (group.Contains(k)) return none;
        group.Push(k);
    }
    return group;
}

PressResult PressOwnCard(SessionState& gs, int slot) {
    const SeatState& hand = gs.Seats[0];
    if (slot < 0 || slot >= HeldCount(hand)) return PressResult::Ignored;
    if (SixBlocksPress(hand, slot)) return PressResult::Ignored;
    if (AnyRaised(hand, gs.Hand.OwnRaised)) {
        gs.Hand.OwnRaised[slot] = !gs.Hand.OwnRaised[slot];
        return gs.Hand.OwnRaised[slot] ? PressResult::Raised : PressResult::Lowered;
    }
    const int n = std::clamp<int>(gs.Hand.LastPlayCount, 0, kMaxCards);
    const SlotPick pick =
        RaiseGroupByClick(hand, gs.Hand.LastPlay, std::span<const std::int32_t>(gs.Hand.LastPlayKeys.data(), n), slot);
    RaisePick(hand, pick, gs.Hand.OwnRaised);
    return PressResult::Raised;
}

}  // namespace qintar
