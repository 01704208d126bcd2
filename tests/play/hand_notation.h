// Hands and plays written as text in tests: "bj sj Q Q 10 9 6", ranks 6-10, J, Q,
// K, A, 2, sj, bj. Cards of one rank get spades, hearts, clubs, diamonds in turn;
// card ids count up from 0 in the order written.
#pragma once

#include "core/cards.h"
#include "core/seat_state.h"
#include "play/hand.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace qintar::testing {

inline int RankOf(const std::string& t) {
    if (t == "J") return 11;
    if (t == "Q") return 12;
    if (t == "K") return 13;
    if (t == "A") return 14;
    if (t == "2") return 15;
    if (t == "sj") return 16;
    if (t == "bj") return 17;
    return std::stoi(t);
}

inline std::string NameOf(int rank) {
    switch (rank) {
    case 11: return "J";
    case 12: return "Q";
    case 13: return "K";
    case 14: return "A";
    case 15: return "2";
    case 16: return "sj";
    case 17: return "bj";
    default: return std::to_string(rank);
    }
}

inline std::vector<CardCode> Cards(std::string_view text) {
    std::vector<CardCode> out;
    std::istringstream in{std::string(text)};
    std::string token;
    int seen[18] = {};
    while (in >> token) {
        const int r = RankOf(token);
        const int suit = r >= 16 ? 0 : (8 >> (seen[r]++ % 4));
        out.push_back(CardCode::Make(r, suit, static_cast<int>(out.size())));
    }
    return out;
}

inline std::vector<std::int32_t> Keys(std::string_view text) {
    std::vector<std::int32_t> keys;
    for (const CardCode c : Cards(text)) keys.push_back(c.PlayKey());
    return keys;
}

// A hand in hand order; slot i shows picture i.
inline SeatState Hand(std::string_view text) {
    SeatState seat;
    const auto cards = Cards(text);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        seat.Cards[i].Code = cards[i];
        seat.Cards[i].ImageIndex = static_cast<std::int16_t>(i);
    }
    seat.CardCount = static_cast<std::int16_t>(cards.size());
    SortHand(seat, seat.CardCount);
    return seat;
}

inline std::string Names(std::span<const CardCode> cards) {
    std::string s;
    for (const CardCode c : cards) s += (s.empty() ? "" : " ") + NameOf(c.CardRank());
    return s;
}

// The picked cards by rank, in slot order.
inline std::string Describe(const SeatState& hand, const SlotPick& pick) {
    std::vector<int> slots(pick.Slots().begin(), pick.Slots().end());
    std::sort(slots.begin(), slots.end());
    std::vector<CardCode> cards;
    for (const int s : slots) cards.push_back(hand.Cards[s].Code);
    return pick.Empty() ? "-" : Names(cards);
}

inline std::vector<int> SortedSlots(const SlotPick& pick) {
    std::vector<int> slots(pick.Slots().begin(), pick.Slots().end());
    std::sort(slots.begin(), slots.end());
    return slots;
}

}  // namespace qintar::testing
