// The end of a hand: the five seat records gathered, the sheet worked out and
// drawn, the win or lose animation with its sound and wait, the game counted,
// stored in the history file, and the ready countdown started.
#pragma once

#include "core/game_state.h"
#include "link/main_loop.h"
#include "session/handler_conventions.h"
#include "session/ports.h"
#include "session/result_ports.h"
#include "session/result_sheet.h"

#include <array>
#include <cstdint>

namespace qintar {

// Shown when a hand is over.
inline constexpr const char* kContinueText = "请点击【继续】按钮继续游戏！";
inline constexpr int kReadySeconds = 15;
inline constexpr int kWinAnimation = 421;
inline constexpr int kLoseAnimation = 422;

class HandResult final {
public:
    HandResult(SessionState& state, MainLoop& loop, const Ports& ports, ResultWindows& view, GameHistory& history)
        : state_(state), loop_(loop), ports_(ports), view_(view), history_(history) {}

    // One seat's record. Nothing shows until the fifth record of the hand is
    // in; a mask of 0 names seat 0, and a record naming several seats or a seat
    // already in is counted but drawn nowhere.
    void ShowResult(const HandOverMessage& m);

    // The records gathered so far are dropped: at each deal and when the table
    // is left, so two hands never mix in one sheet. A sheet being drawn stops
    // after its wait.
    void ResetResults();

    // The table was left: the records dropped, the history file deleted and
    // the result windows emptied.
    void TableLeft();

    int RecordsGathered() const { return count_; }

private:
    void Close(const ResultSheet& sheet);

    SessionState& state_;
    MainLoop& loop_;
    Ports ports_;
    ResultWindows& view_;
    GameHistory& history_;
    std::array<SeatResult, 5> buffer_{};
    PlacedRecords placed_{};
    int count_ = 0;
    std::uint8_t counted_ = 0;  // masks of the seats already in
    std::uint32_t generation_ = 0;
};

}  // namespace qintar
