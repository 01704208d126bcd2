// libFuzzer target: any bytes as a stream of 272-byte server commands (a short
// last command is padded with zeros), handed to the real session's
// ProcessCommand with the real handlers over the real windows, offscreen: the
// table window, the hand, the chat with its history and bubbles, the result
// sheet, the hands table and the history file, the exit windows and the video
// panes (over a library with no relay and no camera). What reaches outside the
// process is a quiet stand-in: the lobby, the process end, sound and voices,
// the socket, the advertisement browser and time (a wait returns at once, an
// end of the process is only counted).
//
// After every command the seating must hold: no account at two seats and at
// most five players present. Each input starts from a fresh state and an
// emptied table; the windows carry on.
#include "link/command_link.h"
#include "link/main_loop.h"
#include "platform/clock.h"
#include "platform/game_socket.h"
#include "services/image_res_ids.h"
#include "session/hand_result.h"
#include "session/resets.h"
#include "session/session.h"
#include "session/stay.h"
#include "support/quiet_ports.h"
#include "table/chat/table_chat.h"
#include "table/exit_windows.h"
#include "table/hand_table_view.h"
#include "table/main_form.h"
#include "table/reconnect_window.h"
#include "table/refused_play_notice.h"
#include "table/result_table_view.h"
#include "table/secondary_windows.h"
#include "table/table_video_panes.h"
#include "table/table_view.h"
#include "table/vos_set.h"
#include "video/library/video_library.h"
#include "video/peer/peer_video.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace qintar;

using testing::FixedClock;
using testing::QuietPorts;
using testing::QuietSocket;

// Voices of chat phrases: none play.
class QuietVoice final : public ChatVoice {
public:
    void PlayVoice(const QString&, int) override {}
    void PlayOwnClip(const QString&) override {}
};

// The settings window's switches: all on, changing nothing.
class QuietSwitches final : public SoundSwitches {
public:
    bool Get(int) const override { return true; }
    void Set(int, bool) override {}
    void StartMusic() override {}
    void StopWave() override {}
};

struct Table {
    GameState state;
    MainForm form{state.View};
    TableWindowView view{form, state};
    RefusedPlayNotice notice{form};
    HandTableView hand{form, state, notice};
    ExitWindows exits{form, form.ResIds(), form.pic1};
    ResultTableView results{form, state};
    QuietSwitches switches;
    SoundSettings settings{form, *form.pic1, form.ResIds(), switches, state};
    TableTimers timers;
    NullVideoLibrary library;
    TableVideoPanes panes{form, state};
    PeerVideo video{state, library, panes};
    QuietPorts quiet;  // nothing reaches outside the process
    QuietVoice voice;
    QuietSocket socket;
    FixedClock clock;
    CommandLink link{state.Link, socket};
    Session session{state, link, loop,
                    Ports{view, view, view, quiet, quiet, quiet, video, quiet, quiet, secondary, quiet, hand, view,
                          results, exits, chat, timers, quiet}};
    TableChat chat{form, state.View, session.Chat(), voice, QString(), QStringLiteral(QINTAR_CHAT_INI)};
    TableSecondaryWindows secondary{results, chat, settings, exits, notice};
    MainLoop loop{state, link, socket, clock, session};
    HandResult handResult{state, loop, session.GetPorts(), results, results};

    Table() {
        form.SizeToScreen(QSize(1024, 768));
        form.SetImageResIds(InitImageResIds(state.View.ScreenScaleX));
        ResetTableState(state);
        form.InitTableLayout();
        form.InitPlayLayout();
        view.SetChat(&chat);
        view.SetRefusedPlayNotice(&notice);
        // Sound on and the link up, so the handlers take their full paths.
        quiet.soundOn = quiet.connected = true;
        session.SetHandResult(&handResult);
        session.SetRandom([] { return 0.5; });
    }
};

Table* table = nullptr;

// The seating the handlers keep: one seat per account, at most five present.
void CheckSeating() {
    const GameState& state = table->state;
    if (state.Seats[0].SeatMask > kSeatMaskBits) __builtin_trap();
    if (state.View.PlayersPresent < 0 || state.View.PlayersPresent > 5) __builtin_trap();
    for (int u = 0; u < kViewSeats; ++u) {
        const std::string& a = SeatedAccount(state, table->view, u);
        if (a.empty()) continue;
        for (int v = u + 1; v < kViewSeats; ++v)
            if (SeatedAccount(state, table->view, v) == a) __builtin_trap();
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
    fresh.View.CardBaseTop = table->state.View.CardBaseTop;
    fresh.Seats[0].Account = "alice";      // start-up's account
    fresh.Link.PeerServerLoggedIn = true;  // joins ask for video
    table->state = fresh;
    table->session.ResetTable();
    table->state.Seats[0].Account = "alice";
    table->state.Link.LoggedIn = true;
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
