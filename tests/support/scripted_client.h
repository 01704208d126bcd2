// The whole client in process, started against the scripted game server, with
// a lobby window of the test's own that records what the client sends it.
#pragma once

#include "app/client.h"
#include "link/hall_messages.h"
#include "link/startup/command_line.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "scripted_server/scripted_server.h"

#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace qintar::testing {

// The login answered, and five players seated with alice (the client) at seat 0.
inline const char* const kLoginAccepted =
    "expect 18 timeout=180000\n"
    "send 18 15=1 11=10 9=3\n";
inline const char* const kFiveSeated =
    "send 20 6=1 226=1 16:text=\"阿丽\" 48:text=\"w3\" 96:u32=52000 168:text=\"alice\"\n"
    "send 20 226=2 16:text=\"老包\" 48:text=\"m2\" 64=1 96:u32=18000 168:text=\"bob\"\n"
    "send 20 226=4 16:text=\"Carol\" 48:text=\"w7\" 96:u32=75000 168:text=\"carol\"\n"
    "send 20 226=8 16:text=\"大卫\" 48:text=\"m5\" 64=1 96:u32=9000 168:text=\"david\"\n"
    "send 20 226=16 16:text=\"小易\" 48:text=\"m9\" 64=1 96:u32=61000 168:text=\"eve\"\n";
// A deal of 33 cards to alice, with its echo tag: the client reports it shown.
inline const char* const kDeal =
    "send 1 8=33 260=0x5A 261=0xA5 "
    "16:hex=080D0001020800020407000308090004080E0005020C0006040E0007040A0008010600091011000A0209000B010D000C080A000D08"
    "07000E0408000F02060010020B00110806001208080013020E0014020A00150406001604090017010C0018040F0019010A001A0107001B08"
    "0F001C0010001D040D001E080B001F040C002001090021\n";

class ScriptedClientTest : public ::testing::Test {
protected:
    // timeScale runs the client's periods and the server's waits faster (below 1).
    explicit ScriptedClientTest(double timeScale = 1.0) : timeScale_(timeScale) {}

    void SetUp() override {
        ASSERT_TRUE(lobby.Open(*OpenRuntimeFolder(), kDefaultHallTitle,
                               [this](const WindowMessage& m) { toLobby.push_back(m); }));
        ASSERT_TRUE(server.Listen());
        server.SetTimeScale(timeScale_);
        server.OnLog([this](const std::string& line) { log.push_back(line); });
        client.SetProcessEnd([this] { ++ends; });
        client.SetTimeScale(timeScale_);
    }
    // The server plays the scenario; the client starts against it.
    void Play(const std::string& scenario) {
        std::string error;
        auto steps = tools::ParseScenario(scenario, error);
        ASSERT_TRUE(steps) << error;
        server.Run(*steps);
        ASSERT_EQ(client.Start("alice$T0KEN$127.0.0.1$" + std::to_string(server.Port()) + "$北京$0$$0$$$0$$$"),
                  StartupOutcome::Started);
    }
    // How many commands of this type the server has read.
    long Received(int type) const {
        return std::count_if(server.Received().begin(), server.Received().end(),
                             [type](const Command& c) { return c[kTypeOffset] == type; });
    }
    // What the server has read after the last command of this type (all it has read when none is of it).
    std::span<const Command> ReceivedAfterTheLast(int type) const {
        const std::vector<Command>& heard = server.Received();
        const auto last =
            std::find_if(heard.rbegin(), heard.rend(), [type](const Command& c) { return c[kTypeOffset] == type; });
        return {last.base(), heard.end()};
    }
    long Connections() const { return std::count(log.begin(), log.end(), "client connected"); }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    // How many times the lobby has had this message.
    int ToLobby(const WindowMessage& message) {
        lobby.ReadPending();
        return static_cast<int>(std::count(toLobby.begin(), toLobby.end(), message));
    }
    int ToLobby(std::uint32_t msg, std::uint32_t wParam = 0) { return ToLobby(WindowMessage{msg, wParam, 0}); }

    WindowEndpoint lobby;
    std::vector<WindowMessage> toLobby;
    tools::ScriptedServer server;
    std::vector<std::string> log;
    Client client;
    ClientTestView app = client.Test();
    int ends = 0;

private:
    double timeScale_;
};

// Watches what the lobby link has left to do later: the checks for the end of
// a quiet period (made only while an order is kept) and the orders waiting to
// run. Settled once none is pending and no connect is under way: every order
// the lobby gave has been obeyed or dropped, and nothing more is on its way.
class LobbyOrdersWatch {
public:
    explicit LobbyOrdersWatch(ClientTestView& app) : app_(app) {
        app.Lobby.SetQuietCheck(
            [this](std::function<void()> check) { Later(LobbyLink::kQuietCheckMilliseconds, std::move(check)); });
        app.Lobby.SetDeferral([this](std::function<void()> run) { Later(0, std::move(run)); });
    }
    ~LobbyOrdersWatch() {
        app_.Lobby.SetQuietCheck(nullptr);
        app_.Lobby.SetDeferral(nullptr);
    }
    LobbyOrdersWatch(const LobbyOrdersWatch&) = delete;
    LobbyOrdersWatch& operator=(const LobbyOrdersWatch&) = delete;

    bool Settled() const { return pending_ == 0 && !GameSocket::IsConnecting(app_.Socket.State()); }

private:
    void Later(int ms, std::function<void()> work) {
        ++pending_;
        QTimer::singleShot(ms, &context_, [this, work = std::move(work)] {
            --pending_;
            work();
        });
    }

    ClientTestView& app_;
    int pending_ = 0;
    QObject context_;
};

}  // namespace qintar::testing
