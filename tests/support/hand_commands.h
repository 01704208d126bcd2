// Server commands of a hand built for tests, and a dealt hand with both marked jokers.
#pragma once

#include "core/cards.h"
#include "protocol/command.h"
#include "support/server_command.h"

#include <vector>

namespace qintar::testing {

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

// The deal: the count at [8], the cards from [16].
inline Command Deal(const std::vector<CardCode>& cards, int count = 33) {
    return Wire(CmdDeal).At(8, static_cast<std::uint8_t>(count)).Cards(16, cards);
}

// A play relayed: who played, who is next, the trick state, and the cards (none: a pass).
inline Command Play(int mask, int nextMask, int trick, const std::vector<CardCode>& cards = {}, int kind = 1) {
    return Wire(Cmd(CmdPlay,
                    {{6, mask}, {11, nextMask}, {15, trick}, {17, int(cards.size())}, {18, cards.empty() ? 0 : kind}}))
        .Cards(20, cards);
}

}  // namespace qintar::testing
