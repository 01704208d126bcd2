// One view seat of the array `Seats`: who sits there, what the table shows of
// it, the origin of its row of face-up cards and the cards it holds.
#pragma once

#include "core/cards.h"

#include <array>
#include <cstdint>
#include <string>

namespace qintar {

struct SeatState {
    std::string Account;  // login name; empty when nobody sits there
    std::uint8_t SeatMask = 0;
    bool NameShown = false;   // the seat's name label has a caption: somebody sits there
    bool ReadyShown = false;  // the seat's ready mark is visible
    std::int16_t RowLeft = 0;
    std::int16_t RowTop = 0;
    std::array<CardSlot, kMaxCards> Cards{};
    std::int16_t CardCount = 0;
};

}  // namespace qintar
