// The client's objects wired together, built in layers in the order they are
// declared: the platform and the services, the windows, the link (command
// link, main loop, lobby link, SOCKS5 client), the session over the windows
// and the link, what the player does, and start-up. Nothing is handed an
// object before it is built; what a lower layer reports up to the session
// (the windows' events, the main loop's ticks, the lobby's orders) is
// connected once the session is built. main() builds it and hands it the
// lobby's line.
#pragma once

#include "app/client_hosts.h"
#include "core/game_state.h"
#include "link/command_link.h"
#include "link/lobby/endpoint_window_port.h"
#include "link/lobby/lobby_link.h"
#include "link/main_loop.h"
#include "link/proxy/proxy_client.h"
#include "link/startup/link_settings.h"
#include "link/startup/startup_sequence.h"
#include "platform/clock.h"
#include "platform/endpoints/instance_lock.h"
#include "platform/endpoints/window_endpoint.h"
#include "platform/tcp_game_socket.h"
#include "services/sound.h"
#include "session/button_bar.h"
#include "session/hand_result.h"
#include "session/link_adapters.h"
#include "session/session.h"
#include "session/session_start.h"
#include "table/advert_browser.h"
#include "table/chat/table_chat.h"
#include "table/exit_windows.h"
#include "table/hand_input.h"
#include "table/hand_table_view.h"
#include "table/hover_pictures.h"
#include "table/main_form.h"
#include "table/pane_bar.h"
#include "table/process_control.h"
#include "table/reconnect_window.h"
#include "table/refused_play_notice.h"
#include "table/result_table_view.h"
#include "table/secondary_windows.h"
#include "table/table_keys.h"
#include "table/table_plugin_host.h"
#include "table/table_sound.h"
#include "table/table_video_panes.h"
#include "table/table_view.h"
#include "table/table_window_watch.h"
#include "table/vos_set.h"
#include "video/library/qt_video_library.h"
#include "video/peer/peer_video.h"

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <string>

namespace qintar {

// The game connection opened again for a reconnect, with start-up's settings.
class GameRelink final : public RelinkPort {
public:
    GameRelink(const LinkSettings& settings, GameSocket& socket, MainLoop& loop, ProxyClient& proxy)
        : settings_(settings), socket_(socket), loop_(loop), proxy_(proxy) {}
    int ProxyType() const override { return settings_.ProxyType; }
    void CloseSocket() override { socket_.Close(); }
    void ConnectDirect() override;
    void ConnectViaProxy() override;

private:
    const LinkSettings& settings_;
    GameSocket& socket_;
    MainLoop& loop_;
    ProxyClient& proxy_;
};

class Client;

// The program's outer edges, where it reaches outside the process. Tests, tools
// and benchmarks build the program's own wiring with some of them swapped;
// each left empty is the program's own.
struct ClientEdges {
    GameSocket* Socket = nullptr;       // the game server's socket
    Clock* Time = nullptr;              // the main loop's and the lobby link's clock
    WaitPort* Wait = nullptr;           // the session's waits
    SoundPort* Sound = nullptr;         // the table's sounds
    SoundSwitches* Switches = nullptr;  // the sound settings window's switches
    ChatVoice* Voice = nullptr;         // the chat phrases' voices
    VideoLibrary* Video = nullptr;      // the camera and the video relay
    WindowPort* Windows = nullptr;      // the lobby's and the plug-in's windows, by title
    QString PhraseFile{};               // the phrases' chat.ini; empty: the one beside the program
    QString SoundFolder{};              // where the voices are looked for; empty: the sound service's folder
};

// What the tests of the whole program reach: the state, the windows, the
// session, the link and the hosts' calls, by reference.
struct ClientTestView {
    GameState& State;
    MainForm& Form;
    TableWindowView& View;
    HandTableView& Hand;
    qintar::Session& Session;
    MainLoop& Loop;
    CommandLink& Link;
    GameSocket& Socket;
    LobbyLink& Lobby;
    TableChat& Chat;
    ExitWindows& Exits;
    ResultTableView& Results;
    HistoryService& History;
    RefusedPlayNotice& Notice;
    qintar::SoundSettings& SoundSettings;
    SoundService& Sound;
    SoundSwitches& Switches;
    TableTimers& Timers;
    ButtonBar& Bar;
    ZoomWindows& Zooms;
    TableVideoPanes& Panes;
    PaneBar& PaneBars;
    PeerVideo& Video;
    LobbyHost& LobbyCalls;
    StartupHost& StartupCalls;
};

// A request to end before the table exists: the lobby window with this title,
// if there is one, is restored (what its full queue refuses waits a moment,
// as at every end); nothing else had started.
void RestoreHallBeforeTable(const std::string& hallTitle);

class Client final {
public:
    explicit Client(ClientEdges edges = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Start-up on the lobby's line (already read from the arguments or stdin). `pictures`, when given, holds the
    // table window's pictures decoded ahead (MainForm::StartPictures): start-up's layout takes the first part, the
    // leftovers the rest. Once started, what start-up left for later (the sound's start, that rest) runs as the
    // first login goes out, or a second after start-up where none does.
    StartupOutcome Start(const std::string& lineText, std::unique_ptr<PictureReadAhead> pictures = nullptr);

    // How the process ends; tests replace it. The default flushes and exits at once.
    void SetProcessEnd(std::function<void()> end) { process_.SetProcessEnd(std::move(end)); }

    // Tests and demos run the program's time faster: every period of the game (the main loop's tick, the countdowns'
    // clock, keep-alive and reconnect timers, waits, the deal's steps and the refused-play notice) lasts `scale`
    // times its real length.
    void SetTimeScale(double scale);

    // Leaving on purpose (a timed demo run ends): the main loop stopped, so no
    // link watch runs, and the game socket closed.
    void StopLink();

    // A termination signal: the table is left as the exit leaves it, the lobby's
    // orders held meanwhile are answered, and the program ends.
    void EndOnRequest() {
        endingOnRequest_ = true;
        session_.EndOnRequest();
    }

    ClientTestView Test();

private:
    // What the windows, the main loop and the lobby link report to the session, connected once it is built.
    void ConnectReports();
    // The table window's unload, before the process ends: no lobby message any
    // more, sound, video and the other windows stopped and closed in order.
    void UnloadWindows();
    // The pane bar's calls out of the table: the folder window and the music-box plug-in.
    PaneBarHooks PaneHooks();

    // --- the platform and the services; each outer edge is the program's own unless the edges swap it
    ClientEdges edges_;
    bool unloaded_ = false;
    bool endingOnRequest_ = false;
    // Each object below gets the part of the game state its layer writes and reads the rest through a const
    // reference: the session its part (the base), the link, the view and the video theirs (`Link`, `View`, `Video`).
    GameState state_;
    LinkSettings settings_;
    std::string folder_;  // the runtime folder; empty when it was refused
    TcpGameSocket tcpSocket_;
    GameSocket& Winsock1 = edges_.Socket != nullptr ? *edges_.Socket : tcpSocket_;
    SteadyClock steadyClock_;
    Clock& clock_ = edges_.Time != nullptr ? *edges_.Time : steadyClock_;
    QtVideoLibrary qtVideo_;
    VideoLibrary& video_ = edges_.Video != nullptr ? *edges_.Video : qtVideo_;
    EndpointWindowPort endpointWindows_{folder_};
    WindowPort& windows_ = edges_.Windows != nullptr ? *edges_.Windows : endpointWindows_;
    InstanceLock lock_;
    WindowEndpoint tableEndpoint_;
    // The sound device with its switches, read by the sound port, changed by the settings window.
    SoundService soundService_;
    TableSound tableSound_{soundService_};
    SoundPort& sound_ = edges_.Sound != nullptr ? *edges_.Sound : tableSound_;
    EventLoopWait eventLoopWait_;
    WaitPort& wait_ = edges_.Wait != nullptr ? *edges_.Wait : eventLoopWait_;
    ServiceSoundSwitches serviceSwitches_{soundService_};
    SoundSwitches& soundSwitches_ = edges_.Switches != nullptr ? *edges_.Switches : serviceSwitches_;
    ServiceChatVoice serviceVoice_{soundService_};
    ChatVoice& chatVoice_ = edges_.Voice != nullptr ? *edges_.Voice : serviceVoice_;

    // --- the windows
    MainForm form_{state_.View};
    ProcessControl process_{&form_};
    TableVideoPanes videoPanes_{form_, state_};
    PeerVideo peerVideo_{state_.Video, state_, video_, videoPanes_};
    ZoomWindows zooms_{form_, state_, peerVideo_.Video()};
    RefusedPlayNotice notice_{form_};
    TableChat chat_{form_, state_.View, chatVoice_,
                    edges_.SoundFolder.isEmpty() ? soundService_.SoundDir() : edges_.SoundFolder,
                    edges_.PhraseFile.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/chat.ini")
                                                : edges_.PhraseFile};
    TableWindowView view_{
        form_, state_,
        TableNeighbours{.Chat = &chat_, .Notice = &notice_, .Zooms = &zooms_, .Unload = [this] { UnloadWindows(); }}};
    HandTableView hand_{form_, state_, notice_};
    AdvertBrowser advert_{form_, state_.Table, AdvertBrowser::ProgramModulePath()};
    ExitWindows exits_{form_, form_.ResIds(), form_.pic1};
    TableTimers timers_{&form_};
    SoundSettings soundSettings_{form_, *form_.pic1, form_.ResIds(), soundSwitches_, state_};
    HistoryService history_{chat_};
    ResultTableView results_{form_, state_, history_};
    TableSecondaryWindows secondaryWindows_{results_, chat_, soundSettings_, exits_, notice_};

    // --- the link
    CommandLink link_{state_.Link, state_, Winsock1};
    SessionLink sessionLink_;
    MainLoop loop_{state_.Link, state_, link_, Winsock1, clock_, sessionLink_};
    TimerBong bong_{loop_};
    GameProxySocket proxySocket_{Winsock1};
    ProxyHosting proxyHost_{process_, windows_, settings_, view_, Winsock1, loop_, link_};
    ProxyClient proxy_{proxySocket_, proxyHost_, state_.Link};
    GameConnection connection_{Winsock1, proxy_};
    GameConnector connector_{settings_, Winsock1, loop_, proxy_, link_};
    LobbyHosting lobbyHost_{process_, Winsock1, view_, connector_};
    LobbyLink lobbyLink_{windows_, lobbyHost_, state_.Link, state_, settings_};
    HallPort hall_{lobbyLink_, windows_};
    GameRelink relink_{settings_, Winsock1, loop_, proxy_};

    // --- the session, each port named by the object that implements it
    Session session_{state_, state_, link_, loop_,
                     Ports{.Table = view_,
                           .Cards = view_,
                           .Animation = view_,
                           .Sound = sound_,
                           .Lobby = hall_,
                           .Process = process_,
                           .Video = peerVideo_,
                           .Connection = connection_,
                           .Wait = wait_,
                           .Windows = secondaryWindows_,
                           .Advert = advert_,
                           .Hand = hand_,
                           .Seats = view_,
                           .Results = results_,
                           .Exits = exits_,
                           .Chat = chat_,
                           .Timers = timers_,
                           .Relink = relink_}};
    HandResult handResult_{state_, loop_, session_.GetPorts(), results_, history_};

    // --- what the player does, to the session
    HandInput handInput_{form_, session_};
    TableBarNeighbours neighbours_{chat_, soundSettings_};
    ButtonBar bar_{session_.Context(), results_, neighbours_};
    HoverPictures hover_{form_, state_.Table, [this] { results_.HidePlayerCard(); }};
    TableKeys keys_{form_, chat_.HotKeys(), session_, chat_};

    // --- start-up
    StartupHosting startupHost_{StartupHosting::Parts{.Layout = state_.View,
                                                      .Settings = settings_,
                                                      .Folder = folder_,
                                                      .Lock = lock_,
                                                      .TableEndpoint = tableEndpoint_,
                                                      .Process = process_,
                                                      .Sound = soundService_,
                                                      .GameSession = session_,
                                                      .Connector = connector_,
                                                      .Lobby = lobbyLink_,
                                                      .Form = form_,
                                                      .View = view_,
                                                      .VideoLibrary = qtVideo_,
                                                      .Video = peerVideo_}};
    SessionStart sessionStart_{state_};
    StartupSequence startup_{startupHost_, sessionStart_, state_.Link, settings_};

    // --- around the video panes: the music-box plug-in and the pane buttons
    // (the card over a pane is the portraits' card).
    TablePluginHost pluginHost_{&form_,
                                [this] { return windows_.PostMessage(kPluginWindowTitle, kPluginSignalMessage, 0, 0); },
                                [this] { soundService_.StopWave(); }};
    PaneBar paneBar_{form_, state_, peerVideo_, zooms_, results_, PaneHooks()};

    // The table window's own state changes, last: they reach everything above.
    std::unique_ptr<TableWindowWatch> windowWatch_ = std::make_unique<TableWindowWatch>(
        form_, TableWindowEvents{[this] { session_.TableMinimised(); }, [this] { session_.TableRestored(); },
                                 [this] { session_.TableUnloaded(); }});
};

}  // namespace qintar
