// The button bar: what each click asks of the windows, and the ready button's
// once-per-hand CmdReady, its table reset and its way back to the lobby.
#include "session/button_bar.h"

#include "protocol/client_commands.h"
#include "support/call_outcome.h"
#include "support/link_fakes.h"
#include "support/result_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::OutcomeOf;
using testing::RecordingResults;

// Adds a recording window port to the link fixture; the same recorder serves as both window
// arguments of the ButtonBar, which shares the session's context, so the bar's window calls land
// in windows.calls and its session calls land in services.calls.
struct BarFixture : LinkFixture {
    RecordingResults windows;
    ButtonBar bar{session.Context(), windows, windows};

    // Opens the link and marks the fake socket connected, then ticks the loop eight times, turning
    // every send made during those ticks into a Command; anything still queued after the eighth
    // tick is not returned, and the sends it causes stay in socket.sent.
    std::vector<Command> Queued() {
        std::vector<Command> out;
        state.Link.LinkOpen = true;
        socket.state = testing::FakeGameSocket::kConnected;
        for (int i = 0; i < 8; ++i) {
            // Only the entries this tick added are collected, so one send is never counted twice.
            const std::size_t before = socket.sent.size();
            loop.Tick();
            for (std::size_t k = before; k < socket.sent.size(); ++k) {
                Command c{};
                // A send longer than kCommandSize is cut to it, and a shorter one leaves the rest
                // of the zeroed Command as zero bytes.
                std::copy_n(socket.sent[k].begin(), std::min<std::size_t>(kCommandSize, socket.sent[k].size()),
                            c.begin());
                out.push_back(c);
            }
        }
        return out;
    }
};

// Every case gets a fresh fixture. Window calls are compared through OutcomeOf, so independent
// calls may come in any order, while the session's calls must match exactly and in order.
TEST(ButtonBar, EachButtonReachesItsWindow) {
    // The exit dialog is the session's: its warning line follows the game at every click.
    struct Case {
        int button;
        bool inGame, spectator;
        std::vector<std::string> windows;
        std::vector<std::string> session;
    };
    const std::vector<Case> cases = {
        {BarSend, false, false, {"ChatBox: SendChatLine"}, {}},
        {BarChat, false, false, {"ChatHistory: ToggleChatHistory"}, {}},
        {BarSettings, false, false, {"SoundSettings: ToggleSoundSettings"}, {}},
        {BarHide,
         false,
         false,
         {"TableWindow, ScoreWindow, HeroWindow: HideTable",
          "ChatHistory, PhraseWindow, SoundSettings: HideSideWindows"},
         {}},
        {BarScore, false, false, {"ScoreWindow, Sheet: ToggleScoreSheet 3"}, {}},
        {BarHistory, false, false, {"HeroWindow: ToggleHero"}, {}},
        {BarRules, false, false, {"RulesPage: OpenRulesPage"}, {}},
        {BarExit, false, false, {}, {"ExitDialog: ToggleExitDialog topmost"}},
        {BarExit, true, false, {}, {"ExitDialog: ToggleExitDialog warning topmost"}},
        {BarExit, true, true, {}, {"ExitDialog: ToggleExitDialog topmost"}},
    };
    for (const Case& c : cases) {
        BarFixture f;
        // With GameCount at 3, the score button's expected call ends in "ToggleScoreSheet 3".
        f.state.View.GameCount = 3;
        // These two flags pick the exit dialog's form: only a game in progress watched by a
        // non-spectator adds "warning".
        f.state.Hand.GameInProgress = c.inGame;
        f.state.View.IsSpectator = c.spectator;
        f.bar.Click(c.button);
        EXPECT_EQ(OutcomeOf(f.windows.calls), OutcomeOf(c.windows)) << c.button;
        EXPECT_EQ(f.services.calls, c.session) << c.button;
    }
}

// The flags set here are the ones the ready click has to flip: the button not yet done, the table
// not started, and the ready countdown running.
TEST(ButtonBar, ReadyResetsTheTableThenSendsCmdReadyOncePerHand) {
    BarFixture f;
    f.state.View.AnNiuDone[BarReady] = false;
    f.state.View.TableStarted = false;
    f.state.Link.ReadyClock = true;
    Command stale = BuildKeepAlive(0x04);
    f.link.SendCommand(stale);  // emptied by the reset
    // The call logged by queueing the stale command is dropped, so only the click's own calls are
    // compared below.
    f.services.calls.clear();
    f.bar.Click(BarReady);
    EXPECT_EQ(f.windows.calls, std::vector<std::string>{"ScoreWindow, HeroWindow: HideResultWindows"});
    // 继续 and the own mark shown, the countdown gone, then the table reset for the hand (it leaves the marks),
    // then CmdReady queued.
    EXPECT_EQ(OutcomeOf(f.services.calls),
              OutcomeOf({"BarButton 2: ShowBarPicture 2 6", "ReadyMark 0: ShowReadyMark 0", "Clock: HideCountdown",
                         "Reset: NewGameReset", testing::Queued(CmdReady)}));
    EXPECT_FALSE(f.state.Link.ReadyClock || f.state.View.StartPending);
    EXPECT_TRUE(f.state.View.AnNiuDone[BarReady] && f.state.View.TableStarted);
    // A single command comes out, so the keep-alive queued before the click never reaches the
    // socket.
    const auto sent = f.Queued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], BuildReady(0x04));

    // A second click in the same hand only hides the windows.
    f.services.calls.clear();
    f.windows.calls.clear();
    // AnNiuDone[BarReady] is already set now, so the second click must leave the session and the
    // link untouched.
    f.bar.Click(BarReady);
    EXPECT_EQ(f.windows.calls, std::vector<std::string>{"ScoreWindow, HeroWindow: HideResultWindows"});
    EXPECT_TRUE(f.services.calls.empty());
    EXPECT_TRUE(f.Queued().empty());
}

// Even when nothing is sent, because a game is under way, the click still marks the ready button
// as done.
TEST(ButtonBar, ReadyDuringAGameSendsNothing) {
    BarFixture f;
    f.state.View.AnNiuDone[BarReady] = false;
    f.state.View.TableStarted = true;
    f.state.Hand.GameInProgress = true;
    f.bar.Click(BarReady);
    EXPECT_FALSE(f.Called("Reset: NewGameReset"));
    EXPECT_TRUE(f.Queued().empty());
    EXPECT_TRUE(f.state.View.AnNiuDone[BarReady]);
}

TEST(ButtonBar, AfterLeavingReadyGoesBackToTheLobbyOrEnds) {
    // With BackToHall set, the ready click clears the table and then either restores the lobby,
    // when one exists, or ends the process. In neither case is a command queued.
    for (bool hall : {true, false}) {
        BarFixture f;
        f.state.View.BackToHall = true;
        f.state.View.AnNiuDone[BarReady] = false;
        f.services.hallExists = hall;
        f.bar.Click(BarReady);
        EXPECT_TRUE(f.Called("Reset: ClearTable")) << hall;
        EXPECT_EQ(f.Called("Lobby: RestoreHall"), hall);
        EXPECT_EQ(f.Called("Process: EndProcess"), !hall);
        EXPECT_TRUE(f.Queued().empty()) << hall;
    }
}

// Each step of the first argument moves the entry by two; a second argument of 1 or a false third
// argument moves it by two more. That is why button 2 reaches 6 either way: (2,0,false) and
// (2,1,true).
TEST(ButtonBar, PictureEntries) {
    EXPECT_EQ(BarPictureEntry(0, 0, true), 0);
    EXPECT_EQ(BarPictureEntry(1, 0, true), 2);
    EXPECT_EQ(BarPictureEntry(2, 0, true), 4);
    EXPECT_EQ(BarPictureEntry(2, 0, false), 6);
    EXPECT_EQ(BarPictureEntry(2, 1, true), 6);
    EXPECT_EQ(BarPictureEntry(3, 0, true), 8);
    EXPECT_EQ(BarPictureEntry(8, 0, true), 18);
}

}  // namespace
}  // namespace qintar
