// Server commands of a hand built for tests, and a dealt hand with both marked jokers.
#pragma once

#include "core/cards.h"
#include "protocol/command.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qintar::testing {

inline void PutCard(Command& c, std::size_t offset, CardCode code) {
    for (int b = 0; b < 4; ++b) c[offset + b] = static_cast<std::uint8_t>(code.value >> (8 * b));
}

inline Command Cmd(std::uint8_t type, std::initializer_list<std::pair<int, int>> bytes = {}) {
    Command c{};
    c[kTypeOffset] = type;
    for (auto [offset, value] : bytes) c[offset] = static_cast<std::uint8_t>(value);
    return c;
}

// The emperor's card and the guard's card.
inline CardCode EmperorCard(int id) { return CardCode::Make(kBigJoker, 0, id, 1); }
inline CardCode GuardCard(int id) { return CardCode::Make(kSmallJoker, 0, id, 1); }

// 33 cards in a dealt (unsorted) order: both marked jokers, a plain big and small
// joker, and plain cards from 6 to the two; ids 0 to 32 in the order dealt.
inline std::vector<CardCode> DealtHand() {
    std::vector<CardCode> cards;
    const int ranks[29] = {6,  9,  12, 15, 7,  10, 13, 8, 11, 14, 6, 9,  12, 15, 7,
                           10, 13, 8,  11, 14, 9,  12, 7, 10, 13, 8, 11, 14, 9};
    int id = 0;
    cards.push_back(CardCode::Make(kSmallJoker, 0, id++));
    for (int i = 0; i < 14; ++i) cards.push_back(CardCode::Make(ranks[i], 1 << (i % 4), id++));
    cards.push_back(EmperorCard(id++));
    for (int i = 14; i < 29; ++i) cards.push_back(CardCode::Make(ranks[i], 1 << (i % 4), id++));
    cards.push_back(GuardCard(id++));
    cards.push_back(CardCode::Make(kBigJoker, 0, id++));
    return cards;
}

inline Command Deal(const std::vector<CardCode>& cards, int count = 33) {
    Command c = Cmd(CmdDeal, {{8, count}});
    for (std::size_t i = 0; i < cards.size() && 16 + 4 * i + 3 < kCommandSize; ++i) PutCard(c, 16 + 4 * i, cards[i]);
    return c;
}

// A play relayed: who played, who is next, the trick state, and the cards (none: a pass).
inline Command Play(int mask, int nextMask, int trick, const std::vector<CardCode>& cards = {}, int kind = 1) {
    Command c =
        Cmd(CmdPlay, {{6, mask}, {11, nextMask}, {15, trick}, {17, int(cards.size())}, {18, cards.empty() ? 0 : kind}});
    for (std::size_t k = 0; k < cards.size() && 20 + 4 * k + 3 < kCommandSize; ++k) PutCard(c, 20 + 4 * k, cards[k]);
    return c;
}

}  // namespace qintar::testing
