// libFuzzer target: any bytes as a stream of 272-byte server commands (a short
// last command is padded with zeros), handed to the real session's
// ProcessCommand with the real handlers over the program's own wiring,
// offscreen: the table window, the hand, the chat with its history and
// bubbles, the result sheet, the hands table and the history file, the exit
// windows and the video panes (over a library with no relay and no camera).
// What reaches outside the process is a quiet stand-in: the lobby's windows,
// the process end, sound and voices, the socket and time (a wait returns at
// once, an end of the process is only counted).
//
// After every command the seating must hold: no account at two seats and at
// most five players present. Each input starts from a fresh state and an
// emptied table; the windows carry on.
#include "session/resets.h"
#include "session/stay.h"
#include "support/wired_table.h"
#include "table/table_view.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace qintar;

// The program's windows and session; sound on and the link up, so the
// handlers take their full paths.
struct Table : testing::WiredTable {
    Table() : WiredTable(QStringLiteral(QINTAR_CHAT_INI)) { quiet.soundOn = true; }
};

Table* table = nullptr;

// The seating the handlers keep: one seat per account, at most five present.
void CheckSeating() {
    const GameState& state = table->state;
    if (state.Seats[0].SeatMask > kSeatMaskBits) __builtin_trap();
    if (state.Table.PlayersPresent < 0 || state.Table.PlayersPresent > 5) __builtin_trap();
    for (int u = 0; u < kViewSeats; ++u) {
        const std::string& a = SeatedAccount(state, u);
        if (a.empty()) continue;
        for (int v = u + 1; v < kViewSeats; ++v)
            if (SeatedAccount(state, v) == a) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The history file goes to a folder of its own.
    static QTemporaryDir data;
    setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
    // Both live until the process ends: tearing Qt down at exit is not what is tested.
    new QApplication(*argc, *argv);
    table = new Table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameState fresh;
    fresh.View.ScreenScaleX = table->state.View.ScreenScaleX;
    fresh.View.ScreenScaleY = table->state.View.ScreenScaleY;
    fresh.Table.CardBaseTop = table->state.Table.CardBaseTop;
    fresh.Seats[0].Account = "alice";       // start-up's account
    fresh.Video.PeerServerLoggedIn = true;  // joins ask for video
    table->state = fresh;
    table->session.ResetTable();
    table->quietSocket.state = GameSocket::kConnected;
    table->state.Seats[0].Account = "alice";
    table->state.Login.LoggedIn = true;
    for (std::size_t at = 0; at < size; at += kCommandSize) {
        Command cmd{};
        std::memcpy(cmd.data(), data + at, std::min(kCommandSize, size - at));
        table->session.ProcessCommand(cmd);
        CheckSeating();
    }
    // Windows closed by the handlers go once the events run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
