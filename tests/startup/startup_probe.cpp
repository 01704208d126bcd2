// A small program that runs start-up with the real runtime folder, lock, lobby
// link and window endpoints, and prints what the window parts would show. The
// start-up tests run it as a process beside the lobby stand-in.
//
//   startup_probe LINE...   or   startup_probe -   (the line on stdin)
//
// Prints "message <title>|<text>", "connect <host>:<port>", "connect-via-proxy",
// "started", "wndproc <msg>" and "end", one per line.
#include "link/lobby/endpoint_window_port.h"
#include "link/lobby/lobby_link.h"
#include "link/startup/command_line.h"
#include "link/startup/startup_sequence.h"
#include "platform/endpoints/instance_lock.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace {

using namespace qintar;

// Flushes after every line so that the test process sees each event as it happens, not only when
// the probe exits.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Serves as both the start-up host and the LobbyHost of its own LobbyLink. It prints only the
// events the process tests check, and most of the remaining callbacks do nothing.
class Probe : public StartupHost, public LobbyHost {
public:
    explicit Probe(std::string folder) : folder_(std::move(folder)), windows_(folder_) {}

    // StartupHost.
    bool OtherCopyRunning() override { return !lock_.TryLock(folder_); }
    void ShowMessage(const std::string& text, const std::string& title) override {
        Say("message " + title + "|" + text);
    }
    void EndProcess() override {
        Say("end");
        ended_ = true;
    }
    // The title is written into the shared settings before the restore, so the lobby link, which
    // holds a reference to settings, uses the title from the line.
    bool RestoreHall(const std::string& title) override {
        settings.HallTitle = title;
        return lobby_.RestoreHall();
    }
    void ScreenSize(int& w, int& h) override {
        w = 1024;
        h = 768;
    }
    void ApplyGeometry(const WindowGeometry&) override {}
    void StartSound() override {}
    void InitImageResIds() override {}
    void InitTableLayout() override {}
    void SetLocation(const std::string&, int) override {}
    void StartPeerLink(const std::string&, const std::string&) override {}
    void SetStatusLine(const std::string&) override {}
    void SetMainLoopRunning(bool) override {}
    void ConnectDirect(const std::string& host, std::uint16_t port) override {
        Say("connect " + host + ":" + std::to_string(port));
    }
    void ConnectViaProxy(const LinkSettings&) override { Say("connect-via-proxy"); }
    void SetWindowCaption(const std::string&) override {}
    void ShowMinimised() override {}
    void InitPlayLayout() override {}
    // Opens the table window under the given caption in the runtime folder. Each message is
    // printed first and then handed to the lobby link's table handler, which is how the tests see
    // "wndproc" lines.
    bool InstallTableWndProc(const std::string& caption) override {
        return table_.Open(folder_, caption, [this](const WindowMessage& m) {
            Say("wndproc " + std::to_string(m.Msg));
            lobby_.TableWndProc(m.Msg, m.WParam, m.LParam);
        });
    }

    // LobbyHost.
    void ShowMessage(const std::string& text) override { ShowMessage(text, ""); }
    bool SocketConnected() override { return false; }
    void LeaveTable() override {}
    void ResetTable() override { Say("reset-table"); }
    void ResetStartButton() override {}
    std::uint32_t DefaultWindowProc(std::uint32_t, std::uint32_t, std::uint32_t) override { return 0; }

    bool Ended() const { return ended_; }

    // These are public so that main can pass StartupSequence the same objects that lobby_ refers
    // to.
    GameState state;
    LinkSettings settings;

private:
    std::string folder_;
    EndpointWindowPort windows_;
    InstanceLock lock_;
    WindowEndpoint table_;
    // Declared after windows_, state and settings, so all three are constructed before the link
    // that takes references to them.
    LobbyLink lobby_{windows_, *this, state, settings};
    bool ended_ = false;
};

}  // namespace

// If no runtime folder opens, the probe exits with 2. If start-up ends, it exits with 0 only when
// EndProcess was called and 1 otherwise. When start-up succeeds it prints "started" and runs the
// Qt event loop, so table-window messages keep arriving.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    // The line is read before the runtime folder is opened, so a lone "-" blocks on stdin until
    // the test writes the line.
    const std::string line = ReadStartupText(args, std::cin);
    const auto folder = OpenRuntimeFolder();
    if (!folder) return 2;
    Probe probe(*folder);
    const StartupOutcome outcome = StartupSequence(probe, probe.state, probe.settings).Load(line);
    if (outcome == StartupOutcome::Ended) return probe.Ended() ? 0 : 1;
    Say("started");
    return app.exec();
}
