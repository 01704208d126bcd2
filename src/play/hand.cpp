/*
 * Keeps a seat's held cards and a parallel array of per-slot raised flags in step: it tallies
 * ranks, sorts the hand, raises or reads picked slots, and removes picked cards by compacting. A
 * slot is a position in seat.Cards below HeldCount(seat), and raised[i] belongs to the card in
 * slot i, so any step that moves cards must move or clear the flags with them.
 */
#include "play/hand.h"

#include <utility>

namespace qintar {

// Scans only the first size_ entries one by one, so a repeated slot in the pick makes no
// difference here.
bool SlotPick::Contains(int slot) const {
    for (int i = 0; i < size_; ++i) {
        if (slots_[i] == slot) return true;
    }
    return false;
}

RankTally RankTally::Of(const SeatState& seat) {
    RankTally t;
    const int n = HeldCount(seat);
    for (int k = 0; k < n; ++k) {
        const int r = seat.Cards[k].Code.CardRank();
        // Codes outside kLowestRank..kBigJoker are skipped, so they neither count nor set First.
        if (r < kLowestRank || r > kBigJoker) continue;
        if (t.Count[r] == 0) t.First[r] = k;
        ++t.Count[r];
    }
    return t;
}

int RankTally::Lowest() const {
    for (int r = kLowestRank; r <= kBigJoker; ++r) {
        if (Count[r] > 0) return r;
    }
    // 0 means the seat holds no card in that range.
    return 0;
}

void SortHand(SeatState& seat, int count) {
    // The count is clamped, so -3 sorts nothing and anything above kMaxCards sorts kMaxCards
    // slots.
    const int n = count < 0 ? 0 : (count > kMaxCards ? kMaxCards : count);
    auto& cards = seat.Cards;
    // Two exchange passes, as the hand has always been sorted: by rank first, then by
    // suit within a rank. The order of two identical cards is whatever the passes leave.
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            // Higher ranks move to the front; only Code is swapped, so the other fields of each
            // slot stay where they are.
            if (cards[i].Code.CardRank() < cards[j].Code.CardRank()) std::swap(cards[i].Code, cards[j].Code);
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (cards[i].Code.CardRank() == cards[j].Code.CardRank() &&
                cards[i].Code.SuitMask() < cards[j].Code.SuitMask()) {
                std::swap(cards[i].Code, cards[j].Code);
            }
        }
    }
}

void SortHandLowered(SeatState& seat, RaisedSlots& raised, int count) {
    // Sorting moves cards between slots, so the flags are cleared first rather than left on the
    // wrong cards.
    LowerAll(raised);
    SortHand(seat, count);
}

bool AnyRaised(const SeatState& seat, const RaisedSlots& raised) {
    const int n = HeldCount(seat);
    for (int i = 0; i < n; ++i) {
        if (raised[i]) return true;
    }
    return false;
}

void LowerAll(RaisedSlots& raised) { raised.fill(false); }

void RaisePick(const SeatState& seat, const SlotPick& pick, RaisedSlots& raised) {
    const int n = HeldCount(seat);
    for (const int slot : pick.Slots()) {
        if (slot >= 0 && slot < n) raised[slot] = true;
    }
}

SlotPick RaisedPick(const SeatState& seat, const RaisedSlots& raised) {
    SlotPick pick;
    const int n = HeldCount(seat);
    for (int i = 0; i < n; ++i) {
        if (raised[i]) pick.Push(i);
    }
    return pick;
}

void RemoveSlots(SeatState& seat, RaisedSlots& raised, const SlotPick& pick) {
    const int n = HeldCount(seat);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        // Kept cards keep their order, and each one's flag moves with it: with 5 cards and pick
        // {1,3}, slots 0, 2 and 4 become 0, 1 and 2, and CardCount becomes 3.
        if (pick.Contains(i)) continue;
        seat.Cards[kept] = seat.Cards[i];
        raised[kept] = raised[i];
        ++kept;
    }
    // Flags from the new count up to kMaxCards are cleared, so no flag is left past the held
    // cards.
    for (int i = kept; i < kMaxCards; ++i) raised[i] = false;
    seat.CardCount = static_cast<std::int16_t>(kept);
}

}  // namespace qintar
