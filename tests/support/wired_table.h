// The program's own wiring (`Client`), offscreen, with only its outer edges
// swapped for quiet ones: the socket (connected, going nowhere), the clock
// (standing still), the waits (returning at once), sound and voices (silent),
// the video library (no relay, no camera) and the lobby's windows (always
// there, taking every message); the process's end is only counted. The table
// is laid out as start-up lays it out. For tools and fuzz targets that drive
// the real handlers without a server, and for tests of the windows.
#pragma once

#include "app/client.h"
#include "link/lobby/lobby_link.h"
#include "session/resets.h"
#include "support/quiet_ports.h"
#include "video/library/video_library.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <string>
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

// The lobby's and the plug-in's windows: there, and taking every message.
class QuietWindows final : public WindowPort {
public:
    bool FindWindow(const std::string&) override { return true; }
    bool SendSysCommand(const std::string&, std::uint32_t) override { return true; }
    bool PostMessage(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t) override { return true; }
    bool PostAnswer(const std::string&, std::uint32_t) override { return true; }
};

// What a test or tool puts in place of the wired table's own parts; each
// left empty keeps the quiet one.
struct WiredSwaps {
    QString PhraseFile{};           // the phrases' chat.ini
    QSize Screen{1024, 768};        // the screen the table is laid out for
    ChatVoice* Voice = nullptr;     // the voices of chat phrases: none play
    QString SoundFolder{};          // where the voices are looked for
    GameSocket* Socket = nullptr;   // the game server's socket: connected, going nowhere
    VideoLibrary* Video = nullptr;  // the camera and the video relay: none
};

// Built with the table laid out.
struct WiredTable {
    explicit WiredTable(QString phraseFile) : WiredTable(WiredSwaps{.PhraseFile = std::move(phraseFile)}) {}
    explicit WiredTable(WiredSwaps swaps) : swaps_(std::move(swaps)) {
        client.SetProcessEnd([this] { ++ends; });
        // As start-up lays the table out (its host's LayOutTable), on the screen the test names.
        ResetTableState(state);
        StartTableWindow(form, state.View, swaps_.Screen);
        session.SetRandom([] { return 0.5; });
    }

    WiredSwaps swaps_;
    int ends = 0;  // how often the process was ended
    QuietVoice quietVoice;
    QuietSwitches switches;
    QuietPorts quiet;  // the sound the handlers play (off unless `quiet.soundOn`) and the waits
    QuietSocket quietSocket;
    FixedClock clock;
    QuietWindows windows;
    NullVideoLibrary library;
    Client client{ClientEdges{.Socket = swaps_.Socket != nullptr ? swaps_.Socket : &quietSocket,
                              .Time = &clock,
                              .Wait = &quiet,
                              .Sound = &quiet,
                              .Switches = &switches,
                              .Voice = swaps_.Voice != nullptr ? swaps_.Voice : &quietVoice,
                              .Video = swaps_.Video != nullptr ? swaps_.Video : &library,
                              .Windows = &windows,
                              .PhraseFile = swaps_.PhraseFile,
                              .SoundFolder = swaps_.SoundFolder}};
    ClientTestView app = client.Test();
    GameState& state = app.State;
    MainForm& form = app.Form;
    TableWindowView& view = app.View;
    HandTableView& hand = app.Hand;
    TableVideoPanes& panes = app.Panes;
    Session& session = app.Session;
    CommandLink& link = app.Link;
    TableChat& chat = app.Chat;
    ExitWindows& exits = app.Exits;
};

}  // namespace qintar::testing
