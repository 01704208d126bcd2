// The game-history file as the session stores sheets in it and the sheet
// window reads them back. A sheet's text is made on the window thread and the
// file's work done on the file's own thread (GameHistoryFile), so a save never
// holds the window; a load and the delete come after the saves handed over
// before them. The first sheet of a stay at the table that cannot be stored is
// told to the player as a line of the chat history, which leaves the status
// lines to what the hand wrote there; each kind of failure once on standard
// error. A failure comes back from the file's thread to the window thread.
#pragma once

#include "services/game_history.h"
#include "session/result_ports.h"
#include "table/chat/table_chat.h"

#include <QObject>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace qintar {

class HistoryService final : public GameHistory {
public:
    explicit HistoryService(TableChat& chat, GameHistoryFile file = GameHistoryFile())
        : chat_(chat), file_(std::move(file)) {}
    // The saves handed over are finished first; a failure they report is not told.
    ~HistoryService() override { file_.Finish(); }
    HistoryService(const HistoryService&) = delete;
    HistoryService& operator=(const HistoryService&) = delete;

    // GameHistory. The sheet is handed over and the call returns; a failure is
    // told at a later turn of the window's event loop.
    void SaveGameSheet(int game, const SheetLists& lists) override;
    // The delete is handed over after the saves before it, and the call returns.
    void DeleteHistory() override;

    // The lists of game n as far as they read back (GameHistoryFile::Load),
    // once the saves handed over before are done.
    std::vector<std::vector<std::string>> Load(int game) const { return file_.Load(game); }

    // Waits until the file's work handed over so far is done: before the
    // process ends, so the file is left as the last save or delete made it.
    // What a failed save reports reaches the window at the event loop's next turn.
    void Finish() const { file_.Finish(); }

    // The work handed over to the file before is finished first: what it tells comes back here.
    void SetFile(const GameHistoryFile& file) {
        file_.Finish();
        file_ = file;
    }
    const GameHistoryFile& File() const { return file_; }

private:
    // On the window thread: a save of that stay at the table was not stored.
    void NotStored(std::uint64_t stay, const std::string& why);

    TableChat& chat_;
    QObject replies_;  // the window thread's: the file's thread reaches it through queued calls
    GameHistoryFile file_;
    std::uint64_t stay_ = 0;              // stays at the table left so far
    bool failureTold_ = false;            // to the player, in this stay at the table
    std::set<std::string> failuresTold_;  // the kinds of failure written to standard error
};

}  // namespace qintar
