// The peer link and the frame flow over a recording library and recording
// panes: the slot choice, the login report's catch-up, leaving and teardown,
// the camera's start and stop, the send throttle, the greeting and routing.
#include "video/peer/peer_video.h"

#include "video_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace qintar {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every call the fake library and fake panes receive is appended as a text line to the shared log,
// and the tests check behaviour by reading that log. Members are built in the order they are
// declared. So `log` must come before `library` and `panes`, which take a reference to it, and
// `video` must come after `state`, `library` and `panes`, which it is built over.
class PeerVideoTest : public testing::Test {
protected:
    // View seat 0 is our own seat. Its account is what StartPeerLink logs in with ("PeerLogin
    // me"), and the admission check refuses it.
    PeerVideoTest() { state.Seats[0].Account = "me"; }

    // An empty account means nobody sits at view seat v. RequestSeatVideo then has nobody to ask
    // for.
    void Seat(int v, const std::string& account) { state.Seats[v].Account = account; }
    // The log from now on.
    std::vector<std::string> Take() {
        // Swapping with an empty vector hands back everything logged so far and leaves the log
        // empty, so the next Take sees only newer calls.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // Sends the logged-in report, then throws away the catch-up requests it produces. Each test
    // then starts with PeerServerLoggedIn set and an empty log.
    void LoggedIn() {
        video.PeerServerStatus(kPeerStatusLoggedIn);
        log.clear();
    }

    // p1..p4 at view seats 1..4, each linked on the slot of its number at the state.
    void SeatAndLink(std::int16_t slotState) {
        // Seat k and slot k get the same account. Frames for slot k are therefore routed to view
        // seat k.
        for (int k = 1; k <= 4; ++k) {
            Seat(k, "p" + std::to_string(k));
            library.Bind(k, "p" + std::to_string(k), slotState);
        }
    }

    std::vector<std::string> log;
    GameState state;
    RecordingLibrary library{log};
    RecordingPanes panes{log};
    PeerVideo video{state.Video, state, library, panes};
};

// ---------------------------------------------------------------------------------------------------------------
// Peer link

TEST_F(PeerVideoTest, StartPeerLinkLogsInAtTheGameServersHost) {
    // Online is set beforehand to show that StartPeerLink clears it. It comes back only with the
    // next logged-in report.
    state.Video.PeerServerOnline = true;
    // Starts at 0 to show that StartPeerLink sets the slot count to 4 itself.
    library.slotCount = 0;
    video.StartPeerLink("10.0.0.7");
    EXPECT_FALSE(state.Video.PeerServerOnline);
    EXPECT_EQ(library.relayHost, "10.0.0.7");
    // 8888 is the port used when no relay override is set.
    EXPECT_EQ(library.relayPort, 8888);
    EXPECT_EQ(library.slotCount, 4);
    EXPECT_THAT(Take(), ElementsAre("PeerLogin me"));

    // The override replaces both host and port for every later StartPeerLink, whatever host is
    // passed.
    video.SetRelayOverride("127.0.0.1", 40123);  // tests put the relay elsewhere
    video.StartPeerLink("10.0.0.7");
    EXPECT_EQ(library.relayHost, "127.0.0.1");
    EXPECT_EQ(library.relayPort, 40123);
}

// Seats 1 and 3 are taken and slots 4 and 3 are free, so ann gets slot 4 and cat then gets slot 3.
TEST_F(PeerVideoTest, TheFirstLoginRequestsEverySeatedPlayerOnlyOnce) {
    Seat(1, "ann");
    Seat(3, "cat");
    video.PeerServerStatus(kPeerStatusLoggedIn);
    EXPECT_TRUE(state.Video.PeerServerLoggedIn);
    EXPECT_TRUE(state.Video.PeerServerOnline);
    // Catch-up: seat order; each request takes the highest free slot.
    EXPECT_THAT(Take(), ElementsAre("RequestVideo 4 ann", "RequestVideo 3 cat"));

    // Status 0 clears only PeerServerOnline. Because PeerServerLoggedIn stays true, the next
    // logged-in report skips the catch-up, and bob, seated in between, gets no request.
    video.PeerServerStatus(0);
    EXPECT_FALSE(state.Video.PeerServerOnline);
    EXPECT_TRUE(state.Video.PeerServerLoggedIn);
    Seat(2, "bob");
    video.PeerServerStatus(kPeerStatusLoggedIn);  // a second report: no catch-up
    EXPECT_TRUE(state.Video.PeerServerOnline);
    EXPECT_THAT(Take(), IsEmpty());
}

// Seat 0 is our own seat, 5 lies past the four other seats, and seat 2 is empty, so none of the
// three asks for video.
TEST_F(PeerVideoTest, OnlyTheOtherSeatsOfAJoinAskForVideo) {
    LoggedIn();
    video.RequestSeatVideo(0);  // the own seat
    video.RequestSeatVideo(5);
    Seat(2, "");
    video.RequestSeatVideo(2);  // nobody to ask for
    EXPECT_THAT(Take(), IsEmpty());
}

// Slots are handed out by join order, not by seat number. The joins at seats 1, 3, 2 and 4 take
// slots 4, 3, 2 and 1.
TEST_F(PeerVideoTest, SuccessiveJoinersTakeSlotsFourToOne) {
    LoggedIn();
    const std::vector<std::pair<int, std::string>> joins = {{1, "ann"}, {3, "cat"}, {2, "bob"}, {4, "dan"}};
    for (const auto& [v, account] : joins) {
        Seat(v, account);
        video.RequestSeatVideo(v);
    }
    EXPECT_THAT(Take(),
                ElementsAre("RequestVideo 4 ann", "RequestVideo 3 cat", "RequestVideo 2 bob", "RequestVideo 1 dan"));
}

// `bound[s - 1]` gives the user and state of slot s. `catchUp` picks the route: the logged-in
// report's catch-up, or a single RequestSeatVideo(2). `expected` is the exact log the route must
// produce.
struct SlotCase {
    const char* name;
    std::vector<std::pair<std::string, std::int16_t>> bound;  // slots 1..4: user, state
    bool catchUp;
    std::vector<std::string> expected;
    bool alone = false;  // w, x and y are not at the table
};

// Runs the same body once for each SlotCase below.
class SlotChoiceTest : public PeerVideoTest, public testing::WithParamInterface<SlotCase> {};

// The joiner "ann" sits at view seat 2 beside w, x and y; "gone" has left the table.
TEST_P(SlotChoiceTest, SlotByAccountThenFreeSlotThenSeat) {
    const SlotCase& c = GetParam();
    // Binds all four slots before anyone is seated. Slots bound to w, x or y therefore count as
    // held by seated players unless `alone` is set.
    for (int s = 1; s <= 4; ++s) library.Bind(s, c.bound[s - 1].first, c.bound[s - 1].second);
    if (!c.alone) {
        Seat(1, "w");
        Seat(3, "x");
        Seat(4, "y");
    }
    Seat(2, "ann");
    if (c.catchUp) {
        video.PeerServerStatus(kPeerStatusLoggedIn);
    } else {
        // Setting the flag by hand lets RequestSeatVideo act without the catch-up a logged-in
        // report would also run.
        state.Video.PeerServerLoggedIn = true;
        video.RequestSeatVideo(2);
    }
    EXPECT_EQ(Take(), c.expected);
}

// Traces of the cases. Ann already on slot 2 at state 10 gets nothing. Ann bound at state 1 is
// asked again on the same slot. With ann on slots 1 and 3, a join picks 1 and the catch-up picks
// 3. With slots 1 and 2 free, slot 2 is chosen. When every slot is held by a seated player, a join
// falls back to ann's seat number (2) and the catch-up falls back to slot 1. A fallback slot
// already at state 10 gets no request. A slot held by "gone" is closed first and then reused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotChoiceTest,
    testing::Values(
        SlotCase{"BoundAndConnectedGetsNoRequest", {{"x", 10}, {"ann", 10}, {"", 0}, {"", 0}}, false, {}},
        SlotCase{"BoundBelowTenIsAskedAgain", {{"", 0}, {"", 0}, {"ann", 1}, {"", 0}}, false, {"RequestVideo 3 ann"}},
        SlotCase{
            "JoinTakesTheFirstBoundSlot", {{"ann", 5}, {"", 0}, {"ann", 1}, {"", 0}}, false, {"RequestVideo 1 ann"}},
        SlotCase{"CatchUpTakesTheLastBoundSlot",
                 {{"ann", 5}, {"", 0}, {"ann", 1}, {"", 0}},
                 true,
                 {"RequestVideo 3 ann"},
                 true},
        SlotCase{"HighestFreeSlot", {{"", 0}, {"", 0}, {"x", 2}, {"y", 12}}, false, {"RequestVideo 2 ann"}},
        SlotCase{"NoneFreeJoinFallsBackToTheSeat",
                 {{"w", 10}, {"x", 1}, {"y", 15}, {"w", 11}},
                 false,
                 {"RequestVideo 2 ann"}},
        SlotCase{"NoneFreeCatchUpFallsBackToSlotOne",
                 {{"w", 3}, {"x", 12}, {"y", 15}, {"w", 11}},
                 true,
                 {"RequestVideo 1 ann"}},
        SlotCase{"FallbackSlotConnectedGetsNoRequest", {{"w", 10}, {"x", 10}, {"y", 15}, {"w", 11}}, false, {}},
        SlotCase{"ASlotOfAPlayerWhoLeftIsFreed",
                 {{"w", 10}, {"x", 1}, {"y", 15}, {"gone", 11}},
                 false,
                 {"CloseSlot 4", "RequestVideo 4 ann"}},
        SlotCase{"CatchUpFreesASlotOfAPlayerWhoLeft",
                 {{"gone", 12}, {"w", 10}, {"x", 15}, {"y", 11}},
                 true,
                 {"CloseSlot 1", "RequestVideo 1 ann"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Slot 1 is held by the seated x and slot 1 is the only slot. The fallback for cat is seat 3,
// which lies past the count, so no request is made.
TEST_F(PeerVideoTest, SlotsBeyondTheSlotCountAreNeverAsked) {
    library.slotCount = 1;
    library.Bind(1, "x", 10);
    Seat(1, "x");
    Seat(3, "cat");
    state.Video.PeerServerLoggedIn = true;
    video.RequestSeatVideo(3);  // fallback slot 3 is above the count
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(PeerVideoTest, OnlyAPlayerSeatedAtTheTableMayLinkToUs) {
    // PeerVideo installs this admission check on the library when it is built. The check reads the
    // seats at call time, so someone who leaves loses admission at once.
    ASSERT_TRUE(library.admission);
    Seat(3, "cat");
    EXPECT_TRUE(library.admission("cat"));
    EXPECT_FALSE(library.admission("me"));
    EXPECT_FALSE(library.admission("stranger"));
    EXPECT_FALSE(library.admission(""));
    state.Seats[3].Account.clear();  // cat has left
    EXPECT_FALSE(library.admission("cat"));
}

// The windows read the video state and change it only through PeerVideo's operations.
static_assert(std::is_const_v<std::remove_reference_t<decltype(std::declval<PeerVideo&>().Video())>>);

// Slots 1, 2 and 4 are at state 10 with seated users, so the five captures count 5 on each;
// unbound slot 3 stays at 0. Closing the empty account does nothing. Closing "ann" closes slots 1
// and 4 in ascending order and zeroes only their counts.
TEST_F(PeerVideoTest, ALeaveClosesEverySlotOfTheAccount) {
    Seat(1, "ann");
    Seat(2, "bob");
    library.Bind(1, "ann", 10);
    library.Bind(2, "bob", 10);
    library.Bind(4, "ann", 10);
    for (int n = 0; n < 5; ++n) video.FrameCaptured("f");
    ASSERT_EQ(video.Video().SlotSendCount, (std::array<std::int16_t, 5>{0, 5, 5, 0, 5}));
    Take();
    video.CloseAccountSlots("");
    EXPECT_THAT(Take(), IsEmpty());
    video.CloseAccountSlots("ann");
    EXPECT_THAT(Take(), ElementsAre("CloseSlot 1", "CloseSlot 4"));
    EXPECT_EQ(video.Video().SlotSendCount, (std::array<std::int16_t, 5>{0, 0, 5, 0, 0}));
}

// Only seat 2's pane, flags and stored frame are cleared; seat 3 keeps "g". Seat 0 is our own seat
// and gets nothing.
TEST_F(PeerVideoTest, ClearSeatVideoEmptiesThePane) {
    SeatAndLink(10);
    video.FrameReceived(2, "f");
    video.FrameReceived(3, "g");
    video.BlockPane(2);
    ASSERT_TRUE(video.Video().PaneStarted[2] && video.Video().PaneBlocked[2]);
    Take();
    video.ClearSeatVideo(2);
    EXPECT_THAT(Take(), ElementsAre("ClosePane 2", "HideZoom 2"));
    EXPECT_FALSE(video.Video().PaneStarted[2]);
    EXPECT_FALSE(video.Video().PaneBlocked[2]);
    EXPECT_TRUE(video.Video().SeatFrame[2].isEmpty());
    EXPECT_EQ(video.Video().SeatFrame[3], "g");
    video.ClearSeatVideo(0);
    EXPECT_THAT(Take(), IsEmpty());
}

// Leaving runs ClosePane, CloseSlot, HideZoom and CloseZoom for each slot from 1 to 4 in turn. It
// resets counts, pane flags and stored frames, but keeps the camera, the login and our own last
// frame.
TEST_F(PeerVideoTest, LeavingTheTableClosesSlotsOneToFourAndKeepsCameraAndLogin) {
    LoggedIn();
    state.Video.OwnCameraOn = true;
    SeatAndLink(10);
    // At state 10 the first three captures are all sent, so each slot's count reaches 3.
    for (int n = 0; n < 3; ++n) video.FrameCaptured("own");
    for (int i = 1; i <= 4; ++i) {
        video.FrameReceived(static_cast<std::int16_t>(i), "f");
        video.BlockPane(i);
        ASSERT_EQ(video.Video().SlotSendCount[i], 3);
        ASSERT_TRUE(video.Video().PaneStarted[i] && video.Video().PaneBlocked[i]);
    }
    library.slotCount = 2;  // a fixed four, whatever the count
    Take();
    video.CloseAllSeatVideo();
    std::vector<std::string> expected;
    for (int i = 1; i <= 4; ++i) {
        const std::string k = std::to_string(i);
        for (const std::string& line : {"ClosePane " + k, "CloseSlot " + k, "HideZoom " + k, "CloseZoom " + k})
            expected.push_back(line);
    }
    EXPECT_EQ(Take(), expected);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(video.Video().SlotSendCount[i], 0);
        EXPECT_FALSE(video.Video().PaneStarted[i]);
        EXPECT_FALSE(video.Video().PaneBlocked[i]);
        EXPECT_TRUE(video.Video().SeatFrame[i].isEmpty());
    }
    EXPECT_TRUE(state.Video.OwnCameraOn);
    EXPECT_TRUE(state.Video.PeerServerOnline);
    EXPECT_EQ(video.Video().OwnFrame, "own");

    // Ending peer video closes every slot with a single library call rather than one call per
    // slot.
    video.StopPeerVideo();
    EXPECT_THAT(Take(), ElementsAre("CloseAllSlots"));
}

// ---------------------------------------------------------------------------------------------------------------
// The own camera

TEST_F(PeerVideoTest, CameraStartsInOrderAndStopsOnlyWhenRunning) {
    // The start runs in a fixed order: hide the own-camera pane, set up capture, set flags and the
    // setting, start capture, then show the pane. The argument only picks whether the pane shows
    // the bar or the picture. A stop acts only while the camera runs, so a second stop logs
    // nothing.
    EXPECT_TRUE(video.StartOwnCamera(true));
    EXPECT_THAT(Take(), ElementsAre("HideOwnCamera", "InitCapture", "PlaceOwnCamera", "CapFlagC on", "CapFlagB on",
                                    "CapSetting 2", "CapFlagA off", "StartCapture", "ShowOwnCamera bar"));
    EXPECT_TRUE(state.Video.OwnCameraOn);
    video.StopOwnCamera();
    EXPECT_THAT(Take(), ElementsAre("StopCapture", "CloseCapture"));
    EXPECT_FALSE(state.Video.OwnCameraOn);
    video.StopOwnCamera();
    EXPECT_THAT(Take(), IsEmpty());

    // A start result of 0 means the capture started.
    library.startResult = 0;
    EXPECT_TRUE(video.StartOwnCamera(false));  // the own seating: the picture stays in front of the bar
    EXPECT_EQ(Take().back(), "ShowOwnCamera picture");
}

// A start result of 1 makes every try fail: StartOwnCamera returns false, the camera stays off,
// and the pane is hidden before the no-camera line is shown. This holds for both arguments.
TEST_F(PeerVideoTest, NoCameraShowsTheLineAtEveryTry) {
    library.startResult = 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(video.StartOwnCamera(attempt == 0));
        EXPECT_FALSE(state.Video.OwnCameraOn);
        const std::vector<std::string> calls = Take();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "HideOwnCamera");
        EXPECT_EQ(calls.back(), std::string("Status ") + kNoCameraText);
    }
    // The camera never ran, so stopping it logs nothing.
    video.StopOwnCamera();
    EXPECT_THAT(Take(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// Sending

TEST_F(PeerVideoTest, ThrottleSendsThreeFramesThenOneInTwentyOne) {
    // Bob sits at seat 1 but is bound to slot 2, which shows that sending follows the slot's
    // account, not the seat number.
    Seat(1, "bob");
    struct Case {
        std::int16_t state;
        std::vector<int> sent;
    };
    std::vector<int> all(45);
    for (int n = 1; n <= 45; ++n) all[n - 1] = n;
    // At states 10 and 12, frames 1 to 3 are sent, then one every 21 counts: 3 + 21 = 24 and 24 +
    // 21 = 45. State 15 sends every frame, and state 9 sends none.
    for (const Case& c : {Case{10, {1, 2, 3, 24, 45}}, Case{12, {1, 2, 3, 24, 45}}, Case{15, all}, Case{9, {}}}) {
        SCOPED_TRACE(c.state);
        // Closing bob's slots zeroes the count, so each case counts from frame 1.
        video.CloseAccountSlots("bob");  // the counter starts again
        library.Bind(2, "bob", c.state);
        std::vector<int> sent;
        for (int n = 1; n <= 45; ++n) {
            video.FrameCaptured(QByteArray::number(n));
            for (const std::string& line : Take())
                if (line.rfind("SendFrame 2 ", 0) == 0) sent.push_back(std::stoi(line.substr(12)));
        }
        EXPECT_EQ(sent, c.sent);
    }
}

TEST_F(PeerVideoTest, AWatchedSlotKeepsItsCountForLater) {
    Seat(1, "bob");
    library.Bind(1, "bob", 10);
    for (int n = 0; n < 5; ++n) video.FrameCaptured("f");  // count 5
    // While the slot is at state 15 every frame is sent, and the count stays at 5 instead of
    // advancing.
    library.Bind(1, "bob", 15);
    for (int n = 0; n < 30; ++n) video.FrameCaptured("f");
    EXPECT_EQ(video.Video().SlotSendCount[1], 5);
    library.Bind(1, "bob", 10);
    Take();
    int sent = 0;
    for (int n = 0; n < 19; ++n) {  // counts 6..23 send nothing; the 19th is frame 24 from the reset
        video.FrameCaptured("f");
        sent += int(Take().size());
    }
    EXPECT_EQ(sent, 1);
}

// Only a slot whose user sits at the table gets frames. The stranger's slot and the userless slot
// get nothing and their counts stay at 0, though our own frame is still stored.
TEST_F(PeerVideoTest, OwnFramesGoOnlyToSeatedPlayers) {
    Seat(1, "ann");
    library.Bind(1, "ann", 15);
    library.Bind(2, "stranger", 15);  // linked by someone not at the table
    library.Bind(3, "", 15);
    video.FrameCaptured("f");
    EXPECT_THAT(Take(), ElementsAre("SendFrame 1 f"));
    EXPECT_EQ(video.Video().OwnFrame, "f");
    EXPECT_EQ(video.Video().SlotSendCount[2], 0);

    // States 15 and 14 would greet a seated player, but these slots belong to nobody at the table.
    video.SlotStateChanged(2, 15);
    video.SlotStateChanged(3, 14);
    EXPECT_THAT(Take(), IsEmpty());
}

// Index 0 is our own zoom window. It is painted only while the panes report it shown.
TEST_F(PeerVideoTest, ShownOwnZoomWindowPaintsEveryCapturedFrame) {
    video.FrameCaptured("a");
    EXPECT_THAT(Take(), IsEmpty());
    panes.zoomShown[0] = true;
    video.FrameCaptured("b");
    EXPECT_THAT(Take(), ElementsAre("PaintZoom 0 b"));
}

// Only states 14 and 15 bring a greeting: header, capture setting, then the latest own frame.
// States 0, 1, 10, 13 and 16 bring nothing, nor do slots 0 and 5.
TEST_F(PeerVideoTest, APeerAskingForTheHeaderIsGreeted) {
    Seat(4, "dan");
    library.Bind(3, "dan", 14);
    library.capSetting = 2;
    for (std::int16_t s : {0, 1, 10, 13, 16}) video.SlotStateChanged(3, s);
    EXPECT_THAT(Take(), IsEmpty());
    // Without a camera: the stopped camera's header and setting and an empty frame.
    video.SlotStateChanged(3, 14);
    EXPECT_THAT(Take(), ElementsAre("SendHeader 3 HDR", "SendSetting 3 2", "SendFrame 3 "));
    video.FrameCaptured("own");
    Take();
    video.SlotStateChanged(3, 15);
    EXPECT_THAT(Take(), ElementsAre("SendHeader 3 HDR", "SendSetting 3 2", "SendFrame 3 own"));
    // The own frame captured at state 14 counted 1; the greeting that followed did not add to it.
    EXPECT_EQ(video.Video().SlotSendCount[3], 1);  // from the captured frame, not the greeting
    video.SlotStateChanged(0, 15);
    video.SlotStateChanged(5, 15);
    EXPECT_THAT(Take(), IsEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// Receiving

TEST_F(PeerVideoTest, FramesAreRoutedByAccountAndOddOnesDropped) {
    // Each slot's frame goes to the seat holding the slot's user. A stranger, an empty user, slot
    // 5 past the count, slot 0 and slot -1 are all dropped with nothing stored.
    Seat(2, "bob");
    Seat(4, "dan");
    library.Bind(1, "dan", 10);
    library.Bind(2, "stranger", 15);
    library.Bind(3, "", 15);  // no user: never an empty seat's
    library.Bind(5, "bob", 15);
    video.FrameReceived(2, "x");
    video.FrameReceived(3, "x");
    video.FrameReceived(5, "x");  // above SlotCount
    video.FrameReceived(0, "x");
    video.FrameReceived(-1, "x");
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_TRUE(video.Video().SeatFrame[1].isEmpty());
    EXPECT_TRUE(video.Video().SeatFrame[3].isEmpty());

    // Dan's first frame opens seat 4's pane, paints it, marks the pane started and schedules a
    // repaint. Later frames only paint, and they also paint the zoom while it is shown.
    video.FrameReceived(1, "d1");
    EXPECT_THAT(Take(), ElementsAre("OpenPane 4", "PaintPane 4 d1"));
    EXPECT_TRUE(video.Video().PaneStarted[4]);
    EXPECT_TRUE(video.PaneRepaintPending(4));
    EXPECT_EQ(video.Video().SeatFrame[4], "d1");
    video.FrameReceived(1, "d2");
    EXPECT_THAT(Take(), ElementsAre("PaintPane 4 d2"));
    panes.zoomShown[4] = true;
    video.FrameReceived(1, "d3");
    EXPECT_THAT(Take(), ElementsAre("PaintPane 4 d3", "PaintZoom 4 d3"));
}

// Blocking closes the pane, hides the zoom and shows the reopen control. While a pane is blocked,
// seat 1 keeps its old frame and drops new ones, while seats 2 to 4 store new frames without
// painting them.
TEST_F(PeerVideoTest, TheGateKeepsSeatOnesFrameAndStoresTheOthers) {
    SeatAndLink(15);
    for (int k = 1; k <= 4; ++k) video.FrameReceived(static_cast<std::int16_t>(k), "old");
    Take();
    for (int k = 1; k <= 4; ++k) {
        video.BlockPane(k);
        const std::string n = std::to_string(k);
        EXPECT_EQ(Take(), (std::vector<std::string>{"ClosePane " + n, "HideZoom " + n, "ShowReopen " + n}));
        EXPECT_TRUE(video.Video().PaneBlocked[k]);
    }
    video.BlockPane(2);  // already blocked: nothing
    video.BlockPane(0);
    video.BlockPane(5);
    EXPECT_THAT(Take(), IsEmpty());
    for (int k = 1; k <= 4; ++k) video.FrameReceived(static_cast<std::int16_t>(k), "new");
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(video.Video().SeatFrame[1], "old");
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(video.Video().SeatFrame[k], "new") << k;

    // ImgShow: the pane opens again, repaints shortly and shows the next frames at once.
    video.UnblockPane(3);
    EXPECT_THAT(Take(), ElementsAre("OpenPane 3"));
    EXPECT_FALSE(video.Video().PaneBlocked[3]);
    EXPECT_TRUE(video.PaneRepaintPending(3));
    video.FrameReceived(3, "back");
    EXPECT_THAT(Take(), ElementsAre("PaintPane 3 back"));
    EXPECT_EQ(video.Video().SeatFrame[3], "back");

    // Below state 10 the gate is shut too.
    video.UnblockPane(1);
    video.UnblockPane(2);
    // Below state 10, seat 1 neither stores nor paints its frame, while seat 2 stores it and still
    // does not paint.
    library.Bind(1, "p1", 9);
    library.Bind(2, "p2", 9);
    Take();
    video.FrameReceived(1, "late");
    video.FrameReceived(2, "late");
    EXPECT_THAT(Take(), IsEmpty());
    EXPECT_EQ(video.Video().SeatFrame[1], "old");
    EXPECT_EQ(video.Video().SeatFrame[2], "late");
}

// The pane is blocked and shown again before any frame has arrived. The first frame then only
// paints, so PaneStarted stays false.
TEST_F(PeerVideoTest, APaneShownAgainPaintsAtOnce) {
    Seat(2, "bob");
    library.Bind(1, "bob", 10);
    video.BlockPane(2);  // blocked and shown again before its first frame: PaneStarted is still false
    video.UnblockPane(2);
    Take();
    video.FrameReceived(1, "b");
    EXPECT_THAT(Take(), ElementsAre("PaintPane 2 b"));
    EXPECT_FALSE(video.Video().PaneStarted[2]);
}

// The timer paints the stored frame twice and clears the pending repaint. With the bar hidden, a
// fresh repaint timer paints nothing.
TEST_F(PeerVideoTest, TheRepaintTimerPaintsTheStoredFrameTwiceWhileTheBarShows) {
    Seat(1, "ann");
    library.Bind(1, "ann", 10);
    video.FrameReceived(1, "a");
    ASSERT_TRUE(video.PaneRepaintPending(1));
    Take();
    video.PaneRepaintTimer(1);
    EXPECT_FALSE(video.PaneRepaintPending(1));
    EXPECT_THAT(Take(), ElementsAre("PaintPane 1 a", "PaintPane 1 a"));
    panes.barVisible[1] = false;
    video.StartPaneRepaint(1);
    video.PaneRepaintTimer(1);
    EXPECT_THAT(Take(), IsEmpty());
}

}  // namespace
}  // namespace qintar
