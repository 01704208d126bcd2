// Where a seat named on the wire sits at this table.
#pragma once

#include "core/game_state.h"
#include "protocol/command.h"

#include <cstdint>

namespace qintar {

// The table position (0 the local player, then 1 to 4 around the table) of
// the seat named by a mask byte from the wire: the byte is taken with 0x1F,
// a mask of several seats names its highest, and before the own seat is
// known the view seat is the absolute seat.
inline int ViewSeatOfMask(const SessionState& state, std::uint8_t maskByte) {
    const int seat = SeatIndexOfMask(maskByte & kSeatMaskBits);
    const int own = SeatIndexOfMask(state.Seats[0].SeatMask & kSeatMaskBits);
    return ViewSeat(seat, own);
}

}  // namespace qintar
