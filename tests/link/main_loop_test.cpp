// The tick schedule of the main loop, driven by hand with a fake socket and
// a clock set by hand.
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qintar {
namespace {

using testing::LinkFixture;
using testing::MakeCommand;

// Builds a zeroed command of kCommandSize bytes with only the given offsets set, for exact
// comparison with a written command.
std::vector<std::uint8_t> Expected(std::initializer_list<std::pair<std::size_t, std::uint8_t>> fields) {
    std::vector<std::uint8_t> c(kCommandSize, 0);
    for (auto [at, v] : fields) c[at] = v;
    return c;
}

// Calls made since `from`, in order.
std::vector<std::string> CallsSince(const LinkFixture& f, std::size_t from) {
    // `from` is an index into the call list, usually a size taken earlier.
    return {f.services.calls.begin() + static_cast<std::ptrdiff_t>(from), f.services.calls.end()};
}

// Each command carries its index in byte 100, so each tick can be checked against the one it
// wrote.
TEST(MainLoopSend, OneCommandPerTickThenTheFlagDrops) {
    LinkFixture f;
    for (std::uint8_t i = 0; i < 3; ++i) {
        Command c = MakeCommand(CmdKeepAlive, i);
        f.link.SendCommand(c);
    }
    for (std::size_t tick = 1; tick <= 3; ++tick) {
        f.loop.Tick();
        ASSERT_EQ(f.socket.sent.size(), tick);
        EXPECT_EQ(f.socket.sent.back()[100], tick - 1);
    }
    // The flag stays set after the third write; only the fourth tick, finding the queue empty,
    // drops it.
    EXPECT_TRUE(f.state.Link.SendPending);
    f.loop.Tick();
    EXPECT_FALSE(f.state.Link.SendPending);
    EXPECT_EQ(f.socket.sent.size(), 3u);
}

TEST(MainLoopReceive, CutComesAtTheSecondTickAfterTheLastArrival) {
    LinkFixture f;
    f.socket.Deliver(MakeCommand(CmdPlay, 1));
    // The first tick after an arrival only counts it; the command is cut at the second.
    f.loop.Tick();
    EXPECT_TRUE(f.processor.commands.empty());
    f.loop.Tick();
    ASSERT_EQ(f.processor.commands.size(), 1u);
    EXPECT_EQ(f.processor.commands[0][100], 1);
}

// Arrivals restart the cut's count only while the next command is not yet
// whole: a command still coming in byte by byte waits for a quiet tick, a
// whole one is cut at the second tick whatever keeps arriving behind it.
TEST(MainLoopReceive, ArrivalsPostponeTheCutOnlyUntilACommandIsWhole) {
    {
        LinkFixture f;
        const Command cmd = MakeCommand(CmdPlay, 1);
        // 200 bytes, then one byte per tick for six ticks: each arrival restarts the count because
        // the command is not yet whole.
        f.socket.Deliver(std::span(cmd.data(), 200));
        for (int i = 0; i < 6; ++i) {
            f.socket.Deliver(std::span(cmd.data() + 200 + i, 1));
            f.loop.Tick();
        }
        f.socket.Deliver(std::span(cmd.data() + 206, kCommandSize - 206));
        // The last bytes make it whole at this tick, so the cut comes at the next one.
        f.loop.Tick();
        EXPECT_TRUE(f.processor.commands.empty());
        f.loop.Tick();
        ASSERT_EQ(f.processor.commands.size(), 1u);
    }
    {
        LinkFixture f;
        f.socket.Deliver(MakeCommand(CmdPlay, 1));
        const Command next = MakeCommand(CmdPlay, 2);
        int ticks = 0;
        for (; f.processor.commands.empty() && ticks < 100; ++ticks) {
            // Once the first command is whole, the trickle behind it does not postpone it: it is
            // cut at tick 2.
            f.socket.Deliver(std::span(next.data() + ticks, 1));  // a trickle, a byte a tick
            f.loop.Tick();
        }
        EXPECT_EQ(ticks, 2);
        EXPECT_EQ(f.processor.commands[0][100], 1);
    }
    {
        // A flood of whole commands, one arriving at each tick: each is cut one or two ticks after it came, never
        // held until the ring fills.
        LinkFixture f;
        std::size_t waitingMost = 0;
        for (int i = 0; i < 200; ++i) {
            f.socket.Deliver(MakeCommand(CmdChatLine, static_cast<std::uint8_t>(i)));
            f.loop.Tick();
            // RecvWaiting is in bytes, divided here into whole commands.
            waitingMost = std::max(waitingMost, f.link.RecvWaiting() / kCommandSize);
        }
        EXPECT_LE(waitingMost, 2u);
        // Up to the last two arrivals may still be waiting when the loop ends, hence 198 of 200.
        EXPECT_GE(f.processor.commands.size(), 198u);
    }
}

TEST(MainLoopReceive, CommandsThatArriveTogetherAreCutOnConsecutiveTicks) {
    LinkFixture f;
    std::vector<std::uint8_t> five;
    for (std::uint8_t i = 0; i < 5; ++i) {
        const Command c = MakeCommand(CmdChatLine, i);
        five.insert(five.end(), c.begin(), c.end());
    }
    f.socket.Deliver(five);
    // The first tick only counts the arrival; from then on one command is cut per tick until all
    // five are handled.
    const std::vector<std::size_t> handledAfterTick = {0, 1, 2, 3, 4, 5, 5, 5};
    for (std::size_t t = 0; t < handledAfterTick.size(); ++t) {
        f.loop.Tick();
        EXPECT_EQ(f.processor.commands.size(), handledAfterTick[t]) << "tick " << t + 1;
    }
    for (std::uint8_t i = 0; i < 5; ++i) EXPECT_EQ(f.processor.commands[i][100], i);
}

TEST(MainLoopReceive, ATickFiredInsideAHandlerDoesNotCutTheNextCommand) {
    LinkFixture f;
    f.processor.onCommand = [&](Command&) {
        // As if the timer fired while the handler waits with events handled.
        f.loop.Tick();
        f.loop.Tick();
        f.loop.Tick();
    };
    std::vector<std::uint8_t> two;
    for (std::uint8_t i = 0; i < 2; ++i) {
        const Command c = MakeCommand(CmdEmperor, i);
        two.insert(two.end(), c.begin(), c.end());
    }
    f.socket.Deliver(two);
    // Two outer ticks handle only the first command, despite the three inner ones; the next outer
    // tick handles the second.
    f.Ticks(2);
    EXPECT_EQ(f.processor.commands.size(), 1u);
    f.loop.Tick();
    EXPECT_EQ(f.processor.commands.size(), 2u);
    EXPECT_EQ(f.processor.maxDepth, 1);
}

TEST(MainLoopReceive, SilenceDuringAGameLeadsBackToTheLobby) {
    LinkFixture f;
    f.state.Hand.GameInProgress = true;
    f.state.Link.RecvActive = true;
    f.state.Link.SilentTicks = MainLoop::kSilenceLimit - 2;
    // With no table started, two ticks take the count only to one below the limit and nothing is
    // called.
    f.Ticks(2);
    EXPECT_EQ(f.state.Link.SilentTicks, MainLoop::kSilenceLimit - 1);
    EXPECT_TRUE(f.services.calls.empty());
    f.state.Table.TableStarted = true;
    // Once the table is started, two more ticks reach the limit, the return to the lobby runs and
    // the count restarts at 0.
    f.Ticks(2);
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{
                  "StatusLine 0: SetStatusLine 0 已经与服务器断开连接，请重新入座！", "TableWindow: MinimizeTable",
                  "Lobby: RestoreHall", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
                  "Server: CancelConnect", "ScoreWindow, HeroWindow, Sheet, HeroLists, ResultHead *: ClearResults",
                  "Reset: ClearTable", "ExitDialog, OtherExit: UnloadExitWindows", "Reset: NewGameReset"}));
    EXPECT_FALSE(f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Link.SilentTicks, 0);
}

TEST(MainLoopReceive, SilenceWithoutALobbyEndsTheProcess) {
    LinkFixture f;
    f.services.hallExists = false;
    f.state.Hand.GameInProgress = true;
    f.state.Link.RecvActive = true;
    f.state.Link.SilentTicks = MainLoop::kSilenceLimit - 1;
    f.socket.Deliver(MakeCommand(CmdPlay));
    // With no lobby the process ends, the loop stops and the delivered command is never handled.
    f.Ticks(2);
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Process: EndProcess"}));
    EXPECT_TRUE(f.processor.commands.empty());
    EXPECT_FALSE(f.loop.Running());
}

TEST(MainLoopReceive, ACommandDuringAGameRestartsTheSilenceCount) {
    LinkFixture f;
    f.state.Hand.GameInProgress = true;
    f.state.Link.SilentTicks = 4000;
    f.socket.Deliver(MakeCommand(CmdPlay));
    // A handled command during a game sets the count back to 0, here from 4000.
    f.Ticks(2);
    EXPECT_EQ(f.processor.commands.size(), 1u);
    EXPECT_EQ(f.state.Link.SilentTicks, 0);
}

class MainLoopLogin : public ::testing::Test {
protected:
    void SetUp() override {
        // The login packet's type is set and one byte marked, so a write of it can be told from
        // any other command.
        f.loop.LoginPacket()[kTypeOffset] = CmdLogin;
        f.loop.LoginPacket()[16] = 'a';
        f.state.Link.LoginPending = true;
        f.state.Link.TaskTicks[TickLogin] = 0;
    }
    std::vector<std::uint8_t> LoginBytes() { return {f.loop.LoginPacket().begin(), f.loop.LoginPacket().end()}; }
    LinkFixture f;
};

TEST_F(MainLoopLogin, WrittenAtTheFourthTickOnceConnected) {
    f.Ticks(3);
    EXPECT_TRUE(f.socket.sent.empty());
    // The login step fires on the fourth tick after TaskTicks[TickLogin] is zeroed, posting 22 to
    // the lobby before and 771 after the write.
    f.loop.Tick();
    ASSERT_EQ(f.socket.sent.size(), 1u);
    EXPECT_EQ(f.socket.sent[0], LoginBytes());
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Lobby: PostToHall 22", "Lobby: PostToHall 771"}));
    EXPECT_FALSE(f.state.Link.LoginPending);
    EXPECT_TRUE(f.state.Link.LinkWatch);
    EXPECT_TRUE(f.state.Link.ReconnectPending);
    // Eight more ticks write nothing else, since LoginPending has been cleared.
    f.Ticks(8);
    EXPECT_EQ(f.socket.sent.size(), 1u);  // once per connect
}

TEST_F(MainLoopLogin, TickIsHeldAtTheLoginStepUntilTheSocketConnects) {
    f.loop.Start();
    f.socket.state = GameSocket::kConnecting;
    // While the socket is connecting, the login step stops there: only the 22 post is made and the
    // loop waits.
    f.Ticks(4);
    EXPECT_TRUE(f.loop.AwaitingConnection());
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Lobby: PostToHall 22"}));

    Command keepAlive = MakeCommand(CmdKeepAlive);
    f.link.SendCommand(keepAlive);
    f.state.Clocks.DecisionClock = true;
    f.state.Login.LoggedIn = true;
    f.state.Hand.Countdown = 10;
    const auto clockTicks = f.state.Link.ClockTicks;
    f.Ticks(30);
    EXPECT_TRUE(f.socket.sent.empty());              // nothing leaves before the login
    EXPECT_EQ(f.state.Link.ClockTicks, clockTicks);  // and no other step runs
    EXPECT_EQ(f.link.SendWaiting(), kCommandSize);
    // One arm from Start, four for the first ticks and thirty for the later ones make 35.
    EXPECT_EQ(f.arms, 35);  // the timer still fires every 50 ms

    f.socket.BecomeConnected();
    f.loop.Tick();
    ASSERT_EQ(f.socket.sent.size(), 1u);
    EXPECT_EQ(f.socket.sent[0], LoginBytes());
    // A fresh login begins a table: what was queued before it is dropped.
    f.loop.Tick();
    // Only the login was written; the keep-alive queued while waiting was dropped.
    EXPECT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdLogin}));
    EXPECT_EQ(f.link.SendWaiting(), 0u);
}

TEST_F(MainLoopLogin, ConnectThatNeverCompletesEndsInTheLinkWatch) {
    f.socket.state = GameSocket::kConnecting;
    f.Ticks(4);
    // Time is counted from the loop's clock, not from ticks: 0.1 s short of the limit the loop
    // still waits, 0.1 s past it the socket is closed once and LoginPending cleared.
    f.clock.now += MainLoop::kConnectTimeLimit - 0.1;
    f.loop.Tick();
    EXPECT_TRUE(f.loop.AwaitingConnection());
    f.clock.now += 0.2;
    f.loop.Tick();
    EXPECT_FALSE(f.loop.AwaitingConnection());
    EXPECT_FALSE(f.state.Link.LoginPending);
    EXPECT_EQ(f.socket.closes, 1);
    // The link watch, set at the login step, then finds the socket down and returns to the lobby.
    f.Ticks(2);
    EXPECT_TRUE(f.Called("Lobby: RestoreHall"));
    EXPECT_TRUE(f.Called("Reset: ClearTable"));
    EXPECT_TRUE(f.socket.sent.empty());
}

TEST_F(MainLoopLogin, RefusedConnectIsGivenUpAtOnce) {
    f.socket.state = GameSocket::kError;
    // kError needs no time limit: the login is given up at the fourth tick and the link watch set.
    f.Ticks(4);
    EXPECT_FALSE(f.loop.AwaitingConnection());
    EXPECT_TRUE(f.state.Link.LinkWatch);
    EXPECT_TRUE(f.socket.sent.empty());
}

TEST_F(MainLoopLogin, ConnectOrderDuringTheHeldWriteStartsTheLoginAfresh) {
    f.socket.state = GameSocket::kConnecting;
    f.Ticks(4);
    ASSERT_TRUE(f.loop.AwaitingConnection());
    f.clock.now += 10;
    // The lobby orders a connect again: the socket starts over and the loop is switched on.
    f.loop.Start();
    f.state.Link.LoginPending = true;
    f.state.Link.TaskTicks[TickLogin] = 0;
    f.Ticks(4);
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Lobby: PostToHall 22", "Lobby: PostToHall 22"}));
    // Start restarted the wait: the total is ten seconds past the first limit yet one second short
    // of the new one, which two more seconds pass.
    f.clock.now += MainLoop::kConnectTimeLimit - 1;  // long past the first limit, not the second
    f.loop.Tick();
    EXPECT_TRUE(f.loop.AwaitingConnection());
    f.clock.now += 2;
    f.loop.Tick();
    EXPECT_FALSE(f.loop.AwaitingConnection());
}

TEST_F(MainLoopLogin, ResetWhileWaitingAbandonsTheLogin) {
    f.socket.state = GameSocket::kConnecting;
    f.Ticks(4);
    f.state.Link.LoginPending = false;  // the table was left meanwhile
    f.socket.state = GameSocket::kConnected;
    // With LoginPending cleared, the loop stops waiting even though the socket is now connected,
    // and no login is written.
    f.Ticks(4);
    EXPECT_FALSE(f.loop.AwaitingConnection());
    EXPECT_TRUE(f.socket.sent.empty());
}

TEST(MainLoopBlink, ButtonAlternatesAndEndsOnItsNormalPicture) {
    LinkFixture f;
    f.state.Clocks.BlinkOn = true;
    f.state.Clocks.BlinkCount = 6;
    // The picture changes every seventh tick: nothing in the first seven, then seven calls in the
    // next forty-nine, six alternating for BlinkCount 6 and a last normal picture that ends the
    // blink.
    f.Ticks(7);
    EXPECT_TRUE(f.services.calls.empty());
    f.Ticks(8 * 7 - 7);
    // Entries 2 and 3 of the bar's picture table: 聊天 and its highlighted picture.
    const std::string normal = "BarButton 1: ShowBarPicture 1 2", lit = "BarButton 1: ShowBarPicture 1 3";
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{lit, normal, lit, normal, lit, normal, normal}));
    EXPECT_FALSE(f.state.Clocks.BlinkOn);
}

TEST(MainLoopDecision, DefaultAnswersByPendingChoice) {
    struct Case {
        int choice;
        std::uint8_t type;
        std::size_t offset;
        std::uint8_t value;
        const char* buttons;
    };
    // Each case maps a pending choice to the command type written, the offset and value of its
    // answer and the decision buttons hidden.
    for (const Case& c : {Case{1, 2, 15, 1, "0-3"}, Case{2, 2, 13, 1, "0-3"}, Case{3, 3, 11, 1, "4-5"},
                          Case{4, 4, 11, 2, "6-7"}, Case{5, 5, 11, 2, "8-9"}}) {
        LinkFixture f;
        f.state.Login.LoggedIn = true;
        f.state.Clocks.DecisionClock = true;
        f.state.Hand.PendingChoice = static_cast<std::int16_t>(c.choice);
        f.state.Hand.Countdown = 10;

        // This clock counts ticks, not clock time: twenty ticks (one second at 50 ms) per step, so
        // the 20th shows 9 and 180 more reach 0 in red.
        f.Ticks(19);
        EXPECT_TRUE(f.services.calls.empty());
        f.loop.Tick();
        ASSERT_FALSE(f.services.calls.empty());
        EXPECT_EQ(f.services.calls.back(), "Clock: ShowCountdown 9 green");
        f.Ticks(180);
        EXPECT_EQ(f.services.calls.back(), "Clock: ShowCountdown 0 red");
        EXPECT_EQ(f.state.Hand.Countdown, 0);
        const std::size_t mark = f.services.calls.size();
        f.Ticks(19);
        EXPECT_FALSE(f.state.Link.SendPending);
        // Twenty ticks after 0 the answer is queued, not yet written: the next tick writes it with
        // its type at byte 3 and 0x04 at byte 6.
        f.loop.Tick();  // one second after 0 was shown
        EXPECT_EQ(CallsSince(f, mark),
                  (std::vector<std::string>{std::string("DecisionButtons: HideDecisionButtons ") + c.buttons,
                                            "Server: SendCommand " + std::to_string(c.type), "Clock: HideCountdown"}));
        EXPECT_EQ(f.state.Hand.PendingChoice, 0);
        EXPECT_FALSE(f.state.Clocks.DecisionClock);
        f.loop.Tick();
        ASSERT_EQ(f.socket.sent.size(), 1u) << c.choice;
        EXPECT_EQ(f.socket.sent[0], Expected({{3, c.type}, {6, 0x04}, {c.offset, c.value}})) << c.choice;
    }
}

TEST(MainLoopDecision, NoStepWhileLoggedOut) {
    LinkFixture f;
    f.state.Clocks.DecisionClock = true;
    f.state.Hand.Countdown = 0;
    f.state.Hand.PendingChoice = 1;
    // Logged out, sixty ticks neither step the clock nor answer, though the countdown is already
    // 0.
    f.Ticks(60);
    EXPECT_TRUE(f.services.calls.empty());
    EXPECT_TRUE(f.state.Clocks.DecisionClock);
}

class MainLoopPlay : public ::testing::Test {
protected:
    void SetUp() override {
        f.state.Login.LoggedIn = true;
        f.state.Hand.TurnSeconds = 15;
        f.state.Seats[0].CardCount = 10;
    }
    // A turn that runs out at the next tick.
    void RunOutTurn() {
        f.state.Hand.MyTurn = true;
        f.state.Hand.AwaitingPlay = true;
        f.state.Clocks.PlayClock = true;
        f.state.Hand.Countdown = 0;
        // One second of clock time is added, so this tick finds the play countdown due to run out.
        f.clock.now += 1.0;
        f.loop.Tick();
    }
    LinkFixture f;
};

TEST_F(MainLoopPlay, StepsOncePerSecondWithTheWarningFromFiveDown) {
    f.services.soundDevice = true;
    f.state.Clocks.PlayClock = true;
    f.state.Hand.Countdown = 7;
    // The first tick shows 6 at once; the next step then waits for a full second of clock time,
    // however many ticks pass.
    f.loop.Tick();
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Clock: ShowCountdown 6 green"}));
    f.Ticks(19);
    EXPECT_EQ(f.services.calls.size(), 1u);  // the clock has not moved
    f.clock.now += 1.0;
    f.loop.Tick();
    // From 5 down the count is red, with the warning sound when a sound device exists.
    EXPECT_EQ(CallsSince(f, 1),
              (std::vector<std::string>{"Clock: ShowCountdown 5 red", "MainBuffer: PlayWave ../common/music/tishi.wav",
                                        "MainBuffer: SetWaveVolume 3000"}));
}

TEST_F(MainLoopPlay, RunOutTurnPassesOrPlaysTheHint) {
    struct Case {
        const char* name;
        bool myTurn, mustLead;
        int cards;
        std::vector<std::string> turnCalls;  // between the buttons hidden and the countdown
        bool passSent;
    };
    const std::vector<Case> cases = {
        {"free to pass", true, false, 10, {"Server: SendCommand 7"}, true},
        // The own cards are lowered, the hint raised and played (nothing here: the hand is empty of codes).
        {"must lead with cards",
         true,
         true,
         10,
         {"OwnCards: PlaceOwnCards raised none", "OwnCards: PlaceOwnCards raised none"},
         false},
        {"must lead without cards", true, true, 0, {}, false},
        {"not my turn", false, false, 10, {}, false},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so calls and writes are cleared first; the countdown is
        // restored to TurnSeconds (15) after each.
        LinkFixture& g = f;
        g.services.calls.clear();
        g.socket.sent.clear();
        g.state.Hand.MustLead = c.mustLead;
        g.state.Seats[0].CardCount = static_cast<std::int16_t>(c.cards);
        g.state.Hand.MyTurn = c.myTurn;
        g.state.Hand.AwaitingPlay = true;
        g.state.Clocks.PlayClock = true;
        g.state.Hand.Countdown = 0;
        g.clock.now += 1.0;
        g.loop.Tick();
        std::vector<std::string> expected = {"PlayButtons: HidePlayButtons 0-2"};
        expected.insert(expected.end(), c.turnCalls.begin(), c.turnCalls.end());
        expected.push_back("Clock: HideCountdown");
        EXPECT_EQ(g.services.calls, expected) << c.name;
        EXPECT_FALSE(g.state.Hand.AwaitingPlay) << c.name;
        EXPECT_FALSE(g.state.Clocks.PlayClock) << c.name;
        EXPECT_EQ(g.state.Hand.Countdown, 15) << c.name;
        g.loop.Tick();
        if (c.passSent) {
            ASSERT_EQ(g.socket.sent.size(), 1u) << c.name;
            EXPECT_EQ(g.socket.sent[0], Expected({{3, 7}, {6, 0x04}, {15, 1}})) << c.name;
        } else {
            EXPECT_TRUE(g.socket.sent.empty()) << c.name;
        }
    }
}

TEST_F(MainLoopPlay, ThirdCountedTimeoutPressesTheHideAllKey) {
    f.state.Hand.MaxTimeouts = 3;
    // The first two run-outs are counted; the third, with AutoPass set, is not and clears
    // AutoPass; the fourth brings the count to 3, which presses the key.
    RunOutTurn();
    RunOutTurn();
    f.state.Hand.AutoPass = true;  // ended by the server: not counted
    RunOutTurn();
    EXPECT_FALSE(f.state.Hand.AutoPass);
    EXPECT_FALSE(f.state.Table.HideAllUsed);
    EXPECT_EQ(f.state.Hand.TimeoutCount, 2);
    RunOutTurn();
    EXPECT_TRUE(f.state.Table.HideAllUsed);
    EXPECT_TRUE(f.Called("Lobby: MinimizeHall"));
}

TEST_F(MainLoopPlay, NoLimitOrHideAllUsedNeverPressesTheKey) {
    // With MaxTimeouts left at its default, six run-outs are counted but the key is never pressed;
    // once HideAllUsed is set, a run-out is no longer counted.
    for (int i = 0; i < 6; ++i) RunOutTurn();
    EXPECT_EQ(f.state.Hand.TimeoutCount, 6);
    f.state.Hand.MaxTimeouts = 1;
    f.state.Table.HideAllUsed = true;
    RunOutTurn();
    EXPECT_EQ(f.state.Hand.TimeoutCount, 6);
    EXPECT_FALSE(f.Called("Lobby: MinimizeHall"));
}

TEST(MainLoopReady, RunOutResetsAnUnstartedTableBeforeQueueingReady) {
    struct Case {
        bool tableStarted;
        std::vector<std::string> calls;
        std::vector<std::uint8_t> sentTypes;
    };
    const std::vector<Case> cases = {
        {false,
         {"Clock: HideCountdown", "BarButton 2: ShowBarPicture 2 6", "Reset: NewGameReset", "Server: SendCommand 16"},
         {CmdKeepAlive, CmdReady}},
        {true, {"Clock: HideCountdown", "Server: SendCommand 16"}, {CmdKeepAlive, CmdKeepAlive, CmdReady}},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.state.Login.LoggedIn = true;
        f.state.Clocks.ReadyClock = true;
        f.state.Hand.Countdown = 0;
        f.state.Table.TableStarted = c.tableStarted;
        for (int i = 0; i < 2; ++i) {
            Command keepAlive = MakeCommand(CmdKeepAlive);
            f.link.SendCommand(keepAlive);
        }
        f.services.calls.clear();
        f.loop.Tick();  // sends one keep-alive, then the countdown runs out
        EXPECT_EQ(f.services.calls, c.calls) << c.tableStarted;
        EXPECT_TRUE(f.state.Table.TableStarted);
        EXPECT_FALSE(f.state.Clocks.ReadyClock);
        f.Ticks(3);
        EXPECT_EQ(f.SentTypes(), c.sentTypes) << c.tableStarted;
        EXPECT_EQ(f.socket.sent.back(), Expected({{3, 16}, {6, 0x04}, {15, 1}}));
    }
}

TEST(MainLoopReady, CountsDownInGreenThenRedWithoutSound) {
    LinkFixture f;
    f.services.soundDevice = true;
    f.state.Login.LoggedIn = true;
    f.state.Clocks.ReadyClock = true;
    f.state.Hand.Countdown = 7;
    // Unlike the play clock, this countdown stays silent from 5 down, even with a sound device.
    for (int i = 0; i < 3; ++i) {
        f.loop.Tick();
        f.clock.now += 1.0;
    }
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"Clock: ShowCountdown 6 green", "Clock: ShowCountdown 5 red",
                                                          "Clock: ShowCountdown 4 red"}));
}

TEST(MainLoopLinkWatch, BranchesWhenTheSocketIsDown) {
    struct Case {
        const char* name;
        bool hall, game, loggedIn;
        std::vector<std::string> calls;
        bool linkWatchAfter;
    };
    const std::vector<Case> cases = {
        {"no lobby", false, false, false, {"Box: MessageBox 没有找到璨枢山庄！", "Process: EndProcess"}, true},
        {"outside a game",
         true,
         false,
         true,
         {"TableWindow: MinimizeTable", "Lobby: RestoreHall", "KeepAlive: KeepAliveOff",
          "DealAnimation: StopDealAnimation", "Server: CancelConnect",
          "ScoreWindow, HeroWindow, Sheet, HeroLists, ResultHead *: ClearResults", "Reset: ClearTable",
          "ExitDialog, OtherExit: UnloadExitWindows", "Reset: NewGameReset"},
         false},
        // The reconnect series: keep-alives on and the reconnect window loaded.
        {"in a game, logged in",
         true,
         true,
         true,
         {"KeepAlive: KeepAliveOn", "ReconnectWindow: LoadReconnectWindow"},
         false},
        {"in a game, not logged in", true, true, false, {}, true},
    };
    for (const Case& c : cases) {
        LinkFixture f;
        f.services.hallExists = c.hall;
        f.state.Hand.GameInProgress = c.game;
        f.state.Login.LoggedIn = c.loggedIn;
        f.state.Table.TableStarted = true;
        f.state.Link.LinkWatch = true;
        f.socket.PeerCloses();
        // The first tick after the peer closes calls nothing; the link watch acts on the second.
        f.loop.Tick();
        EXPECT_TRUE(f.services.calls.empty()) << c.name;
        f.loop.Tick();
        EXPECT_EQ(f.services.calls, c.calls) << c.name;
        EXPECT_EQ(f.state.Link.LinkWatch, c.linkWatchAfter) << c.name;
        if (c.hall) {
            // When a lobby exists, the watch's tick count starts again at 0.
            EXPECT_EQ(f.state.Link.TaskTicks[TickLinkWatch], 0) << c.name;
        }
        if (c.game && c.loggedIn) {
            EXPECT_FALSE(f.state.Login.LoggedIn);
        }
        if (c.hall && !c.game) {
            EXPECT_FALSE(f.state.Table.TableStarted);
        }
    }
}

TEST(MainLoopLinkWatch, QuietWhileConnected) {
    LinkFixture f;
    f.state.Link.LinkWatch = true;
    // While connected, the link watch calls nothing however many ticks pass.
    f.Ticks(10);
    EXPECT_TRUE(f.services.calls.empty());
}

TEST(MainLoopTimer, ReArmsAfterEachTickUntilStopped) {
    LinkFixture f;
    f.loop.Start();
    EXPECT_EQ(f.arms, 1);
    // Each tick re-arms once: 1 from Start and 3 from the ticks make 4.
    f.Ticks(3);
    EXPECT_EQ(f.arms, 4);
    // A reset inside a tick stops the loop: that tick does not re-arm.
    f.state.Link.LinkWatch = true;
    f.state.Link.TaskTicks[TickLinkWatch] = 0;
    f.socket.state = GameSocket::kClosed;
    // The closed socket makes the link watch reset the table in the first of these ticks, which
    // re-arms; the reset in the second stops the loop, so the count ends at 5.
    f.Ticks(2);
    EXPECT_TRUE(f.Called("Reset: ClearTable"));
    EXPECT_EQ(f.arms, 5);
    EXPECT_FALSE(f.loop.Running());
}

}  // namespace
}  // namespace qintar
