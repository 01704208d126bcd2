// Test doubles for the link: a socket driven by hand, a clock set by hand,
// services that record every call, and a fixture that wires them to a
// CommandLink and a MainLoop whose ticks the test runs itself.
#pragma once

#include "protocol/command.h"
#include "core/game_state.h"
#include "link/command_link.h"
#include "link/main_loop.h"
#include "session/resets.h"
#include "link/seams.h"
#include "platform/clock.h"
#include "platform/game_socket.h"

#include <functional>
#include <string>
#include <vector>

namespace qintar::testing {

class FakeGameSocket final : public GameSocket {
public:
    int state = kConnected;
    std::vector<std::vector<std::uint8_t>> sent;
    int connects = 0;
    int closes = 0;

    int State() const override { return state; }
    void Connect(const std::string& host, std::uint16_t port) override {
        ++connects;
        SetRemote(host, port);
        state = kConnecting;
    }
    void SendData(std::span<const std::uint8_t> bytes) override { sent.emplace_back(bytes.begin(), bytes.end()); }
    void Close() override {
        ++closes;
        state = kClosed;
    }

    void Deliver(std::span<const std::uint8_t> bytes) { FireDataArrival(bytes); }
    void Deliver(const Command& cmd) { FireDataArrival(cmd); }
    void BecomeConnected() {
        state = kConnected;
        FireConnected();
    }
    void PeerCloses() {
        state = kClosing;
        FireClose();
    }
};

class ManualClock final : public Clock {
public:
    double now = 1000.0;
    double NowSeconds() const override { return now; }
};

// Records every service call as a short line, e.g. "PostToHall 22".
class RecordingServices final : public CardPlayServices,
                                public TableWindowServices,
                                public SoundServices,
                                public LobbyServices,
                                public SessionServices,
                                public AnimationServices {
public:
    std::vector<std::string> calls;
    bool hallExists = true;
    bool soundDevice = false;
    std::function<void()> onResetTable;
    std::function<void()> onPlayRaisedCards;
    GameState* state = nullptr;   // for the real ClearHands
    CommandLink* link = nullptr;  // for the real ClearHandsAndQueues

    void Log(std::string s) { calls.push_back(std::move(s)); }

    void HintLead() override { Log("HintLead"); }
    void PlayRaisedCards(int) override {
        Log("PlayRaisedCards");
        if (onPlayRaisedCards) onPlayRaisedCards();
    }
    void LowerRaisedCards() override { Log("LowerRaisedCards"); }
    void ClearHands() override {
        Log("ClearHands");
        if (state) qintar::ClearHands(*state);
    }
    void ClearHandsAndQueues() override {
        Log("ClearHandsAndQueues");
        if (state && link) qintar::ClearHandsAndQueues(*state, *link);
    }

    void NewGameReset() override { Log("NewGameReset"); }
    void KeyDown(int key, int shift) override { Log("KeyDown " + std::to_string(key) + " " + std::to_string(shift)); }
    void ShowCountdown(int seconds, bool red) override {
        Log("ShowCountdown " + std::to_string(seconds) + (red ? " red" : " green"));
    }
    void HideCountdown() override { Log("HideCountdown"); }
    void HideDecisionButtons(int first, int last) override {
        Log("HideDecisionButtons " + std::to_string(first) + "-" + std::to_string(last));
    }
    void HidePlayButtons(int first, int last) override {
        Log("HidePlayButtons " + std::to_string(first) + "-" + std::to_string(last));
    }
    void ShowButtonPicture(int button, int resId) override {
        Log("ShowButtonPicture " + std::to_string(button) + " " + std::to_string(resId));
    }
    void SetStatusLine(int line, const std::string& text) override {
        Log("SetStatusLine " + std::to_string(line) + " " + text);
    }
    void MinimizeTable() override { Log("MinimizeTable"); }

    bool SoundDeviceOn() const override { return soundDevice; }
    void PlayWave(const std::string& path, bool looping) override {
        Log("PlayWave " + path + (looping ? " loop" : ""));
    }
    void SetWaveVolume(int volume) override { Log("SetWaveVolume " + std::to_string(volume)); }

    bool HallExists() override { return hallExists; }
    void RestoreHall() override { Log("RestoreHall"); }
    void MinimizeHall() override { Log("MinimizeHall"); }
    void PostToHall(int message) override { Log("PostToHall " + std::to_string(message)); }

    void ResetTable() override {
        Log("ResetTable");
        if (onResetTable) onResetTable();
    }
    void StartKeepAlive() override { Log("StartKeepAlive"); }
    void EndProcess() override { Log("EndProcess"); }
    void MessageBox(const std::string& text, const std::string& title) override {
        Log("MessageBox " + text + (title.empty() ? "" : " / " + title));
    }

    void SetPlayerVisible(bool visible) override { Log(visible ? "ShowPlayer" : "HidePlayer"); }
    bool PlayResAnimation(int resId, int loops) override {
        Log("PlayResAnimation " + std::to_string(resId) + " " + std::to_string(loops));
        return true;
    }
    bool soundOn = false;
    bool SoundOn() const override { return soundOn; }

    Services AsServices() { return Services{*this, *this, *this, *this, *this, *this}; }
};

// Keeps every command handed to it; a test may hook into the handling.
class RecordingProcessor final : public CommandProcessor {
public:
    std::vector<Command> commands;
    std::function<void(Command&)> onCommand;
    int depth = 0;
    int maxDepth = 0;

    void ProcessCommand(Command& cmd) override {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        commands.push_back(cmd);
        if (onCommand) onCommand(cmd);
        --depth;
    }
    bool Busy() const override { return depth > 0; }
};

inline Command MakeCommand(std::uint8_t type, std::uint8_t marker = 0) {
    Command c{};
    c[kTypeOffset] = type;
    c[100] = marker;  // tells commands apart
    return c;
}

// The whole link on fakes, ticked by hand.
struct LinkFixture {
    GameState state;
    FakeGameSocket socket;
    ManualClock clock;
    RecordingServices services;
    RecordingProcessor processor;
    CommandLink link{state, socket, services, services};
    MainLoop loop{state, link, socket, clock, processor, services.AsServices()};
    int arms = 0;

    LinkFixture() {
        services.state = &state;
        services.link = &link;
        loop.SetTimerArm([this] { ++arms; });
        state.Seats[0].SeatMask = 0x04;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) loop.Tick();
    }
    // Commands written to the socket, by type.
    std::vector<std::uint8_t> SentTypes() const {
        std::vector<std::uint8_t> types;
        for (const auto& s : socket.sent) types.push_back(s.size() > kTypeOffset ? s[kTypeOffset] : 0);
        return types;
    }
    bool Called(const std::string& call) const {
        for (const auto& c : services.calls) {
            if (c == call) return true;
        }
        return false;
    }
};

}  // namespace qintar::testing
