// The video library: the own camera (vcap1), and the peer socket P2PSocket1
// (the link to the video relay and up to four peers), with the operations and
// events the peer video uses. The display controls are widgets of their own
// (video/widgets/video_display.h). NullVideoLibrary is the library of a
// machine with no camera and no relay.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <string>

namespace qintar {

inline constexpr std::int32_t kVideoRelayPort = 8888;
inline constexpr std::int16_t kPeerSlotCount = 4;
inline constexpr std::int16_t kPeerStatusLoggedIn = 2;

// Slot states. Below kSlotTaken a slot is free; from kSlotConnected on it is
// linked; at kSlotWantsHeader and kSlotWatched the peer wants the stream
// header, and at kSlotWatched it gets every captured frame.
inline constexpr std::int16_t kSlotFree = 0;
inline constexpr std::int16_t kSlotTaken = 1;
inline constexpr std::int16_t kSlotConnected = 10;
inline constexpr std::int16_t kSlotWantsHeader = 14;
inline constexpr std::int16_t kSlotWatched = 15;

// A frame: one compressed picture, opaque to everything but the displays.
using VideoFrame = QByteArray;

// The library's events. They all arrive on the window thread, one at a time.
class VideoLibraryEvents {
public:
    virtual ~VideoLibraryEvents() = default;
    // The relay's login report: kPeerStatusLoggedIn means logged in.
    virtual void PeerServerStatus(std::int16_t status) = 0;
    virtual void SlotStateChanged(std::int16_t slot, std::int16_t state) = 0;
    virtual void FrameReceived(std::int16_t slot, const VideoFrame& frame) = 0;
    // One frame of the own camera.
    virtual void FrameCaptured(const VideoFrame& frame) = 0;
};

class VideoLibrary {
public:
    virtual ~VideoLibrary() = default;

    // Where the events go; null: nowhere.
    virtual void SetEvents(VideoLibraryEvents* events) = 0;

    // Peer socket. Slots are numbered 1 to SlotCount().
    virtual void SetRelayHost(const std::string& host) = 0;
    virtual void SetRelayPort(std::int32_t port) = 0;
    virtual void SetSlotCount(std::int16_t count) = 0;
    virtual std::int16_t SlotCount() const = 0;
    // Logs in to the relay; the answer comes later as PeerServerStatus.
    virtual void PeerLogin(const std::string& account) = 0;
    // The account bound to the slot; empty for none.
    virtual std::string SlotUser(std::int16_t slot) const = 0;
    virtual std::int16_t SlotState(std::int16_t slot) const = 0;
    // Asks for the account's video on the slot. The slot is bound to the
    // account (SlotUser) and taken (SlotState 1 or more) when this returns.
    virtual void RequestVideo(std::int16_t slot, const std::string& account) = 0;
    // Who may link to us: a peer's own link is accepted only from an account
    // `admit` says yes to (anyone while none is set), and when no slot is free
    // a slot held by an account it says no to is freed for it.
    virtual void SetPeerAdmission(std::function<bool(const std::string& account)> admit) = 0;
    virtual void CloseSlot(std::int16_t slot) = 0;
    virtual void CloseAllSlots() = 0;
    virtual void SendHeader(std::int16_t slot, const QByteArray& header) = 0;
    virtual void SendSetting(std::int16_t slot, std::int16_t value) = 0;
    virtual void SendFrame(std::int16_t slot, const VideoFrame& frame) = 0;

    // Own camera: InitCapture, the flags and the setting, then StartCapture.
    virtual void InitCapture() = 0;
    virtual void SetCapFlagA(bool on) = 0;
    virtual void SetCapFlagB(bool on) = 0;
    virtual void SetCapFlagC(bool on) = 0;
    virtual void SetCapSetting(std::int16_t setting) = 0;
    virtual std::int16_t CapSetting() const = 0;
    // 0 when the camera runs; any other value: no camera, or one in use.
    virtual std::int16_t StartCapture() = 0;
    // Describes the frames the camera makes; sent to a peer as it is.
    virtual QByteArray FormatHeader() const = 0;
    virtual void StopCapture() = 0;
    virtual void CloseCapture() = 0;
};

// No relay and no camera: logins are never answered, slots stay free and the
// camera never starts.
class NullVideoLibrary : public VideoLibrary {
public:
    void SetEvents(VideoLibraryEvents* events) override { events_ = events; }

    void SetRelayHost(const std::string& host) override { relayHost_ = host; }
    void SetRelayPort(std::int32_t port) override { relayPort_ = port; }
    void SetSlotCount(std::int16_t count) override { slotCount_ = count; }
    std::int16_t SlotCount() const override { return slotCount_; }
    void PeerLogin(const std::string&) override {}
    std::string SlotUser(std::int16_t) const override { return {}; }
    std::int16_t SlotState(std::int16_t) const override { return kSlotFree; }
    void RequestVideo(std::int16_t, const std::string&) override {}
    void SetPeerAdmission(std::function<bool(const std::string&)> admit) override { admit_ = std::move(admit); }
    void CloseSlot(std::int16_t) override {}
    void CloseAllSlots() override {}
    void SendHeader(std::int16_t, const QByteArray&) override {}
    void SendSetting(std::int16_t, std::int16_t) override {}
    void SendFrame(std::int16_t, const VideoFrame&) override {}

    void InitCapture() override {}
    void SetCapFlagA(bool) override {}
    void SetCapFlagB(bool) override {}
    void SetCapFlagC(bool) override {}
    void SetCapSetting(std::int16_t setting) override { capSetting_ = setting; }
    std::int16_t CapSetting() const override { return capSetting_; }
    std::int16_t StartCapture() override { return 1; }
    QByteArray FormatHeader() const override { return {}; }
    void StopCapture() override {}
    void CloseCapture() override {}

    const std::string& RelayHost() const { return relayHost_; }
    std::int32_t RelayPort() const { return relayPort_; }

protected:
    VideoLibraryEvents* events_ = nullptr;
    std::function<bool(const std::string&)> admit_;

private:
    std::string relayHost_;
    std::int32_t relayPort_ = 0;
    std::int16_t slotCount_ = 0;
    std::int16_t capSetting_ = 0;
};

}  // namespace qintar
