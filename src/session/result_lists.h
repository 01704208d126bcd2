// A hand's result sheet as the result windows show it: the lines of its ten
// lists and the colours of the names.
#pragma once

#include "core/game_state.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qintar {

// Lists 0 to 4: the columns of the view seats; 5 to 9: their final-score lines.
inline constexpr int kSheetLists = 10;
using SheetLists = std::array<std::vector<std::string>, kSheetLists>;

enum class NameColour { Yellow, Red, Green };

// A name on a hand's sheet: green for a winner of the hand, red for everyone else.
constexpr NameColour SheetNameColour(bool won) { return won ? NameColour::Green : NameColour::Red; }

// The names of the sheet of an earlier game, coloured from the winners the
// table kept of it; nothing for a game whose winners were not kept.
inline std::optional<std::array<NameColour, kViewSeats>> KeptSheetNames(const TableState& table, int game) {
    if (!WinnersKept(game)) return std::nullopt;
    std::array<NameColour, kViewSeats> names{};
    for (int v = 0; v < kViewSeats; ++v) names[v] = SheetNameColour(table.GameWinners[v][game]);
    return names;
}

}  // namespace qintar
