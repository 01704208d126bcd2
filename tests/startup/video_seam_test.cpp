// The video library seam as start-up, leaving and unloading use it.
#include "video/library/video_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

using ::testing::ElementsAre;

// Logs each capture and peer call it overrides. RelayHost, RelayPort, SlotCount, SlotUser and
// SlotState are not overridden, so the tests read NullVideoLibrary's own answers.
class RecordingVideo : public NullVideoLibrary {
public:
    std::vector<std::string> calls;
    // Returned by StartCapture: 0 lets StartOwnCamera succeed, and any other value makes it report
    // false.
    std::int16_t startResult = 0;
    void PeerLogin(const std::string& account) override { calls.push_back("PeerLogin " + account); }
    void InitCapture() override { calls.push_back("InitCapture"); }
    void SetCapFlagA(bool on) override { calls.push_back(std::string("A ") + (on ? "on" : "off")); }
    void SetCapFlagB(bool on) override { calls.push_back(std::string("B ") + (on ? "on" : "off")); }
    void SetCapFlagC(bool on) override { calls.push_back(std::string("C ") + (on ? "on" : "off")); }
    void SetCapSetting(std::int16_t v) override { calls.push_back("Setting " + std::to_string(v)); }
    std::int16_t StartCapture() override {
        calls.push_back("Start");
        return startResult;
    }
    void StopCapture() override { calls.push_back("Stop"); }
    void CloseCapture() override { calls.push_back("CloseCapture"); }
    void CloseAllSlots() override { calls.push_back("CloseAllSlots"); }
};

// StartPeerLink clears PeerServerOnline, points the relay at the game server's host on port 8888
// with 4 slots, and only then logs the account in.
TEST(VideoSeam, PeerLinkGoesToTheRelayOnTheGameServersHost) {
    RecordingVideo video;
    VideoFlags flags;
    flags.PeerServerOnline = true;
    StartPeerLink(video, flags, "10.0.0.7", "alice");
    EXPECT_FALSE(flags.PeerServerOnline);
    EXPECT_EQ(video.RelayHost(), "10.0.0.7");
    EXPECT_EQ(video.RelayPort(), 8888);
    EXPECT_EQ(video.SlotCount(), 4);
    EXPECT_THAT(video.calls, ElementsAre("PeerLogin alice"));
}

TEST(VideoSeam, CameraStartsInOrderAndStopsOnlyWhenRunning) {
    RecordingVideo video;
    VideoFlags flags;
    EXPECT_TRUE(StartOwnCamera(video, flags));
    // Capture is set up in a fixed order: init, flag C on, flag B on, setting 2, flag A off, then
    // start.
    EXPECT_THAT(video.calls, ElementsAre("InitCapture", "C on", "B on", "Setting 2", "A off", "Start"));
    video.calls.clear();
    StopPeerVideo(video);
    StopOwnCamera(video, flags);
    // Peer slots close before the own camera stops, and OwnCameraOn ends false.
    EXPECT_THAT(video.calls, ElementsAre("CloseAllSlots", "Stop", "CloseCapture"));
    EXPECT_FALSE(flags.OwnCameraOn);

    video.calls.clear();
    video.startResult = 1;  // no camera, or one in use
    // After a failed start, StopOwnCamera makes no call, so Start stays the last entry.
    EXPECT_FALSE(StartOwnCamera(video, flags));
    StopOwnCamera(video, flags);
    EXPECT_EQ(video.calls.back(), "Start");
}

// NullVideoLibrary on its own cannot start a camera, and slot 1 has no user and a state below 1.
TEST(VideoSeam, StandInHasNoCameraAndNoPeers) {
    NullVideoLibrary video;
    VideoFlags flags;
    EXPECT_FALSE(StartOwnCamera(video, flags));
    EXPECT_EQ(video.SlotUser(1), "");
    EXPECT_LT(video.SlotState(1), 1);
}

}  // namespace
}  // namespace qintar
