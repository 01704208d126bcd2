// The tables that map each picture role to its resource id, for the screen
// size in use. 0 marks an element with no picture.
#pragma once

#include <array>

namespace qintar {

struct ImageResIdTables {
    std::array<int, 64> CardFaceResIds{};
    std::array<int, 2> PortraitResIds{};
    std::array<int, 20> AnNiuResIds{};
    std::array<int, 8> DialogButtonResIds{};
    std::array<int, 15> OperationResIds{};
    std::array<int, 39> SpeakResIds{};
    std::array<int, 20> AvatarResIds{};
    std::array<int, 4> ReadyMarkResIds{};
    std::array<int, 7> DecisionResIds{};
    std::array<int, 13> ImCmdResIds{};
    std::array<int, 6> VideoFormResIds{};
};

// Fills every table for the given scale: the large set at exactly 1.0, the
// small set at any other scale.
ImageResIdTables InitImageResIds(double screenScaleX);

}  // namespace qintar
