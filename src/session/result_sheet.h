// The result sheet of a hand, worked out from the five seat records: the lines
// of the ten lists of the sheet window, the colours of the names, each seat's
// score for the history table, its new level and balance, and the hand's
// sound. Working it out also books the hand into the shared state: the cards
// the other seats still hold, coins, wins and losses, the running totals and
// the winners of the game.
#pragma once

#include "core/game_state.h"
#include "protocol/server_messages.h"
#include "session/result_lists.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qintar {

inline constexpr int kHandRecords = 5;

enum class HandSound { None, Win, Lose };

// The forty level titles, "第一级" to "第四十级".
const std::array<std::string, 40>& LevelNames();

// A whole amount in plain decimal digits, a minus sign in front when negative.
std::string AmountText(double amount);

struct ResultSheet {
    std::int32_t Stake = 0;
    SheetLists Lists;
    std::array<NameColour, kViewSeats> Names{};
    // Per view seat: the score of this hand in the history table and the running total.
    std::array<std::string, kViewSeats> Grades;
    std::array<std::string, kViewSeats> Totals;
    // Per view seat: the level title when the record carried a level, and the balance.
    std::array<std::optional<std::string>, kViewSeats> Levels;
    std::array<std::string, kViewSeats> Cash;
    // The seats whose remaining cards are laid out face up, with their counts, in
    // the order of the records.
    std::vector<std::pair<int, int>> ResultCards;
    HandSound Sound = HandSound::None;
    bool LoneEmperor = false;  // the lone emperor's record was among the five: no animation
};

// Works out the sheet of a hand from its five records in order of arrival, with
// the stake read from the fifth, and books it into `state`. The game being
// closed is state.Table.GameCount + 1; GameCount itself is left alone. A seat mask of
// 0 names seat 0. A record whose `placed` entry is false (it named several
// seats, or a seat already in) stays off the sheet and the books.
using PlacedRecords = std::array<bool, kHandRecords>;
ResultSheet CloseHand(SessionState& state, const std::array<SeatResult, kHandRecords>& records,
                      const PlacedRecords& placed = {true, true, true, true, true});

}  // namespace qintar
