// Do-nothing stand-ins for the outer edges of the program that the wired
// table swaps: the sound the handlers play, waiting, a socket that goes
// nowhere and a clock that stands still. Nothing reaches outside the process
// and a wait returns at once.
#pragma once

#include "platform/clock.h"
#include "platform/game_socket.h"
#include "session/ports.h"

#include <cstdint>
#include <string>

namespace qintar::testing {

class QuietPorts final : public SoundPort, public WaitPort {
public:
    // What the sound port answers.
    bool soundOn = false;

    bool SoundDeviceOn() const override { return false; }
    bool SoundOn() const override { return soundOn; }
    void PlayWave(const std::string&, bool) override {}
    void SetWaveVolume(int) override {}
    void WaitSeconds(float) override {}
    void SleepSeconds(float) override {}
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
