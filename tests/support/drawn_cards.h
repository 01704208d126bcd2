// What the recording views log where their real views draw from the state:
// the state they read (DrawsFromState), and cards as text, each card's face
// and the picture that shows it, in the order of the slots (an own card that
// stands raised marked so).
#pragma once

#include "core/cards.h"
#include "core/game_state.h"

#include <gtest/gtest.h>

#include <string>

namespace qintar::testing {

// A card's face: its rank ("6" to "10", "J", "Q", "K", "A", "2", "SJ", "BJ"),
// then its suit ("D", "C", "H", "S"; none for a joker), then "*" on a marked
// joker: "10S", "AH", "BJ*". A rank outside the cards reads "?" and its number.
inline std::string FaceText(CardCode code) {
    static constexpr const char* kRanks[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "SJ", "BJ"};
    const int rank = code.CardRank();
    std::string face = rank >= 6 && rank <= kBigJoker ? kRanks[rank - 6] : "?" + std::to_string(rank);
    switch (code.SuitMask()) {
    case 1: face += "D"; break;
    case 2: face += "C"; break;
    case 4: face += "H"; break;
    case 8: face += "S"; break;
    default: break;
    }
    if (code.IsMarkedJoker()) face += "*";
    return face;
}

// One card of a seat as drawn: "face/picture", "KH/3".
inline std::string SlotText(const SeatState& seat, int slot) {
    if (slot < 0 || slot >= kMaxCards) return "-";
    const CardSlot& card = seat.Cards[slot];
    return FaceText(card.Code) + "/" + std::to_string(card.ImageIndex);
}

// The first `count` cards of a seat in slot order, each as SlotText, one space
// apart; "none" for no card.
inline std::string CardsText(const SeatState& seat, int count) {
    if (count <= 0) return "none";
    std::string out;
    for (int slot = 0; slot < count && slot < kMaxCards; ++slot) {
        if (slot > 0) out += " ";
        out += SlotText(seat, slot);
    }
    return out;
}

// The own hand as the table draws it: each card as SlotText in slot order,
// with "^" after a card that stands raised (its raised mark, which the table
// draws as the card's height); "none" for no card.
inline std::string OwnCardsText(const SessionState& state) {
    const SeatState& hand = state.Seats[0];
    const int count = hand.CardCount;
    if (count <= 0) return "none";
    std::string out;
    for (int slot = 0; slot < count && slot < kMaxCards; ++slot) {
        if (slot > 0) out += " ";
        out += SlotText(hand, slot);
        if (state.Hand.OwnRaised[slot]) out += "^";
    }
    return out;
}

// The state a recording view reads at a call whose real view draws from it,
// handed over as the real view's is at wiring.
class DrawsFromState {
public:
    void DrawFrom(const SessionState& state) { drawnFrom_ = &state; }

protected:
    const SessionState* DrawnState() const {
        if (drawnFrom_ == nullptr) ADD_FAILURE() << "the recording view draws from no state: hand it one (DrawFrom)";
        return drawnFrom_;
    }
    const SeatState& Drawn(int view) const {
        static const SeatState kNone{};
        const SessionState* state = DrawnState();
        return state != nullptr && view >= 0 && view < kViewSeats ? state->Seats[view] : kNone;
    }

private:
    const SessionState* drawnFrom_ = nullptr;
};

}  // namespace qintar::testing
