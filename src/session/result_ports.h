// What the session and the button bar ask of the result windows, the
// game-history file and the table's neighbouring windows. Pure interfaces:
// the table implements them, tests record them.
#pragma once

#include "core/game_state.h"
#include "session/result_lists.h"

#include <array>
#include <string>

namespace qintar {

// The result windows (the sheet of the hand and the table of hands played),
// and the seat texts a result changes: what seating, the end of a hand, the
// aborts, a press on the table and leaving ask of them.
class ResultWindows {
public:
    virtual ~ResultWindows() = default;
    // A seat taken: its column heads and portraits in both result windows.
    virtual void ShowSeatInResults(int view, const std::string& nickname, int avatarIndex) = 0;
    // Each hand-over record: the sheet's ten lists emptied.
    virtual void ClearResultLists() = 0;
    // The sheet's ten lists replaced, its names coloured.
    virtual void ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& names) = 0;
    // The table of hands: one more grade line at seat v and its total.
    virtual void AddHeroScore(int view, const std::string& grade, const std::string& total) = 0;
    // The table of hands: one more line of game numbers.
    virtual void AddHeroGame(const std::string& numberLine) = 0;
    // The seat's level and coins on the table.
    virtual void ShowSeatLevel(int view, const std::string& title) = 0;
    virtual void ShowSeatCash(int view, const std::string& text) = 0;
    // The first count cards of a seat (sorted into hand order by the session) laid face up.
    virtual void LayoutResultCards(int view, int count) = 0;
    // The sheet centred over the table, topmost and shown.
    virtual void PopUpScore() = 0;
    // The table of hands shown, not modal (the table closed, a player left the game).
    virtual void ShowHero() = 0;
    // The sheet shown (players out of coins).
    virtual void ShowScore() = 0;
    // Both result windows hidden.
    virtual void HideResultWindows() = 0;
    // Leaving the table: both windows emptied (names yellow) and hidden.
    virtual void ClearResults() = 0;
};

// The game-history file: one sheet per game played at the table.
class GameHistory {
public:
    virtual ~GameHistory() = default;
    virtual void SaveGameSheet(int game, const SheetLists& lists) = 0;
    // The file removed: the table was left.
    virtual void DeleteHistory() = 0;
};

// The button bar's windows.
class BarWindows {
public:
    virtual ~BarWindows() = default;
    // Both result windows hidden.
    virtual void HideResultWindows() = 0;
    // 隐藏: the table minimised, both result windows hidden (the bar's
    // neighbours hide the rest).
    virtual void HideTable() = 0;
    // 战绩: the sheet centred; hidden when shown, else filled with the sheet of that game and shown.
    virtual void ToggleScoreSheet(int game) = 0;
    // 历史: the table of hands centred and shown or hidden.
    virtual void ToggleHero() = 0;
    // 规则: the rules page in the desktop's browser.
    virtual void OpenRulesPage() = 0;
};

// The windows of the chat and the sound settings, as the bar opens them.
class BarNeighbours {
public:
    virtual ~BarNeighbours() = default;
    // 发送: the chat box sent as one line.
    virtual void SendChatLine() = 0;
    // 聊天: the chat history shown or hidden.
    virtual void ToggleChatHistory() = 0;
    // 设置: the sound settings shown or hidden.
    virtual void ToggleSoundSettings() = 0;
    // 隐藏: the chat history, the phrase window and the sound settings hidden.
    virtual void HideSideWindows() = 0;
};

}  // namespace qintar
