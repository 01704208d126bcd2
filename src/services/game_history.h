// The game-history file "info.qv": the result sheet of every game played at
// the current table, one INI section per game ("juNum:<n>") with a count key
// and a key per line for each of the sheet's ten lists. It lives in the
// user's data folder for the stay only: it is deleted when the table is left
// and removed at start (a file an earlier run left behind), so nothing is
// ever read from it after a crash.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qintar {

inline constexpr int kHistoryLists = 10;
// Told to the player the first time a sheet could not be stored.
inline constexpr const char* kHistoryNotSavedText = "战绩保存失败，本桌战绩将无法查看。";
// Most lines read back for one list: a sheet column holds about thirty.
inline constexpr int kMaxHistoryLines = 64;
// Longest line read back, in characters.
inline constexpr int kMaxHistoryLineChars = 64;

class GameHistoryFile {
public:
    using Sheet = std::array<std::vector<std::string>, kHistoryLists>;
    // Told on the file's worker thread when a save handed over is done: whether
    // the sheet was stored, and when not, why (a refused folder, the system's
    // error). It must not call back into the file.
    using SaveDone = std::function<void(bool stored, const std::string& why)>;

    // $XDG_DATA_HOME/qintar/info.qv (~/.local/share when unset).
    static QString DefaultPath();

    // The file's work runs on a thread of its own, started with the first
    // call: one at a time, in the order handed over. Copies share that thread
    // and the text kept of the file (see SaveLater); the last copy to go
    // finishes what was handed over before it ends.
    explicit GameHistoryFile(QString path = DefaultPath());
    const QString& Path() const { return path_; }

    // Stores the lists under game n, replacing an earlier sheet of that game
    // whole. The sheet's text (its lines in GBK and its keys) is made on the
    // calling thread; the file's work is handed over to the worker, and the
    // call returns: the calling thread never waits for the file. There the
    // file is written once, to a temporary file beside it that is renamed over
    // it, so a reader finds the old file or the new one whole, never half a
    // sheet. The text written is kept, and the next save or load takes it
    // instead of reading the file only while nothing has changed the file
    // since (same device, inode, size, modification and change times, and a
    // watch on the file has seen no write and no change of its attributes); a
    // file changed in any way or replaced is read again. Nothing waits for the
    // disk. Its folder must be the client's own (EnsureOwnFolder); a folder or
    // a file that is a symbolic link is refused. `done`, when given, is told
    // the outcome on the worker.
    void SaveLater(int game, const Sheet& lists, SaveDone done = {}) const;

    // SaveLater, waiting for the outcome: false on failure, with the reason in
    // `why` when given.
    bool Save(int game, const Sheet& lists, std::string* why = nullptr) const;

    // The lists of game n as far as they read back, once the work handed over
    // before has been done (a sheet handed over is seen): list i is present
    // when its count key reads as a number; the load stops at the first list
    // that does not. Counts are bounded by kMaxHistoryLines and lines by
    // kMaxHistoryLineChars; a line that reads empty is " ". Nothing for game 0
    // or a missing file; nothing is read through a symbolic link.
    std::vector<std::vector<std::string>> Load(int game) const;

    // Deletes the file when it exists, after the work handed over before it,
    // so no sheet handed over earlier is written after the delete; nothing is
    // removed through a linked folder, and a link in the file's place is
    // removed, not followed. Remove waits until the file is gone; RemoveLater
    // hands the delete over and returns.
    void Remove() const;
    void RemoveLater() const;

    // Waits until the work handed over so far is done (and its `done` told).
    void Finish() const;

private:
    struct KnownText;
    struct Worker;

    QString path_;
    std::shared_ptr<Worker> worker_;
};

// The section and keys of the file.
std::string HistorySection(int game);
std::string HistoryCountKey(int list);
std::string HistoryLineKey(int list, int line);

}  // namespace qintar
