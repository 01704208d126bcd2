// The video library: the own camera and the peer socket (the link to the video
// relay and up to four peers), as the table uses them. The real library comes
// with the peer video; NullVideoLibrary stands in until then and does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qintar {

inline constexpr std::int32_t kVideoRelayPort = 8888;
inline constexpr std::int16_t kPeerSlotCount = 4;
inline constexpr std::int16_t kPeerStatusLoggedIn = 2;
inline constexpr std::int16_t kSlotConnectedState = 10;

class VideoLibrary {
public:
    virtual ~VideoLibrary() = default;

    // Peer socket.
    virtual void SetRelayHost(const std::string& host) = 0;
    virtual void SetRelayPort(std::int32_t port) = 0;
    virtual void SetSlotCount(std::int16_t count) = 0;
    virtual std::int16_t SlotCount() const = 0;
    // Logs in to the relay; the answer comes later through the status handler.
    virtual void PeerLogin(const std::string& account) = 0;
    // The account bound to the slot; empty for none.
    virtual std::string SlotUser(std::int16_t slot) const = 0;
    // Below 1 the slot is free; kSlotConnectedState or more it is connected.
    virtual std::int16_t SlotState(std::int16_t slot) const = 0;
    virtual void RequestVideo(const std::string& account, std::int16_t slot) = 0;
    virtual void CloseSlot(std::int16_t slot) = 0;
    virtual void CloseAllSlots() = 0;
    // The relay's login report: kPeerStatusLoggedIn means logged in.
    using StatusHandler = std::function<void(std::int16_t status)>;
    virtual void SetPeerServerStatusHandler(StatusHandler handler) = 0;

    // Own camera.
    virtual void InitCapture() = 0;
    virtual void SetCapFlagA(bool on) = 0;
    virtual void SetCapFlagB(bool on) = 0;
    virtual void SetCapFlagC(bool on) = 0;
    virtual void SetCapSetting(std::int16_t setting) = 0;
    // 0 when the camera runs; any other value: no camera, or one in use.
    virtual std::int16_t StartCapture() = 0;
    virtual void StopCapture() = 0;
    virtual void CloseCapture() = 0;
};

// No relay and no camera: logins are never answered, slots stay free and the
// camera never starts.
class NullVideoLibrary : public VideoLibrary {
public:
    void SetRelayHost(const std::string& host) override { relayHost_ = host; }
    void SetRelayPort(std::int32_t port) override { relayPort_ = port; }
    void SetSlotCount(std::int16_t count) override { slotCount_ = count; }
    std::int16_t SlotCount() const override { return slotCount_; }
    void PeerLogin(const std::string&) override {}
    std::string SlotUser(std::int16_t) const override { return {}; }
    std::int16_t SlotState(std::int16_t) const override { return 0; }
    void RequestVideo(const std::string&, std::int16_t) override {}
    void CloseSlot(std::int16_t) override {}
    void CloseAllSlots() override {}
    void SetPeerServerStatusHandler(StatusHandler handler) override { statusHandler_ = std::move(handler); }

    void InitCapture() override {}
    void SetCapFlagA(bool) override {}
    void SetCapFlagB(bool) override {}
    void SetCapFlagC(bool) override {}
    void SetCapSetting(std::int16_t) override {}
    std::int16_t StartCapture() override { return 1; }
    void StopCapture() override {}
    void CloseCapture() override {}

    const std::string& RelayHost() const { return relayHost_; }
    std::int32_t RelayPort() const { return relayPort_; }

private:
    std::string relayHost_;
    std::int32_t relayPort_ = 0;
    std::int16_t slotCount_ = 0;
    StatusHandler statusHandler_;
};

// The video flags the other subsystems read.
struct VideoFlags {
    bool OwnCameraOn = false;
    bool PeerServerOnline = false;
    bool PeerServerLoggedIn = false;
};

// Start-up's peer link: relay at the game server's host, port 8888, 4 slots, login with the account.
void StartPeerLink(VideoLibrary& video, VideoFlags& flags, const std::string& serverHost, const std::string& account);

// The own camera's start: true (and OwnCameraOn) when the camera runs.
bool StartOwnCamera(VideoLibrary& video, VideoFlags& flags);

// Unload: ends every peer slot.
void StopPeerVideo(VideoLibrary& video);

// Unload: stops the camera when it runs.
void StopOwnCamera(VideoLibrary& video, VideoFlags& flags);

}  // namespace qintar
