// The peer video: the login to the video relay and the binding of one peer
// slot to each other player at the table (found by the player's account), and
// the frames: the own camera's start and stop, its frames sent to the peers
// with a throttle, the greeting of a peer that asks for the stream header,
// and every received frame routed by account to the seat's pane and zoom
// window. It keeps the video's part of the game state (the relay login, the
// own camera), reads the seats' accounts from the rest, drives the video
// library and paints through the table's panes.
//
// Our own frames go only to players seated at the table: a slot whose account
// sits at none of the view seats 1..4 gets neither frames nor the greeting,
// only a seated player may link to us, and a slot still held by an account
// that has left counts as free when a seated player needs one.
#pragma once

#include "core/game_state.h"
#include "session/ports.h"
#include "video/library/video_library.h"
#include "video/peer/video_panes.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qintar {

// The status text put up when the own camera does not start.
inline constexpr const char* kNoCameraText = "您没有视频设备或您的视频源正在使用。";

// Delay of a pane's repaint after it opens or is shown again.
inline constexpr int kPaneRepaintMs = 30;

// The video state the pane buttons, photos and zoom windows read. Written by
// PeerVideo alone: the windows get it read-only and change it through
// PeerVideo's operations. Indexes are view seats 1..4, SlotSendCount by
// slot 1..4; index 0 is unused.
struct PeerVideoState {
    VideoFrame OwnFrame;
    std::array<VideoFrame, 5> SeatFrame{};
    std::array<bool, 5> PaneStarted{};
    std::array<bool, 5> PaneBlocked{};
    std::array<std::int16_t, 5> SlotSendCount{};
};

class PeerVideo final : public VideoLibraryEvents, public VideoPort {
public:
    // Writes the video's part of the game state (`state`); reads the seats from the whole (`game`).
    PeerVideo(VideoState& state, const GameState& game, VideoLibrary& library, VideoPanes& panes);
    ~PeerVideo() override;
    PeerVideo(const PeerVideo&) = delete;
    PeerVideo& operator=(const PeerVideo&) = delete;

    // Start-up, once, after the own account is in Seats[0]: the relay at the
    // game server's host, port 8888, four slots, and the login. A relay
    // address set with SetRelayOverride takes the place of host and port.
    void StartPeerLink(const std::string& serverHost);
    void SetRelayOverride(const std::string& host, std::int32_t port);

    // A player joined at view seat v (1..4), after the account was stored.
    void RequestSeatVideo(int v);
    // A player left: every view seat k whose account was the leaver's, after the seat was cleared.
    void ClearSeatVideo(int k) override;
    // A player left: every slot bound to the account is closed.
    void CloseAccountSlots(const std::string& account) override;
    // The local player leaves the table: slots 1..4 closed and the panes emptied;
    // the own camera and the relay login stay.
    void CloseAllSeatVideo() override;

    // The session's video port: the seating's calls.
    bool StartOwnCamera() override { return StartOwnCamera(false); }
    void RequestSeatVideo(int view, const std::string& /*account*/) override {
        if (state_.PeerServerLoggedIn) RequestSeatVideo(view);
    }
    // The program ends: every slot closed.
    void StopPeerVideo();

    // Starts the own camera over the own portrait; true (and OwnCameraOn) when
    // it runs. With raiseBar the button bar lies in front of the picture.
    bool StartOwnCamera(bool raiseBar);
    // Stops the own camera when it runs.
    void StopOwnCamera();

    // The block button of view seat k (1..4): the seat's frames are no longer
    // shown, its pane, bar and frame are hidden (the top-right decoration of
    // seat 3 back to its plain picture), its zoom window hidden (not closed),
    // and ImgShow(k) offered. Nothing when the seat is already blocked.
    void BlockPane(int k);
    // ImgShow(k), "打开视频": the seat's frames are shown again, its pane
    // opens as a first frame opens it and repaints its stored frame shortly.
    void UnblockPane(int k);

    // Timer_Vshow1..4: the pane's delayed repaint, switched on when the pane
    // opens and by the seat's ImgShow button.
    void StartPaneRepaint(int k);
    bool PaneRepaintPending(int k) const;
    void PaneRepaintTimer(int k);

    // The library's events.
    void PeerServerStatus(std::int16_t status) override;
    void SlotStateChanged(std::int16_t slot, std::int16_t state) override;
    void FrameReceived(std::int16_t slot, const VideoFrame& frame) override;
    void FrameCaptured(const VideoFrame& frame) override;

    // Read-only: only the operations above change it.
    const PeerVideoState& Video() const { return video_; }

private:
    // The slot count as read once per loop, within the slots we keep counters for.
    int ReadSlotCount() const;
    // The first view seat 1..4 holding the (non-empty) account; 0 for none.
    int SeatOfAccount(const std::string& account) const;
    bool SlotAccountSeated(int slot) const;
    // The slot choice; catchUp starts from slot 1 and lets the last bound slot win.
    void RequestVideoFor(int v, bool catchUp);

    VideoState& state_;
    const GameState& game_;
    VideoLibrary& library_;
    VideoPanes& panes_;
    PeerVideoState video_;
    std::array<std::unique_ptr<QTimer>, 5> repaintTimers_;
    std::string relayHost_;
    std::int32_t relayPort_ = 0;
    bool relayOverride_ = false;
};

}  // namespace qintar
