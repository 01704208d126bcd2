// The client's objects wired together: the shared state, the table window and
// its view, the game socket, the command link, the main loop, the session,
// start-up, the lobby link, the SOCKS5 client, sound and the video library.
// The hosts of start-up, the lobby link and the SOCKS5 client forward to the
// object that does the work. main() builds it and hands it the lobby's line.
#pragma once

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
#include "session/button_bar.h"
#include "session/event_loop_wait.h"
#include "session/hand_result.h"
#include "session/link_ports.h"
#include "session/session.h"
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

#include <functional>
#include <memory>
#include <string>

namespace qintar {

// The game socket as the SOCKS5 client drives it.
class GameProxySocket final : public ProxySocket {
public:
    explicit GameProxySocket(GameSocket& socket) : socket_(socket) {}
    void ConnectToHost(const std::string& host, std::uint16_t port) override { socket_.Connect(host, port); }
    void Write(const std::uint8_t* data, std::size_t size) override { socket_.SendData({data, size}); }
    void Close() override { socket_.Close(); }

private:
    GameSocket& socket_;
};

class Client final : public StartupHost, public LobbyHost, public ProxyHost {
public:
    Client();
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Start-up on the lobby's line (already read from the arguments or stdin).
    StartupOutcome Start(const std::string& lineText);

    // How the process ends; tests replace it. The default flushes and exits at once.
    void SetProcessEnd(std::function<void()> end) { process_.SetProcessEnd(std::move(end)); }

    // Tests and demos run the program's time faster: every period of the game (the main loop's tick, the countdowns'
    // clock, keep-alive and reconnect timers, waits, the deal's steps and the refused-play notice) lasts `scale`
    // times its real length.
    void SetTimeScale(double scale);

    // StartupHost.
    bool OtherCopyRunning() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    bool RestoreHall(const std::string& hallTitle) override;
    void ScreenSize(int& width, int& height) override;
    void ApplyGeometry(const WindowGeometry& geometry) override;
    void StartSound() override;
    void InitImageResIds() override;
    void InitTableLayout() override;
    void SetLocation(const std::string& text, int fontSize) override;
    void StartPeerLink(const std::string& serverHost, const std::string& account) override;
    void SetStatusLine(const std::string& text) override;
    void SetMainLoopRunning(bool on) override;
    void ConnectDirect(const std::string& host, std::uint16_t port) override;
    void ConnectViaProxy(const LinkSettings& settings) override;
    void SetWindowCaption(const std::string& caption) override;
    void ShowMinimised() override;
    void InitPlayLayout() override;
    bool InstallTableWndProc(const std::string& caption) override;

    // LobbyHost and ProxyHost.
    void ShowMessage(const std::string& text) override;
    bool SocketConnected() override;
    void LeaveTable() override { session_.LeaveTable(); }
    void ResetTable() override { session_.ResetTable(); }
    void ResetStartButton() override;
    // The window's own handling: the system commands restore and minimise.
    std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;
    void PostToHall(std::uint32_t msg) override;
    void WriteLogin() override;
    void DeliverGameBytes(const std::uint8_t* data, std::size_t size) override;

    // Start-up and the lobby link.
    void EndProcess() override { session_.EndProcess(); }

    GameState& State() { return state_; }
    const LinkSettings& Settings() const { return settings_; }
    MainForm& Form() { return form_; }
    MainLoop& Loop() { return loop_; }
    CommandLink& Link() { return link_; }
    GameSocket& Socket() { return Winsock1; }
    Session& GetSession() { return session_; }
    PeerVideo& Video() { return peerVideo_; }
    TableWindowView& View() { return view_; }
    // The chat's actions, for the button bar and the table's keys.
    TableChat& Chat() { return chat_; }
    LobbyLink& Lobby() { return lobbyLink_; }
    ResultTableView& Results() { return results_; }
    HandResult& GetHandResult() { return handResult_; }
    ButtonBar& Bar() { return bar_; }
    HoverPictures& Hover() { return hover_; }
    AdvertBrowser& Advert() { return advert_; }
    TableKeys& Keys() { return keys_; }
    TableTimers& Timers() { return timers_; }
    ExitWindows& Exits() { return exits_; }
    RefusedPlayNotice& Notice() { return notice_; }
    SoundSettings& SoundSettingsWindow() { return soundSettings_; }

private:
    // The game connection opened again for a reconnect, with start-up's settings.
    class Relink final : public RelinkPort {
    public:
        explicit Relink(Client& client) : client_(client) {}
        int ProxyType() const override { return client_.settings_.ProxyType; }
        void CloseSocket() override { client_.Winsock1.Close(); }
        void ConnectDirect() override;
        void ConnectViaProxy() override;

    private:
        Client& client_;
    };

    // The table window's unload, before the process ends: no lobby message any
    // more, sound, video and the other windows stopped and closed in order.
    void UnloadWindows();

    GameState state_;
    LinkSettings settings_;
    std::string folder_;  // the runtime folder; empty when it was refused
    MainForm form_{state_.View};
    TcpGameSocket Winsock1;
    SteadyClock clock_;
    QtVideoLibrary video_;
    TableVideoPanes videoPanes_{form_, state_};
    PeerVideo peerVideo_{state_, video_, videoPanes_};
    EndpointWindowPort windows_{folder_};
    LobbyLink lobbyLink_{windows_, *this, state_, settings_};
    GameProxySocket proxySocket_{Winsock1};
    ProxyClient proxy_{proxySocket_, *this, state_};

    // The session's ports.
    TableWindowView view_{form_, state_};
    RefusedPlayNotice notice_{form_};
    HandTableView hand_{form_, state_, notice_};
    // The sound switches: the program's, read by the sound port, changed by the settings window.
    SoundSwitchState soundOnOff_;
    TableSound sound_{soundOnOff_};
    HallPort hall_{lobbyLink_, windows_};
    ProcessControl process_;
    GameConnection connection_{Winsock1, proxy_};
    EventLoopWait wait_;
    AdvertBrowser advert_{form_, state_.View, AdvertBrowser::ProgramModulePath()};
    ExitWindows exits_{form_, form_.ResIds(), form_.pic1};
    TableTimers timers_{&form_};
    Relink relink_{*this};
    ServiceSoundSwitches soundSwitches_{soundOnOff_};
    SoundSettings soundSettings_{form_, *form_.pic1, form_.ResIds(), soundSwitches_, state_};
    ResultTableView results_{form_, state_};
    bool unloaded_ = false;

    // The session sends through the link, which is built first.
    CommandLink link_{state_.Link, Winsock1};
    Session session_{state_, link_, loop_,
                     Ports{view_, view_, view_, sound_, hall_, process_, peerVideo_, connection_, wait_,
                           secondaryWindows_, advert_, hand_, view_, results_, exits_, chat_, timers_, relink_}};
    HandInput handInput_{form_, session_};
    MainLoop loop_{state_, link_, Winsock1, clock_, session_};

    // The table's chat.
    ServiceChatVoice chatVoice_;
    TableChat chat_;
    TimerBong bong_{loop_};

    // The end of a hand, the secondary windows, the button bar and the hover pictures.
    HandResult handResult_{state_, loop_, session_.GetPorts(), results_, results_};
    TableSecondaryWindows secondaryWindows_{results_, chat_, soundSettings_, exits_, notice_};
    TableBarNeighbours neighbours_{chat_, soundSettings_};
    ButtonBar bar_{session_.Context(), results_, neighbours_};
    HoverPictures hover_{form_, state_.View, [this] { results_.HidePlayerCard(); }};

    InstanceLock lock_;
    WindowEndpoint tableEndpoint_;
    StartupSequence startup_{*this, state_, settings_};
    TableKeys keys_{form_, chat_.HotKeys(), session_, chat_};
    QSize screen_;
    bool starting_ = false;

    // Around the video panes: the zoom windows, the music-box plug-in and the
    // pane buttons (the card over a pane is the portraits' card).
    ZoomWindows zooms_{form_, state_, peerVideo_.Video()};
    TablePluginHost pluginHost_;
    std::unique_ptr<PaneBar> paneBar_;

    // The table window's own state changes, last: they reach everything above.
    std::unique_ptr<TableWindowWatch> windowWatch_;

public:
    ZoomWindows& Zooms() { return zooms_; }
    PaneBar& Bars() { return *paneBar_; }
    TablePluginHost& Plugin() { return pluginHost_; }
};

}  // namespace qintar
