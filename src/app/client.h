// The client as one object: the shared state, the table window, the game
// socket, the command link, the main loop, the command dispatch, start-up,
// the lobby link, the SOCKS5 client, sound and the video library, wired
// together. main() builds it and hands it the lobby's line.
#pragma once

#include "app/card_play_services.h"
#include "app/table_services.h"
#include "commands/command_handlers.h"
#include "commands/process_command.h"
#include "core/game_state.h"
#include "link/command_link.h"
#include "link/lobby/endpoint_window_port.h"
#include "link/lobby/lobby_link.h"
#include "link/main_loop.h"
#include "link/proxy/proxy_client.h"
#include "link/seams.h"
#include "link/startup/link_settings.h"
#include "link/startup/startup_sequence.h"
#include "platform/clock.h"
#include "platform/endpoints/instance_lock.h"
#include "platform/endpoints/window_endpoint.h"
#include "platform/tcp_game_socket.h"
#include "table/main_form.h"
#include "table/table_video_panes.h"
#include "video/library/video_library.h"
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

// Shows a message box with an OK button; an empty title is the default one.
// Every text also goes to stderr as one line; on the offscreen platform no
// dialog is shown (nobody could press OK).
void ShowMessageBox(const std::string& text, const std::string& title);

class Client final : public StartupHost, public LobbyHost, public ProxyHost, public SessionServices {
public:
    Client();
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Start-up on the lobby's line (already read from the arguments or stdin).
    StartupOutcome Start(const std::string& lineText);

    // How the process ends; tests replace it. The default flushes and exits at once.
    void SetProcessEnd(std::function<void()> end) { processEnd_ = std::move(end); }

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
    void LeaveTable() override;
    void ResetStartButton() override;
    // The window's own handling: the system commands restore and minimise.
    std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;
    void PostToHall(std::uint32_t msg) override;
    void WriteLogin() override;
    void DeliverGameBytes(const std::uint8_t* data, std::size_t size) override;

    // SessionServices (EndProcess serves start-up and the lobby link too).
    void ResetTable() override;
    void EndProcess() override;
    void MessageBox(const std::string& text, const std::string& title) override;

    // The table window was restored: the table takes the screen from the lobby
    // and the hide-all mode ends.
    void TableRestored();

    GameState& State() { return state_; }
    const LinkSettings& Settings() const { return settings_; }
    MainForm& Form() { return form_; }
    MainLoop& Loop() { return loop_; }
    CommandLink& Link() { return link_; }
    GameSocket& Socket() { return Winsock1; }
    CardPlay& CardPlayPart() { return cardPlay_; }
    TableServices& TablePart() { return table_; }
    LobbyLink& Lobby() { return lobbyLink_; }

private:
    GameState state_;
    LinkSettings settings_;
    std::string folder_;  // the runtime folder; empty when it was refused
    MainForm form_{state_};
    TcpGameSocket Winsock1;
    SteadyClock clock_;
    EndpointWindowPort windows_{folder_};
    LobbyLink lobbyLink_{windows_, *this, state_, settings_};
    HallServices hall_{lobbyLink_, windows_};
    SoundPlayer sound_;
    CommandLink link_{state_, Winsock1, hall_, *this};
    TableServices table_{form_, state_, hall_};
    CardPlay cardPlay_{form_, state_, link_, sound_};
    AnimationSurface animation_{form_};
    CommandHandlers handlers_;
    CommandDispatcher dispatcher_{state_, handlers_};
    MainLoop loop_{state_, link_,       Winsock1,
                   clock_, dispatcher_, Services{cardPlay_, table_, sound_, hall_, *this, animation_}};
    TimerBong bong_{loop_};
    GameProxySocket proxySocket_{Winsock1};
    ProxyClient proxy_{proxySocket_, *this, state_};
    NullVideoLibrary video_;
    TableVideoPanes videoPanes_{form_, state_};
    PeerVideo peerVideo_{state_, video_, videoPanes_};
    InstanceLock lock_;
    WindowEndpoint tableEndpoint_;
    StartupSequence startup_{*this, state_, settings_};
    std::unique_ptr<QObject> stateWatch_;  // the table window's state changes and its F1 key
    QSize screen_;
    bool starting_ = false;
    std::function<void()> processEnd_;
};

}  // namespace qintar
