// Hide-all from the two keys and from the main loop: which windows are closed
// or hidden, and the mode's effect on the own turn.
#include "support/call_outcome.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::OutcomeOf;

TEST(HideAll, EachKeyHidesTheWindowsItsWayThenBothWindowsAndForChatTheBubbles) {
    struct Case {
        const char* name;
        bool fromChat;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"F1 on the table",
         false,
         {"PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, RefusedPlay: "
          "HideAllSecondary table",
          "RefusedPlay: HideRefusedPlay", "TableWindow: MinimizeTable", "Lobby: MinimizeHall"}},
        {"F1 in the chat box",
         true,
         {"PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, RefusedPlay: "
          "HideAllSecondary chat",
          "RefusedPlay: HideRefusedPlay", "TableWindow: MinimizeTable", "Lobby: MinimizeHall",
          "SpeechBubble *: HideSpeechBubbles"}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.state.Hand.TurnSeconds = 15;
        if (c.fromChat) {
            f.session.HideAllFromChatBox();
        } else {
            f.session.HideAll();
        }
        EXPECT_EQ(OutcomeOf(f.services.calls), OutcomeOf(c.calls)) << c.name;
        EXPECT_TRUE(f.state.View.HideAllUsed && f.state.View.BossKeyMode && f.state.View.NoPopups) << c.name;
        EXPECT_EQ(f.state.Hand.TurnSeconds, 0) << c.name;
    }
}

TEST(HideAll, WithoutALobbyWindowTheProcessEndsBeforeTheBubbles) {
    LinkFixture f;
    f.services.hallExists = false;
    f.session.HideAllFromChatBox();
    EXPECT_EQ(OutcomeOf(f.services.calls),
              OutcomeOf({"PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, "
                         "RefusedPlay: HideAllSecondary chat",
                         "RefusedPlay: HideRefusedPlay", "TableWindow: MinimizeTable", "Lobby: MinimizeHall"}));
}

class HideAllTurns : public ::testing::Test {
protected:
    void SetUp() override {
        f.state.Link.LoggedIn = true;
        f.state.Hand.TurnSeconds = 15;
        f.state.Seats[0].CardCount = 10;
    }
    // The own turn starts as the play handling starts it: from TurnSeconds.
    void StartTurn() {
        f.state.Hand.MyTurn = true;
        f.state.Hand.AwaitingPlay = true;
        f.state.Link.PlayClock = true;
        f.state.Hand.Countdown = f.state.Hand.TurnSeconds;
    }
    void OneSecond() {
        f.clock.now += 1.0;
        f.loop.Tick();
    }
    std::size_t PassesQueued() const { return f.socket.sent.size() + f.link.SendWaiting() / kCommandSize; }
    LinkFixture f;
};

TEST_F(HideAllTurns, InTheModeTheOwnTurnRunsOutAtTheFirstStepAndRestoringGivesFifteenSeconds) {
    f.session.HideAll();
    StartTurn();
    OneSecond();
    EXPECT_FALSE(f.state.Link.PlayClock);  // answered at the first step
    EXPECT_EQ(PassesQueued(), 1u);
    EXPECT_EQ(f.state.Hand.TimeoutCount, 0);  // not counted while the mode lasts

    f.session.TableRestored();
    StartTurn();
    EXPECT_EQ(f.state.Hand.Countdown, 15);
    OneSecond();
    EXPECT_TRUE(f.state.Link.PlayClock);  // a normal turn again
}

TEST_F(HideAllTurns, TheMainLoopsHideAllIsTheTableKeyOnce) {
    f.state.Hand.MaxTimeouts = 1;
    f.state.Hand.Countdown = 0;
    f.state.Hand.MyTurn = f.state.Hand.AwaitingPlay = f.state.Link.PlayClock = true;
    OneSecond();
    EXPECT_TRUE(
        f.Called("PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, "
                 "RefusedPlay: HideAllSecondary table"));
    // The table's windows break a pending Alt there (tests/app/client_windows_test.cpp).

    // Until the table is restored, timed-out turns do not raise it again.
    f.services.calls.clear();
    StartTurn();
    OneSecond();
    EXPECT_FALSE(
        f.Called("PlayerCard, ChatHistory, PhraseWindow, SoundSettings, ExitDialog, ScoreWindow, HeroWindow, "
                 "RefusedPlay: HideAllSecondary table"));
}

}  // namespace
}  // namespace qintar
