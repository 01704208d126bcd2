/*
 * Free-function versions of the relay login and the own camera's start and stop. They write their
 * results to a VideoFlags record rather than to the game state, and they set up the camera in the
 * order InitCapture, flags, setting, StartCapture.
 */
#include "video/library/video_library.h"

namespace qintar {

void StartPeerLink(VideoLibrary& video, VideoFlags& flags, const std::string& serverHost, const std::string& account) {
    // Stays false until the relay's login report arrives.
    flags.PeerServerOnline = false;
    video.SetRelayHost(serverHost);
    video.SetRelayPort(kVideoRelayPort);
    video.SetSlotCount(kPeerSlotCount);
    video.PeerLogin(account);
}

bool StartOwnCamera(VideoLibrary& video, VideoFlags& flags) {
    video.InitCapture();
    video.SetCapFlagC(true);
    video.SetCapFlagB(true);
    video.SetCapSetting(2);
    video.SetCapFlagA(false);
    flags.OwnCameraOn = video.StartCapture() == 0;
    return flags.OwnCameraOn;
}

void StopPeerVideo(VideoLibrary& video) { video.CloseAllSlots(); }

void StopOwnCamera(VideoLibrary& video, VideoFlags& flags) {
    if (!flags.OwnCameraOn) return;
    video.StopCapture();
    video.CloseCapture();
    flags.OwnCameraOn = false;
}

}  // namespace qintar
