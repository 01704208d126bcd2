// The game-history file as the session stores sheets in it and the sheet
// window reads them back. The first sheet of a stay at the table that cannot
// be stored is told to the player as a line of the chat history, which leaves
// the status lines to what the hand wrote there; each kind of failure once on
// standard error.
#pragma once

#include "services/game_history.h"
#include "session/result_ports.h"
#include "table/chat/table_chat.h"

#include <set>
#include <string>
#include <vector>

namespace qintar {

class HistoryService final : public GameHistory {
public:
    explicit HistoryService(TableChat& chat, GameHistoryFile file = GameHistoryFile())
        : chat_(chat), file_(std::move(file)) {}

    // GameHistory.
    void SaveGameSheet(int game, const SheetLists& lists) override;
    void DeleteHistory() override;

    // The lists of game n as far as they read back (GameHistoryFile::Load).
    std::vector<std::vector<std::string>> Load(int game) const { return file_.Load(game); }

    void SetFile(const GameHistoryFile& file) { file_ = file; }
    const GameHistoryFile& File() const { return file_; }

private:
    TableChat& chat_;
    GameHistoryFile file_;
    bool failureTold_ = false;            // to the player, in this stay at the table
    std::set<std::string> failuresTold_;  // the kinds of failure written to standard error
};

}  // namespace qintar
