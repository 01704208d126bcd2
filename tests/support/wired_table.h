// The table window with every window of the program and the real session,
// link and main loop over them, offscreen, wired as the program wires them.
// What would reach outside the process is quiet: the lobby, the process end,
// sound and voices, the socket, the advertisement browser, video (a library
// with no relay and no camera) and time (a wait returns at once). For tools
// and fuzz targets that drive the real handlers without a server, and for
// tests of the windows.
#pragma once

#include "link/command_link.h"
#include "link/main_loop.h"
#include "services/image_res_ids.h"
#include "session/hand_result.h"
#include "session/resets.h"
#include "session/session.h"
#include "session/session_link.h"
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

#include <QSize>
#include <QString>

#include <utility>

namespace qintar::testing {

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

// What a test or tool puts in place of the wired table's own parts; each
// left empty keeps the wired one.
struct WiredSwaps {
    QString PhraseFile{};          // the phrases' chat.ini
    QSize Screen{1024, 768};       // the screen the table is laid out for
    ChatVoice* Voice = nullptr;    // the voices of chat phrases: none play
    QString SoundFolder{};         // where the voices are looked for
    GameSocket* Socket = nullptr;  // the game server's socket: connected, going nowhere
};

// Built with the table laid out. The one list of the program's ports in the
// tests: a test that needs one part of its own swaps it in through WiredSwaps.
struct WiredTable {
    explicit WiredTable(QString phraseFile) : WiredTable(WiredSwaps{.PhraseFile = std::move(phraseFile)}) {}
    explicit WiredTable(WiredSwaps swaps) : swaps_(std::move(swaps)) {
        form.StartOnScreen(swaps_.Screen);
        ResetTableState(state);
        chat.ConnectInput(session.Chat());
        sessionLink.Attach(session);
        session.SetHandResult(&handResult);
        session.SetRandom([] { return 0.5; });
    }

    WiredSwaps swaps_;
    GameState state;
    MainForm form{state.View};
    QuietVoice quietVoice;
    RefusedPlayNotice notice{form};
    TableChat chat{form, state.View, swaps_.Voice != nullptr ? *swaps_.Voice : quietVoice, swaps_.SoundFolder,
                   swaps_.PhraseFile};
    TableWindowView view{form, state,
                         TableNeighbours{.Chat = &chat, .Notice = &notice, .Zooms = nullptr, .Unload = nullptr}};
    HandTableView hand{form, state, notice};
    ExitWindows exits{form, form.ResIds(), form.pic1};
    HistoryService history{form};
    ResultTableView results{form, state, history};
    QuietSwitches switches;
    SoundSettings settings{form, *form.pic1, form.ResIds(), switches, state};
    TableTimers timers{&form};
    NullVideoLibrary library;
    TableVideoPanes panes{form, state};
    PeerVideo video{state, library, panes};
    QuietPorts quiet;  // nothing reaches outside the process
    QuietSocket quietSocket;
    GameSocket& socket = swaps_.Socket != nullptr ? *swaps_.Socket : quietSocket;
    FixedClock clock;
    CommandLink link{state.Link, socket};
    SessionLink sessionLink;  // the loop's calls, to the session once it is built
    MainLoop loop{state, link, socket, clock, sessionLink};
    TableSecondaryWindows secondary{results, chat, settings, exits, notice};
    Session session{state, link, loop,
                    Ports{.Table = view,
                          .Cards = view,
                          .Animation = view,
                          .Sound = quiet,
                          .Lobby = quiet,
                          .Process = quiet,
                          .Video = video,
                          .Connection = quiet,
                          .Wait = quiet,
                          .Windows = secondary,
                          .Advert = quiet,
                          .Hand = hand,
                          .Seats = view,
                          .Results = results,
                          .Exits = exits,
                          .Chat = chat,
                          .Timers = timers,
                          .Relink = quiet}};
    HandResult handResult{state, loop, session.GetPorts(), results, history};
};

}  // namespace qintar::testing
