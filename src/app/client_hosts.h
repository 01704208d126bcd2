// What start-up, the lobby link, the SOCKS5 client and the main loop ask of
// the program, each forwarded to the object that does the work, and the
// session's waits on the real event loop. The program builds them beside what
// they forward to; the two whose calls reach the session (the main loop's and
// the lobby's) are attached to it once it is built.
#pragma once

#include "core/game_state.h"
#include "link/command_link.h"
#include "link/link_client.h"
#include "link/lobby/lobby_link.h"
#include "link/main_loop.h"
#include "link/proxy/proxy_client.h"
#include "link/startup/link_settings.h"
#include "link/startup/startup_sequence.h"
#include "platform/endpoints/instance_lock.h"
#include "platform/endpoints/window_endpoint.h"
#include "platform/tcp_game_socket.h"
#include "services/sound.h"
#include "session/ports.h"
#include "session/session.h"
#include "session/session_link.h"
#include "table/main_form.h"
#include "table/picture_read_ahead.h"
#include "table/process_control.h"
#include "table/table_view.h"
#include "video/library/qt_video_library.h"
#include "video/peer/peer_video.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace qintar {

// The session's waits on the program's real event loop (link/utilities.h);
// tests hand the session a fake that returns at once.
class EventLoopWait final : public WaitPort {
public:
    void WaitSeconds(float seconds) override;
    void SleepSeconds(float seconds) override;
    // Tests and demos shorten every wait; 1.0 is the real time.
    void SetTimeScale(double scale) { scale_ = scale; }

private:
    double scale_ = 1.0;
};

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

// Opening the game connection, for start-up and for the lobby's connect order.
class GameConnector final : public ConnectionHost {
public:
    GameConnector(const LinkSettings& settings, GameSocket& socket, MainLoop& loop, ProxyClient& proxy,
                  CommandLink& link)
        : settings_(settings), socket_(socket), loop_(loop), proxy_(proxy), link_(link) {}

    // While start-up runs, a connect gives the main loop start-up's login command.
    void SetStarting(bool on) { starting_ = on; }

    void ConnectDirect(const std::string& host, std::uint16_t port) override;
    void ConnectViaProxy(const LinkSettings& settings) override;
    void SetMainLoopRunning(bool on) override;
    void ForgetEarlierConnection() override { link_.ForgetEarlierConnection(); }

private:
    const LinkSettings& settings_;
    GameSocket& socket_;
    MainLoop& loop_;
    ProxyClient& proxy_;
    CommandLink& link_;
    bool starting_ = false;
};

// The lobby link's calls. Its orders that leave or reset the table go to the
// session, attached once it is built (the session's lobby port is the lobby link).
class LobbyHosting final : public LobbyHost {
public:
    LobbyHosting(ProcessPort& process, GameSocket& socket, TableWindowView& view, ConnectionHost& connector)
        : process_(process), socket_(socket), view_(view), connector_(connector) {}
    void Attach(Session& session) { session_ = &session; }

    void ShowMessage(const std::string& text) override { process_.MessageBox(text, ""); }
    void EndProcess() override;
    bool SocketConnected() override { return socket_.State() == GameSocket::kConnected; }
    void LeaveTable() override;
    void ResetTable() override;
    void ResetStartButton() override;
    // The window's own handling: the system commands restore and minimise.
    std::uint32_t DefaultWindowProc(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;
    void ConnectDirect(const std::string& host, std::uint16_t port) override { connector_.ConnectDirect(host, port); }
    void ConnectViaProxy(const LinkSettings& settings) override { connector_.ConnectViaProxy(settings); }
    void SetMainLoopRunning(bool on) override { connector_.SetMainLoopRunning(on); }
    // The link forgets the old connection, and the session the old table's clocks.
    void ForgetEarlierConnection() override;

private:
    ProcessPort& process_;
    GameSocket& socket_;
    TableWindowView& view_;
    ConnectionHost& connector_;
    Session* session_ = nullptr;
};

// The SOCKS5 client's calls.
class ProxyHosting final : public ProxyHost {
public:
    ProxyHosting(ProcessPort& process, WindowPort& windows, const LinkSettings& settings, TableWindowView& view,
                 GameSocket& socket, MainLoop& loop, CommandLink& link)
        : process_(process),
          windows_(windows),
          settings_(settings),
          view_(view),
          socket_(socket),
          loop_(loop),
          link_(link) {}

    void ShowMessage(const std::string& text) override { process_.MessageBox(text, ""); }
    // As the lobby link posts, which is built after the SOCKS5 client.
    void PostToHall(std::uint32_t msg) override { windows_.PostMessage(settings_.HallTitle, msg, 0, 0); }
    void SetStatusLine(const std::string& text) override { view_.SetStatusLine(0, text); }
    void WriteLogin() override {
        socket_.SendData(loop_.LoginPacket());
        link_.LoginWritten();
    }
    void SetMainLoopRunning(bool on) override;
    void DeliverGameBytes(const std::uint8_t* data, std::size_t size) override { link_.DataArrival({data, size}); }

private:
    ProcessPort& process_;
    WindowPort& windows_;
    const LinkSettings& settings_;
    TableWindowView& view_;
    GameSocket& socket_;
    MainLoop& loop_;
    CommandLink& link_;
};

// The screen the table window is laid out for: the primary screen's size (1024 x 768 where there is none).
QSize PrimaryScreenSize();

// Start-up's calls, built last: everything they reach is built by then.
class StartupHosting final : public StartupHost {
public:
    struct Parts {
        ViewState& Layout;  // the view's part: the layout scale the table window is laid out for
        LinkSettings& Settings;
        const std::string& Folder;  // the runtime folder; empty when it was refused
        InstanceLock& Lock;
        WindowEndpoint& TableEndpoint;
        ProcessPort& Process;
        SoundService& Sound;
        Session& GameSession;
        GameConnector& Connector;
        LobbyLink& Lobby;
        MainForm& Form;
        TableWindowView& View;
        QtVideoLibrary& VideoLibrary;
        PeerVideo& Video;
    };
    explicit StartupHosting(Parts parts) : p_(parts) {}

    bool OtherCopyRunning() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void EndProcess() override { p_.GameSession.EndProcess(); }
    bool RestoreHall(const std::string& hallTitle) override;
    WindowGeometry LayOutTable() override;
    // The switches on; the device and the background loop are left for later (RunLeftovers).
    void StartSound() override;
    void SetLocation(const std::string& text, int fontSize) override { p_.View.SetLocation(text, fontSize); }
    void StartPeerLink(const std::string& serverHost, const std::string& account) override;
    void SetStatusLine(const std::string& text) override { p_.View.SetStatusLine(0, text); }
    void SetMainLoopRunning(bool on) override { p_.Connector.SetMainLoopRunning(on); }
    void ConnectDirect(const std::string& host, std::uint16_t port) override { p_.Connector.ConnectDirect(host, port); }
    void ConnectViaProxy(const LinkSettings& settings) override { p_.Connector.ConnectViaProxy(settings); }
    void ForgetEarlierConnection() override { p_.Connector.ForgetEarlierConnection(); }
    void SetWindowCaption(const std::string& caption) override { p_.View.SetCaption(caption); }
    void ShowMinimised() override { p_.View.MinimizeTable(); }
    void StartOwnCamera() override { p_.Video.StartOwnCamera(true); }
    bool InstallTableWndProc(const std::string& caption) override;

    // The table window's pictures decoded ahead: the windows take each as they show it until the leftovers keep the
    // rest. None: each picture is decoded where it is shown.
    void SetPictureReadAhead(std::unique_ptr<PictureReadAhead> pictures) { pictures_ = std::move(pictures); }
    // What start-up leaves until its login is out, work the login does not wait for: the sound's start (the audio
    // library, the device and the background loop's file, on the sound's own thread) and the table picture read
    // ahead, first drawn when the window is restored. Runs once; the program calls it at the first login written,
    // and a second after start-up where no login is written.
    void RunLeftovers();

private:
    Parts p_;
    std::unique_ptr<PictureReadAhead> pictures_;
    bool soundLeft_ = false;
};

}  // namespace qintar
