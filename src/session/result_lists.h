// A hand's result sheet as the result windows show it: the lines of its ten
// lists and the colours of the names.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qintar {

// Lists 0 to 4: the columns of the view seats; 5 to 9: their final-score lines.
inline constexpr int kSheetLists = 10;
using SheetLists = std::array<std::vector<std::string>, kSheetLists>;

enum class NameColour { Yellow, Red, Green };

}  // namespace qintar
