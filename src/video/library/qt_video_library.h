// Our video library: the own camera (test pattern or V4L2 device, chosen at
// run time) and the peer socket to the video relay, behind VideoLibrary.
// Captured pictures are painted into the own camera's picture (the preview)
// and handed out as JPEG frames; received frames go to the events as they are.
#pragma once

#include "video/camera/camera_source.h"
#include "video/library/peer_socket.h"
#include "video/library/video_library.h"

#include <QImage>

#include <functional>
#include <memory>

namespace qintar {

class QtVideoLibrary final : public VideoLibrary {
public:
    // The camera is chosen by `camera` at every InitCapture.
    explicit QtVideoLibrary(CameraChoice camera = ChooseCameraFromEnvironment());
    ~QtVideoLibrary() override;

    // The own camera's picture: every captured picture is painted there.
    void SetPreview(std::function<void(const QImage&)> preview) { preview_ = std::move(preview); }
    // The credential of the relay login (the game's login ticket).
    void SetLoginTicket(const std::string& ticket) { socket_.SetTicket(ticket); }
    PeerSocket& Socket() { return socket_; }
    std::int64_t FramesCaptured() const { return captured_; }

    void SetEvents(VideoLibraryEvents* events) override { events_ = events; }

    void SetRelayHost(const std::string& host) override { socket_.SetRelayHost(host); }
    void SetRelayPort(std::int32_t port) override { socket_.SetRelayPort(port); }
    void SetSlotCount(std::int16_t count) override { socket_.SetSlotCount(count); }
    std::int16_t SlotCount() const override { return socket_.SlotCount(); }
    void PeerLogin(const std::string& account) override { socket_.PeerLogin(account); }
    std::string SlotUser(std::int16_t slot) const override { return socket_.SlotUser(slot); }
    std::int16_t SlotState(std::int16_t slot) const override { return socket_.SlotState(slot); }
    void RequestVideo(std::int16_t slot, const std::string& account) override { socket_.RequestVideo(slot, account); }
    void SetPeerAdmission(std::function<bool(const std::string&)> admit) override {
        socket_.SetPeerAdmission(std::move(admit));
    }
    void CloseSlot(std::int16_t slot) override { socket_.CloseSlot(slot); }
    void CloseAllSlots() override { socket_.CloseAllSlots(); }
    void SendHeader(std::int16_t slot, const QByteArray& header) override;
    void SendSetting(std::int16_t slot, std::int16_t value) override;
    void SendFrame(std::int16_t slot, const VideoFrame& frame) override;

    void InitCapture() override;
    void SetCapFlagA(bool on) override { capFlagA_ = on; }
    void SetCapFlagB(bool on) override { capFlagB_ = on; }
    void SetCapFlagC(bool on) override { capFlagC_ = on; }
    void SetCapSetting(std::int16_t setting) override { capSetting_ = setting; }
    std::int16_t CapSetting() const override { return capSetting_; }
    std::int16_t StartCapture() override;
    QByteArray FormatHeader() const override;
    void StopCapture() override;
    void CloseCapture() override;

private:
    void Captured(const QImage& picture);

    CameraChoice choice_;
    PeerSocket socket_;
    std::unique_ptr<CameraSource> camera_;
    std::function<void(const QImage&)> preview_;
    VideoLibraryEvents* events_ = nullptr;
    bool capFlagA_ = false, capFlagB_ = false, capFlagC_ = false;
    std::int16_t capSetting_ = 0;
    bool running_ = false;
    std::int64_t captured_ = 0;
};

}  // namespace qintar
