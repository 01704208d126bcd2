// The own hand as the rules see it: hand order, the raised cards, a tally of the
// ranks held, and small lists of slots. Everything here works on slots of a
// SeatState; the window maps each slot to its picture through ImageIndex.
#pragma once

#include "core/cards.h"
#include "core/seat_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace qintar {

// Per slot of the own hand: true while the card stands raised.
using RaisedSlots = std::array<bool, kMaxCards>;

// An ordered list of hand slots, at most one hand's worth; never allocates.
class SlotPick {
public:
    // Appends a slot; false (and nothing appended) when the list is full.
    bool Push(int slot) {
        if (size_ >= kMaxCards) return false;
        slots_[size_++] = static_cast<std::int8_t>(slot);
        return true;
    }
    bool Contains(int slot) const;
    int Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    int operator[](int i) const { return slots_[i]; }
    std::span<const std::int8_t> Slots() const { return {slots_.data(), static_cast<std::size_t>(size_)}; }
    void Clear() { size_ = 0; }
    friend bool operator==(const SlotPick& a, const SlotPick& b) {
        return std::equal(a.Slots().begin(), a.Slots().end(), b.Slots().begin(), b.Slots().end());
    }

private:
    std::array<std::int8_t, kMaxCards> slots_{};
    int size_ = 0;
};

// The number of cards the seat holds, bounded to its slots.
inline int HeldCount(const SeatState& seat) {
    return seat.CardCount < 0 ? 0 : (seat.CardCount > kMaxCards ? kMaxCards : seat.CardCount);
}

// Per rank 6 to 17: how many cards of it the hand holds and the first slot holding it.
// Cards of a rank outside 6 to 17 are not counted.
struct RankTally {
    std::array<int, kBigJoker + 1> Count{};
    std::array<int, kBigJoker + 1> First{};

    static RankTally Of(const SeatState& seat);
    int N(int rank) const { return rank >= kLowestRank && rank <= kBigJoker ? Count[rank] : 0; }
    int F(int rank) const { return rank >= kLowestRank && rank <= kBigJoker ? First[rank] : 0; }
    // The lowest rank held (the rank of the last slot in hand order); 0 for an empty hand.
    int Lowest() const;
};

// True when card a comes before card b in hand order: rank descending, then suit mask descending.
inline bool HandOrderBefore(CardCode a, CardCode b) {
    if (a.CardRank() != b.CardRank()) return a.CardRank() > b.CardRank();
    return a.SuitMask() > b.SuitMask();
}

// Puts the first `count` slots into hand order with the two exchange passes of the
// layout: codes move between slots, each slot keeps its ImageIndex.
void SortHand(SeatState& seat, int count);

// The hand put into hand order and laid along the base line, as the own hand's
// layout lays it: every raised mark is cleared (the layout lowers every card,
// and the sort moves codes under the slots' marks), then the first `count`
// slots are sorted.
void SortHandLowered(SeatState& seat, RaisedSlots& raised, int count);

bool AnyRaised(const SeatState& seat, const RaisedSlots& raised);
void LowerAll(RaisedSlots& raised);
// Raises every slot of the pick that lies inside the hand.
void RaisePick(const SeatState& seat, const SlotPick& pick, RaisedSlots& raised);
// The raised slots of the hand, in slot order.
SlotPick RaisedPick(const SeatState& seat, const RaisedSlots& raised);

// Takes the picked slots out of the hand: the later slots move down with their
// codes, pictures and raised marks, and CardCount drops.
void RemoveSlots(SeatState& seat, RaisedSlots& raised, const SlotPick& pick);

}  // namespace qintar
