// Do-nothing stand-ins for everything around the table window: the ports of
// the lobby, the process, sound, the connection, waiting, video, the secondary
// windows, the advertisement and the chat, a socket that goes nowhere and
// a clock that stands still. Nothing reaches outside the process and a wait
// returns at once; for programs that drive the real session over the real
// table offscreen (screenshots, fuzzing).
#pragma once

#include "platform/clock.h"
#include "platform/game_socket.h"
#include "session/chat_port.h"
#include "session/connection_port.h"
#include "session/ports.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qintar::testing {

class QuietPorts final : public SoundPort,
                         public LobbyPort,
                         public ProcessPort,
                         public ConnectionPort,
                         public WaitPort,
                         public RelinkPort,
                         public VideoPort,
                         public SecondaryWindows,
                         public AdvertPort,
                         public ChatPort {
public:
    // What the sound and connection ports answer; how often the process was ended.
    bool soundOn = false;
    bool connected = false;
    int ends = 0;

    void CloseAllSeatVideo() override {}
    bool StartOwnCamera() override { return false; }
    void RequestSeatVideo(int, const std::string&) override {}
    void ClearSeatVideo(int) override {}
    void CloseAccountSlots(const std::string&) override {}
    void HideAllSecondary(HideAllKey) override {}
    void HideSpeechBubbles() override {}
    void ShowAdvert(const std::string&, std::function<void()>) override {}
    void ShowChatLine(const std::string&, const std::string&) override {}
    void ShowPhraseBubble(int, int, int) override {}
    void PlayVoiceClip(const std::string&, int) override {}
    void PlayOwnClip(const std::string&) override {}
    void HideChatWindows() override {}
    bool SoundDeviceOn() const override { return false; }
    bool SoundOn() const override { return soundOn; }
    void PlayWave(const std::string&, bool) override {}
    void SetWaveVolume(int) override {}
    bool HallExists() override { return true; }
    bool RestoreHall() override { return true; }
    bool MinimizeHall() override { return true; }
    void PostToHall(std::uint32_t) override {}
    void HoldOrders(bool) override {}
    void EndProcess() override { ++ends; }
    void MessageBox(const std::string&, const std::string&) override {}
    void ShowNotice(const std::string&, std::function<void()> closed) override {
        if (closed) closed();
    }
    bool Connected() const override { return connected; }
    void WriteNow(const Command&) override {}
    void CancelConnect() override {}
    void WaitSeconds(float) override {}
    void SleepSeconds(float) override {}
    int ProxyType() const override { return 0; }
    void CloseSocket() override {}
    void ConnectDirect() override {}
    void ConnectViaProxy() override {}
};

// Connected from the start; a connect makes it connecting, a close closed.
class QuietSocket final : public GameSocket {
public:
    int State() const override { return state; }
    void Connect(const std::string&, std::uint16_t) override { state = kConnecting; }
    void SendData(std::span<const std::uint8_t>) override {}
    void Close() override { state = kClosed; }
    int state = kConnected;
};

class FixedClock final : public Clock {
public:
    double NowSeconds() const override { return now; }
    double now = 1000.0;
};

}  // namespace qintar::testing
