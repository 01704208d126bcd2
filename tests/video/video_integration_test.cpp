// Real clients' video layers (table window, our library with the test pattern,
// the peer logic) and the relay on 127.0.0.1: the test patterns reach the
// right panes, a client not at the table gets nothing, and video comes back
// by itself after the relay restarts.
#include "table/table_video_panes.h"
#include "video/camera/test_pattern.h"
#include "video/library/qt_video_library.h"
#include "video/peer/peer_video.h"
#include "video_relay/video_relay.h"

#include "support/process_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qintar {
namespace {

using testing::WaitUntil;

CameraChoice Pattern() {
    CameraChoice c;
    c.Source = CameraChoice::Kind::Pattern;
    return c;
}

bool ShowsAccount(const VideoDisplay* display, const char* account) {
    const QImage& picture = display->Picture();
    if (picture.isNull()) return false;
    const QColor got = picture.pixelColor(AccountMarkRect(picture.size()).center());
    const QColor want = AccountColour(QString::fromUtf8(account));
    return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
           std::abs(got.blue() - want.blue()) < 40;
}

// One client: the table window and its video, seated as it is told.
struct Client {
    Client(const char* account, std::vector<std::pair<int, const char*>> seats, quint16 relayPort)
        : library(Pattern()) {
        state.Seats[0].Account = account;
        for (const auto& [v, other] : seats) state.Seats[v].Account = other;
        StartTableWindow(form, state.View, {1024, 768});
        PeerSocket::Timing timing;
        timing.ReconnectFirstMs = 100;
        timing.ReconnectMaxMs = 400;
        library.Socket().SetTiming(timing);
        library.SetPreview([this](const QImage& picture) { form.vcap1->ShowImage(picture); });
        video.SetRelayOverride("127.0.0.1", relayPort);
        video.StartPeerLink("game.invalid");
        video.StartOwnCamera(true);
    }
    ~Client() {
        video.StopPeerVideo();
        video.StopOwnCamera();
    }
    int Shown(int k) const { return form.vshow1[k]->FramesShown(); }

    GameState state;
    MainForm form{state.View};
    QtVideoLibrary library;
    TableVideoPanes panes{form, state};
    PeerVideo video{state.Video, state, library, panes};
};

TEST(VideoIntegration, PatternsReachTheSeatsPanesOnlyAtTheTableAndComeBackAfterARelayRestart) {
    auto relay = std::make_unique<VideoRelay>();
    ASSERT_TRUE(relay->Listen(QHostAddress::LocalHost, 0));
    const quint16 port = relay->Port();

    // alice and bob share a table; carol is elsewhere but asks for alice's video.
    Client alice("alice", {{2, "bob"}}, port);
    Client bob("bob", {{4, "alice"}}, port);
    Client carol("carol", {{1, "alice"}}, port);
    ASSERT_TRUE(alice.state.Video.OwnCameraOn);

    ASSERT_TRUE(WaitUntil([&] { return alice.Shown(2) >= 10 && bob.Shown(4) >= 10; }));
    EXPECT_TRUE(ShowsAccount(alice.form.vshow1[2], "bob"));
    EXPECT_TRUE(ShowsAccount(bob.form.vshow1[4], "alice"));
    EXPECT_TRUE(ShowsAccount(alice.form.vcap1, "alice"));  // the own picture over the own portrait
    EXPECT_FALSE(alice.form.vshow1[2]->isHidden());
    EXPECT_FALSE(alice.form.PicLocal[2]->isHidden());
    for (int k : {1, 3, 4}) EXPECT_EQ(alice.Shown(k), 0) << k;

    // carol is not at alice's table: her link is turned away and takes no slot of alice's.
    ASSERT_TRUE(WaitUntil([&] {
        for (int s = 1; s <= 4; ++s)
            if (carol.library.SlotUser(s) == "alice") return false;
        return true;
    }));
    for (int s = 1; s <= 4; ++s) EXPECT_NE(alice.library.SlotUser(s), "carol") << s;
    EXPECT_EQ(carol.Shown(1), 0);
    EXPECT_TRUE(carol.form.vshow1[1]->isHidden());

    // The relay goes away and comes back on its port: video resumes without leaving the table.
    relay->Close();
    ASSERT_TRUE(WaitUntil([&] { return !alice.state.Video.PeerServerOnline && !bob.state.Video.PeerServerOnline; }));
    relay = std::make_unique<VideoRelay>();
    ASSERT_TRUE(relay->Listen(QHostAddress::LocalHost, port));
    ASSERT_TRUE(WaitUntil([&] { return alice.state.Video.PeerServerOnline && bob.state.Video.PeerServerOnline; }));
    const int aliceBefore = alice.Shown(2), bobBefore = bob.Shown(4);
    ASSERT_TRUE(WaitUntil([&] { return alice.Shown(2) >= aliceBefore + 10 && bob.Shown(4) >= bobBefore + 10; }));
    EXPECT_TRUE(ShowsAccount(alice.form.vshow1[2], "bob"));
    EXPECT_TRUE(ShowsAccount(bob.form.vshow1[4], "alice"));
    EXPECT_EQ(carol.Shown(1), 0);

    // bob leaves alice's table: his slot closes and his frames stop. Once bob
    // has been told (no slot of his is linked to alice any more), the relay
    // has taken alice's unlink and forwards nothing more of his to her; a
    // frame already on its way finds no slot.
    alice.state.Seats[2].Account.clear();
    alice.video.ClearSeatVideo(2);
    alice.video.CloseAccountSlots("bob");
    EXPECT_TRUE(alice.form.vshow1[2]->isHidden());
    const int afterLeave = alice.Shown(2);
    ASSERT_TRUE(WaitUntil([&] {
        for (std::int16_t s = 1; s <= 4; ++s)
            if (bob.library.SlotUser(s) == "alice" && bob.library.SlotState(s) >= kSlotConnected) return false;
        return true;
    }));
    EXPECT_EQ(alice.Shown(2), afterLeave);
}

}  // namespace
}  // namespace qintar
