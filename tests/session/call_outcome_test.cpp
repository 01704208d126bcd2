// The comparison of port-call logs that the session's tests rely on: two logs
// that leave the player, the lobby or the server with something different
// never compare equal; a different order of independent calls does. The
// controls come from the recording fake, as the session's tests get them.
#include "support/call_outcome.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::OutcomeOf;
using testing::RecordingPorts;
using Log = std::vector<std::string>;
using PortCall = std::function<void(RecordingPorts&)>;

// The log of the calls as the fake writes it.
Log Logged(const std::vector<PortCall>& calls) {
    // A fresh recorder is made for each list, and the calls run on it in the order given. The log
    // therefore holds exactly the text the fake writes for those calls, in that order.
    RecordingPorts ports;
    for (const PortCall& call : calls) call(ports);
    return ports.calls;
}

// Only the nickname is set; the rest of the PlayerInfo keeps its defaults.
PlayerInfo Named(const std::string& nickname) {
    PlayerInfo p;
    p.Nickname = nickname;
    return p;
}

// Two calls in either order, on the fake.
struct Swap {
    // This label is streamed with a failed expectation, so the swap that broke can be named.
    const char* what;
    PortCall first, second;
};

// Each pair holds the same calls in two orders, and OutcomeOf must tell them apart.
TEST(CallOutcome, OrdersThatChangeWhatIsSeenOrSentStayApart) {
    struct Case {
        const char* what;
        Log first, second;
    };
    // The cases cover calls that cross a wait or a written, queued or lobby-bound command; a mark
    // moved across a reset; a single-seat entry against a "*" entry for the same kind of control;
    // a seat's control against a multi-control entry that names it; and two calls on the one
    // MainBuffer.
    const std::vector<Case> cases = {
        {"a sound on either side of a wait",
         {"MainBuffer: PlayWave win.wav", "EventAnimation: SetPlayerVisible 1", "Wait: WaitSeconds 3.0",
          "EventAnimation: SetPlayerVisible 0"},
         {"EventAnimation: SetPlayerVisible 1", "Wait: WaitSeconds 3.0", "MainBuffer: PlayWave win.wav",
          "EventAnimation: SetPlayerVisible 0"}},
        {"a status line on either side of a command written",
         {"StatusLine 0: SetStatusLine 0 a", "Server: WriteNow 5"},
         {"Server: WriteNow 5", "StatusLine 0: SetStatusLine 0 a"}},
        {"a status line on either side of a command queued",
         {"StatusLine 0: SetStatusLine 0 a", "Server: SendCommand 7"},
         {"Server: SendCommand 7", "StatusLine 0: SetStatusLine 0 a"}},
        {"the table on either side of a lobby message",
         {"TableWindow: RestoreTable", "Lobby: PostToHall 22"},
         {"Lobby: PostToHall 22", "TableWindow: RestoreTable"}},
        {"a mark on either side of a reset",
         {"ReadyMark 1: ShowReadyMark 1", "Reset: ClearTable"},
         {"Reset: ClearTable", "ReadyMark 1: ShowReadyMark 1"}},
        {"the own mark shown and all marks hidden",
         {"ReadyMark 0: ShowReadyMark 0", "ReadyMark *: HideReadyMarks"},
         {"ReadyMark *: HideReadyMarks", "ReadyMark 0: ShowReadyMark 0"}},
        {"a text added by the two-line rule and line 0 set",
         {"StatusLine *: AddStatusText a", "StatusLine 0: SetStatusLine 0 b"},
         {"StatusLine 0: SetStatusLine 0 b", "StatusLine *: AddStatusText a"}},
        {"a text added and line 1 cleared",
         {"StatusLine *: AddStatusText a", "StatusLine 1: ClearStatusLine 1"},
         {"StatusLine 1: ClearStatusLine 1", "StatusLine *: AddStatusText a"}},
        {"a seat's coins and its clear",
         {"Cash 2: ShowSeatCash 2 5金币", "ReadyMark 2, Portrait 2, Name 2, Cash 2, Level 2: ClearSeat 2"},
         {"ReadyMark 2, Portrait 2, Name 2, Cash 2, Level 2: ClearSeat 2", "Cash 2: ShowSeatCash 2 5金币"}},
        {"a seat's portrait and its mark cleared",
         {"Portrait 3, Name 3, Cash 3, Level 3, SideName 3: ShowPlayer 3 Bob 2",
          "ReadyMark 3, Portrait 3: ClearMarkAndPortrait 3"},
         {"ReadyMark 3, Portrait 3: ClearMarkAndPortrait 3",
          "Portrait 3, Name 3, Cash 3, Level 3, SideName 3: ShowPlayer 3 Bob 2"}},
        {"the history saved and deleted",
         {"HistoryFile: SaveGameSheet 3", "HistoryFile: DeleteHistory"},
         {"HistoryFile: DeleteHistory", "HistoryFile: SaveGameSheet 3"}},
        {"a sound and the volume",
         {"MainBuffer: PlayWave a.wav", "MainBuffer: SetWaveVolume 3000"},
         {"MainBuffer: SetWaveVolume 3000", "MainBuffer: PlayWave a.wav"}},
    };
    // EXPECT_NE here means that collapsing any one of these orders into the same outcome fails the
    // test and names the case.
    for (const Case& c : cases) EXPECT_NE(OutcomeOf(c.first), OutcomeOf(c.second)) << c.what;
}

// A seat's video, the event animation and the speech bubbles are each one
// control whichever port call reaches them.
TEST(CallOutcome, SwapsOnOneControlAsTheFakeLogsThemStayApart) {
    // These pairs are built from the fake's own calls rather than written by hand. The logged text
    // is then exactly what session code produces, so each control named inside it has to be
    // recognised as a shared one.
    const std::vector<Swap> swaps = {
        {"a replaced seat's video cleared and the new player's asked for",
         [](RecordingPorts& p) { p.ClearSeatVideo(1); }, [](RecordingPorts& p) { p.RequestSeatVideo(1, "zed"); }},
        {"an account's video slots closed and a seat's video asked for",
         [](RecordingPorts& p) { p.CloseAccountSlots("bob"); },
         [](RecordingPorts& p) { p.RequestSeatVideo(1, "zed"); }},
        {"every seat's video closed and a seat's video asked for", [](RecordingPorts& p) { p.CloseAllSeatVideo(); },
         [](RecordingPorts& p) { p.RequestSeatVideo(2, "zed"); }},
        {"the zoom windows closed and a seat's video asked for", [](RecordingPorts& p) { p.CloseFloatingWindows(); },
         [](RecordingPorts& p) { p.RequestSeatVideo(3, "zed"); }},
        {"the animation's place shown and its animation loaded", [](RecordingPorts& p) { p.SetPlayerVisible(true); },
         [](RecordingPorts& p) { p.PlayResAnimation(420, 1); }},
        {"the animation's place shown and hidden", [](RecordingPorts& p) { p.SetPlayerVisible(true); },
         [](RecordingPorts& p) { p.SetPlayerVisible(false); }},
        {"a phrase bubble shown and every bubble hidden", [](RecordingPorts& p) { p.ShowPhraseBubble(2, 1, 5); },
         [](RecordingPorts& p) { p.HideSpeechBubbles(); }},
        {"a phrase bubble shown and the floating windows closed",
         [](RecordingPorts& p) { p.ShowPhraseBubble(2, 1, 5); }, [](RecordingPorts& p) { p.CloseFloatingWindows(); }},
        {"a phrase bubble shown and the bubbles parked", [](RecordingPorts& p) { p.ShowPhraseBubble(4, 2, 1); },
         [](RecordingPorts& p) { p.ParkSpeechBubbles(); }},
        {"a phrase bubble shown and the bubbles closed", [](RecordingPorts& p) { p.ShowPhraseBubble(4, 2, 1); },
         [](RecordingPorts& p) { p.CloseSpeechBubbles(); }},
        {"hide-all and the refused-play notice shown",
         [](RecordingPorts& p) { p.HideAllSecondary(HideAllKey::TablePicture); },
         [](RecordingPorts& p) { p.ShowRefusedPlay(); }},
        {"hide-all and the chat windows hidden", [](RecordingPorts& p) { p.HideAllSecondary(HideAllKey::ChatBox); },
         [](RecordingPorts& p) { p.HideChatWindows(); }},
    };
    // For each swap, the log of first-then-second and the log of second-then-first are built
    // separately on fresh recorders before they are compared.
    for (const Swap& s : swaps)
        EXPECT_NE(OutcomeOf(Logged({s.first, s.second})), OutcomeOf(Logged({s.second, s.first}))) << s.what;
}

// This test is the counterpart of the two above: reorderings that change nothing must compare
// equal, otherwise the session's tests would fail on harmless orders.
TEST(CallOutcome, IndependentCallsMayComeInAnyOrder) {
    struct Case {
        const char* what;
        Log first, second;
    };
    // In each case the reordered calls touch disjoint controls. In the last case, the "*" entry
    // stays ahead of both marks in both logs, so only the marks that follow it trade places.
    const std::vector<Case> cases = {
        {"two controls between the same waits",
         {"Wait: WaitSeconds 3.0", "Signs: ShowSign 0 401 4 0", "Cash 2: ShowSeatCash 2 5金币",
          "Wait: SleepSeconds 2.0"},
         {"Wait: WaitSeconds 3.0", "Cash 2: ShowSeatCash 2 5金币", "Signs: ShowSign 0 401 4 0",
          "Wait: SleepSeconds 2.0"}},
        {"two seats' marks",
         {"ReadyMark 1: ShowReadyMark 1", "ReadyMark 2: ShowReadyMark 2"},
         {"ReadyMark 2: ShowReadyMark 2", "ReadyMark 1: ShowReadyMark 1"}},
        {"the two status lines",
         {"StatusLine 1: SetStatusLine 1 a", "StatusLine 0: SetStatusLine 0 b"},
         {"StatusLine 0: SetStatusLine 0 b", "StatusLine 1: SetStatusLine 1 a"}},
        {"a seat cleared and another seat's coins",
         {"ReadyMark 1, Portrait 1, Name 1, Cash 1, Level 1: ClearSeat 1", "Cash 2: ShowSeatCash 2 5金币"},
         {"Cash 2: ShowSeatCash 2 5金币", "ReadyMark 1, Portrait 1, Name 1, Cash 1, Level 1: ClearSeat 1"}},
        {"every mark hidden and two seats' marks after it",
         {"ReadyMark *: HideReadyMarks", "ReadyMark 1: ShowReadyMark 1", "ReadyMark 2: ShowReadyMark 2"},
         {"ReadyMark *: HideReadyMarks", "ReadyMark 2: ShowReadyMark 2", "ReadyMark 1: ShowReadyMark 1"}},
    };
    // EXPECT_EQ here requires OutcomeOf to ignore the order of these calls.
    for (const Case& c : cases) EXPECT_EQ(OutcomeOf(c.first), OutcomeOf(c.second)) << c.what;

    // These are the same kinds of calls as in the swaps that must differ, but here they land on
    // different seats or different controls. For example, seat 1's video is cleared while seat 2's
    // is requested, so no order between them matters.
    const std::vector<Swap> swaps = {
        {"one seat's video cleared and another's asked for", [](RecordingPorts& p) { p.ClearSeatVideo(1); },
         [](RecordingPorts& p) { p.RequestSeatVideo(2, "zed"); }},
        {"the animation's place shown and a seat's player", [](RecordingPorts& p) { p.SetPlayerVisible(true); },
         [](RecordingPorts& p) { p.ShowPlayer(2, Named("Bob"), 3); }},
        {"two seats' phrase bubbles", [](RecordingPorts& p) { p.ShowPhraseBubble(1, 1, 5); },
         [](RecordingPorts& p) { p.ShowPhraseBubble(3, 2, 7); }},
        {"a phrase bubble and the animation", [](RecordingPorts& p) { p.ShowPhraseBubble(1, 1, 5); },
         [](RecordingPorts& p) { p.PlayResAnimation(420, 1); }},
    };
    // Both orders are logged on separate recorders, as in the test above, and must give the same
    // outcome.
    for (const Swap& s : swaps)
        EXPECT_EQ(OutcomeOf(Logged({s.first, s.second})), OutcomeOf(Logged({s.second, s.first}))) << s.what;
}

// Commands queued on the fixture's link appear in the same log as the service calls, in the order
// the calls were made. The command entry carries the type number, while the chat entry is expected
// with the literal 19.
TEST(CallOutcome, CommandsQueuedOnTheLinkEnterTheLogInTheirPlace) {
    testing::LinkFixture f;
    // This mark is logged before the link is used, so the expected log checks that queued commands
    // take their place after it rather than being collected apart.
    f.services.ShowReadyMark(0);
    Command ready{};
    // Only the type byte is set; the rest of the command stays zero.
    ready[kTypeOffset] = CmdReady;
    f.link.SendCommand(ready);
    Command chat{};
    chat[kTypeOffset] = CmdChatLine;
    f.link.SendChat(chat, "hi");
    EXPECT_EQ(f.services.calls, (Log{"ReadyMark 0: ShowReadyMark 0", "Server: SendCommand " + std::to_string(CmdReady),
                                     "Server: SendChat 19"}));
}

}  // namespace
}  // namespace qintar
