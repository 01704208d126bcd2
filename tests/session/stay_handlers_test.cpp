// The handlers of the stay at the table, driven through ProcessCommand with
// commands built byte by byte, over recording ports: the state they leave, what
// the table and the notices show, what the lobby is told and what is sent.
#include "core/gbk.h"
#include "protocol/client_commands.h"
#include "session/stay.h"
#include "support/call_outcome.h"
#include "support/hand_commands.h"
#include "support/link_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace qintar {
namespace {

using testing::At;
using testing::CallOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::Entry;
using testing::LinkFixture;
using ::testing::Not;
using testing::OutcomeOf;
using testing::Wire;

// A player record: [6] the receiving client's seat, [226] the player's seat.
Wire Join(std::uint8_t ownMask, std::uint8_t seatMask, const std::string& account, const std::string& nick,
          std::uint32_t coins = 1000, const std::string& avatar = "m1", std::uint8_t sex = 1) {
    Wire w(CmdPlayerJoined);
    w.At(kSeatMaskOffset, ownMask).At(226, seatMask).Text(16, nick).Text(48, avatar).At(64, sex).U32(96, coins);
    w.Text(168, account).Text(184, "擎天");
    return w;
}

struct StayFixture : LinkFixture {
    StayFixture() {
        state.Seats[0].SeatMask = 0;
        session.SetLocalTime([] {
            std::tm t{};
            t.tm_hour = 23;
            t.tm_min = 59;
            t.tm_sec = 9;
            return t;
        });
        session.SetRandom([] { return 0.0; });
    }
    void Process(const Wire& w) {
        Command c = w.c;
        session.ProcessCommand(c);
    }
    // Five players: alice (own, seat 2), then seats 3, 4, 0, 1.
    void SeatFive() {
        Process(Join(4, 4, "alice", "Alice"));
        Process(Join(4, 8, "bob", "Bob"));
        Process(Join(4, 16, "carol", "Carol"));
        Process(Join(4, 1, "dave", "Dave"));
        Process(Join(4, 2, "eve", "Eve"));
    }
    std::vector<std::string> Calls() {
        auto c = services.calls;
        services.calls.clear();
        return c;
    }
};

// --- login and reconnect replies ------------------------------------------------------------------------------------

TEST(LoginReply, AcceptedSetsUpTheStayAndTellsTheLobby) {
    StayFixture f;
    f.state.Link.ReconnectPending = true;
    f.state.Link.HoldSendQueue = true;  // held since a lost link: the new link takes the commands
    Wire reply(CmdLoginReply);
    reply.At(9, 3).At(11, 10).At(15, 1).Text(16, "http://ad.example/p");
    f.Process(reply);
    EXPECT_EQ(
        OutcomeOf(f.Calls()),
        OutcomeOf({"KeepAlive: KeepAliveOn", "Lobby: PostToHall 771", "StatusLine 0: ClearStatusLine 0",
                   "StatusLine 1: ClearStatusLine 1", "StatusLine 0: SetStatusLine 0 连接服务器成功！",
                   "StatusLine 1: SetStatusLine 1 欢迎进入qintar.example", "Advert: ShowAdvert http://ad.example/p"}));
    EXPECT_TRUE(f.state.Login.LoggedIn);
    EXPECT_FALSE(f.state.Link.ReconnectPending || f.state.Link.HoldSendQueue);
    EXPECT_EQ(f.state.Hand.MaxTimeouts, 3);
    EXPECT_EQ(f.state.Hand.TurnSeconds, 15);
    EXPECT_EQ(f.state.Table.AdvertUrl, "http://ad.example/p");
}

TEST(LoginReply, TurnTimeIsOneAndAHalfTimesTheBaseExceptInHideAllMode) {
    struct Case {
        std::uint8_t base;
        bool hideAll;
        int seconds;
    };
    for (const Case c :
         {Case{0, false, 0}, Case{7, false, 10}, Case{10, false, 15}, Case{255, false, 382}, Case{10, true, 2}}) {
        StayFixture f;
        f.state.Table.BossKeyMode = c.hideAll;
        f.Process(Wire(CmdLoginReply).At(11, c.base).At(15, 1).At(9, 2));
        EXPECT_EQ(f.state.Hand.TurnSeconds, c.seconds) << int(c.base);
        EXPECT_EQ(f.state.Hand.MaxTimeouts, 2);
        // An empty address leaves the browser as it was.
        EXPECT_THAT(f.services.calls, Not(Contains(::testing::StartsWith("Advert: ShowAdvert"))));
    }
}

TEST(LoginReply, RefusedEndsTheProcessAfterTellingTheLobby) {
    struct Case {
        std::uint8_t result;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {2,
         {"KeepAlive: KeepAliveOn", "Lobby: PostToHall 22",
          "StatusLine 0: SetStatusLine 0 启动游戏失败，请重新在大厅就座后进入游戏！", "Lobby: RestoreHall",
          "Process: EndProcess"}},
        {0,
         {"KeepAlive: KeepAliveOn", "Lobby: PostToHall 22",
          "StatusLine 0: SetStatusLine 0 验证错误，请重新在大厅就座后进入游戏！", "Lobby: RestoreHall",
          "Box: Notice 验证错误", "Process: EndProcess"}},
        {3,
         {"KeepAlive: KeepAliveOn", "Lobby: PostToHall 22",
          "StatusLine 0: SetStatusLine 0 验证错误，请重新在大厅就座后进入游戏！", "Lobby: RestoreHall",
          "Box: Notice 验证错误", "Process: EndProcess"}},
    };
    for (const Case& c : cases) {
        StayFixture f;
        f.state.Link.ReconnectPending = true;
        f.Process(Wire(CmdLoginReply).At(15, c.result));
        EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf(c.calls)) << int(c.result);
        EXPECT_FALSE(f.state.Login.LoggedIn || f.state.Link.ReconnectPending);
    }
}

TEST(ReconnectReply, AcceptedLogsInAgainAndReleasesTheQueueRefusedEnds) {
    StayFixture f;
    f.state.Hand.TurnSeconds = 12;
    f.state.Link.HoldSendQueue = true;
    f.state.Link.ReconnectPending = true;
    f.state.Login.EchoTag = {5, 9};
    f.Process(Wire(CmdReconnectReply).At(15, 1).At(260, 1).At(261, 2));
    // The reply ends the reconnect series.
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"ReconnectTimers: ReconnectTimers 00", "ReconnectWindow: UnloadReconnectWindow",
                         "StatusLine 0: ClearStatusLine 0", "StatusLine 1: ClearStatusLine 1",
                         "StatusLine 0: SetStatusLine 0 正在重连服务器，请等待...！"}));
    EXPECT_TRUE(f.state.Login.LoggedIn && f.state.Login.Reconnected);
    // The reply has come: the lobby's state query is answered from the table again.
    EXPECT_FALSE(f.state.Link.HoldSendQueue || f.state.Link.ReconnectPending);
    EXPECT_EQ(f.state.Hand.TurnSeconds, 12);
    EXPECT_EQ(f.state.Login.EchoTag, (std::array<std::uint8_t, 2>{5, 9}));

    // Refused: the notice does not wait inside the handler; the loop stops, and
    // the lobby comes back and the process ends once the notice is closed.
    f.loop.Start();
    f.services.keepNoticesOpen = true;
    f.Process(Wire(CmdReconnectReply).At(15, 2));
    EXPECT_THAT(f.Calls(), ElementsAre("Box: Notice 重连服务器失败，退出后请重新入座！"));
    EXPECT_FALSE(f.loop.Running());
    ASSERT_EQ(f.services.openNotices.size(), 1u);
    f.services.openNotices[0]();
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"Lobby: RestoreHall", "Process: EndProcess"}));
}

// --- seating --------------------------------------------------------------------------------------------------------

TEST(PlayerJoined, FirstJoinLearnsTheOwnSeatAndLaterJoinsSitAroundIt) {
    StayFixture f;
    f.Process(Join(4, 4, "alice", "Alice", 500, "w10"));
    EXPECT_EQ(f.state.Seats[0].SeatMask, 4);
    EXPECT_EQ(f.state.Seats[0].Account, "alice");
    EXPECT_FALSE(f.state.Table.AnNiuDone[BarReady]);
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"OwnCamera: StartOwnCamera", "ReadyMark 0: SetReadyMarkClass 0 0",
                                               "Portrait 0, Name 0, Cash 0, Level 0, SideName 0: ShowPlayer 0 Alice 19",
                                               "ResultHead 0: ShowSeatInResults 0 Alice 19"}));
    // [6] is not read again; seat 4 (mask 16) is view seat 2 from seat 2.
    f.Process(Join(8, 16, "bob", "Bob", 500, "W3"));
    EXPECT_EQ(f.state.Seats[0].SeatMask, 4);
    EXPECT_EQ(f.state.Seats[2].SeatMask, 16);
    EXPECT_EQ(f.state.Seats[2].Account, "bob");
    EXPECT_EQ(f.state.Players[2].NameTag, "擎天");
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"ReadyMark 2: SetReadyMarkClass 2 0",
                         "Portrait 2, Name 2, Cash 2, Level 2, SideName 2: ShowPlayer 2 Bob 2",
                         "ResultHead 2: ShowSeatInResults 2 Bob 2", "SeatVideo 2: RequestSeatVideo 2 bob"}));
    EXPECT_EQ(f.state.Table.PlayersPresent, 2);
    EXPECT_EQ(f.state.Table.JoinCount, 2);
}

TEST(PlayerJoined, ReadyMarkByWealthAndShownWhenTheRecordSaysReady) {
    struct Case {
        std::uint32_t coins;
        int wealth;
    };
    for (const Case c : {Case{19999, 0}, Case{20000, 1}, Case{59999, 1}, Case{60000, 2}}) {
        StayFixture f;
        f.state.Seats[0].SeatMask = 1;
        f.Process(Join(1, 2, "bob", "Bob", c.coins).At(208, 1));
        EXPECT_THAT(f.services.calls, Contains("ReadyMark 1: SetReadyMarkClass 1 " + std::to_string(c.wealth)))
            << c.coins;
        EXPECT_THAT(f.services.calls, Contains("ReadyMark 1: ShowReadyMark 1"));
    }
}

TEST(PlayerJoined, TheFifthBringsTheTableUpResetsItAndAssignsNoVoices) {
    StayFixture f;
    f.SeatFive();
    const auto calls = f.Calls();
    const auto restore = std::find(calls.begin(), calls.end(), "TableWindow: RestoreTable");
    ASSERT_NE(restore, calls.end());
    ASSERT_NE(restore + 1, calls.end());
    EXPECT_EQ(*(restore + 1), "Lobby: MinimizeHall");
    EXPECT_EQ(calls.back(), "StatusLine 0: SetStatusLine 0 游戏将在15秒内开始");
    EXPECT_THAT(calls, Contains("Reset: NewGameReset"));
    EXPECT_TRUE(f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Table.PlayersPresent, 5);
    EXPECT_EQ(f.state.Table.JoinCount, 0);
    EXPECT_EQ(f.state.Players[3].VoiceSet, "");  // not assigned by this join

    // A sixth join from seat 1 (view 4) while eve still sits there gives zed her seat at the full table: no second
    // table-up reset (the table is not brought up again, the lobby not minimised, the hand not reset).
    auto tableUp = [](const std::vector<std::string>& calls) {
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call == "TableWindow: RestoreTable" || call == "Lobby: MinimizeHall" ||
                   call == "Reset: NewGameReset";
        });
    };
    f.Process(Join(4, 2, "zed", "Zed"));
    EXPECT_EQ(f.state.Seats[4].Account, "zed");
    EXPECT_EQ(tableUp(f.Calls()), 0);
    EXPECT_EQ(f.state.Table.PlayersPresent, 5);
    EXPECT_TRUE(f.state.Table.TableStarted);
    // Once seat 1 has left, the join that fills the table again brings it up and resets it for a new hand once more.
    f.Process(Wire(CmdPlayerLeft).Raw(16, "zed"));
    EXPECT_FALSE(f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Table.PlayersPresent, 4);
    f.Calls();
    f.Process(Join(4, 2, "fay", "Fay"));
    const auto refilled = f.Calls();
    EXPECT_EQ(tableUp(refilled), 3);
    EXPECT_EQ(refilled.back(), "StatusLine 0: SetStatusLine 0 游戏将在15秒内开始");
    EXPECT_TRUE(f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Table.PlayersPresent, 5);
}

TEST(PlayerJoined, FiveJoinsWithoutAResetAssignVoices) {
    StayFixture f;
    f.state.Table.TableStarted = true;  // the table-full reset does not run
    f.SeatFive();
    EXPECT_EQ(f.state.Table.JoinCount, 6);
    for (const PlayerInfo& p : f.state.Players) EXPECT_EQ(p.VoiceSet, "27");
    EXPECT_EQ(f.state.Players[0].VoiceCode, "10");
    EXPECT_EQ(f.state.Players[1].VoiceCode, "20");
    EXPECT_EQ(f.state.Players[0].VoiceKind, 3);
}

// Seated at a full table, the server seats the five again with eve's seat
// empty: that fifth join seats nobody but is the fifth counted since the
// table's reset, and it hands out the voices, so another seat's phrase of the
// second list is heard in its voice.
TEST(PlayerJoined, AFifthJoinWithoutAnAccountHandsOutTheVoices) {
    StayFixture f;
    f.SeatFive();
    // Bob (seat 3, view 1) says phrase 1 of the second list, clip letter 'a', number 1.
    const Wire phrase = Wire(CmdChatLine).At(6, 8).At(9, kPhraseList2).At(10, 1).At(13, 'a').At(15, 1).Text(16, "快点");
    auto voices = [&f] {
        std::vector<std::string> heard;
        for (const std::string& call : f.Calls())
            if (CallOf(call).starts_with("PlayVoiceClip")) heard.push_back(call);
        return heard;
    };
    for (const auto& [mask, account] : std::vector<std::pair<std::uint8_t, std::string>>{
             {4, "alice"}, {8, "bob"}, {16, "carol"}, {1, "dave"}, {2, ""}})
        f.Process(Join(4, mask, account, account));
    EXPECT_EQ(f.state.Table.JoinCount, 6);
    EXPECT_EQ(f.state.Seats[4].Account, "eve") << "a join without an account leaves the seat as it was";
    f.Process(phrase);
    // Alice took the first male voice ("10"), bob the next free one.
    EXPECT_THAT(voices(), ElementsAre("VoiceSlot 1: PlayVoiceClip v272013a1.wav 1"));
}

TEST(PlayerJoined, TheSameAccountTwiceIsRefusedWithAMessage) {
    StayFixture f;
    f.Process(Join(4, 4, "alice", "Alice"));
    f.Process(Join(4, 8, "bob", "Bob"));
    f.Calls();
    f.Process(Join(4, 16, "bob", "Bob"));
    EXPECT_THAT(f.Calls(), ElementsAre("Box: Notice 出现相同的seatid"));
    EXPECT_EQ(f.state.Table.JoinCount, 3);
    EXPECT_EQ(f.state.Table.PlayersPresent, 2);
    EXPECT_EQ(f.state.Seats[2].Account, "");
}

// However the server seats the players, no account stands at two seats, a seat
// holds one player, at most five are present, and no box stops the handling.
TEST(PlayerJoined, NoAccountAtTwoSeatsAndNoMoreThanFivePresent) {
    using Accounts = std::array<std::string, kViewSeats>;
    struct Case {
        const char* name;
        std::function<void(StayFixture&)> joins;
        Accounts seated;  // by view seat
        int present;
        int notices;
        std::function<void(StayFixture&)> check;
    };
    const std::vector<Case> cases = {
        {"the own account at another seat",
         [](StayFixture& f) {
             f.Process(Join(4, 16, "alice", "A2"));  // before the own join
             f.Process(Join(4, 4, "alice", "Alice"));
             f.Process(Join(4, 8, "alice", "A3"));  // after it
             f.Process(Join(4, 8, "bob", "Bob"));
         },
         {"alice", "bob", "", "", ""},
         2,
         2,
         {}},
        {"another account onto a taken seat replaces it",
         [](StayFixture& f) {
             f.Process(Join(4, 4, "alice", "Alice"));
             f.Process(Join(4, 8, "bob", "Bob"));
             f.Calls();
             f.Process(Join(4, 8, "zed", "Zed", 70000));
             f.state.Table.AnNiuDone[BarReady] = true;
             f.Process(Join(4, 4, "zed", "Zed"));  // zed sits at seat 3 now
         },
         {"alice", "zed", "", "", ""},
         2,
         1,
         [](StayFixture& f) {
             EXPECT_EQ(f.state.Players[1].Nickname, "Zed");
             EXPECT_EQ(f.state.Players[1].Coins, 70000);
             EXPECT_EQ(f.state.Seats[1].SeatMask, 8);
             EXPECT_EQ(f.state.Table.JoinCount, 4);
             // Bob's pane and video slot are given up before zed's video is asked for: zed's pane is not
             // left blank. Then zed's own-seat join is refused.
             EXPECT_EQ(OutcomeOf(f.services.calls),
                       OutcomeOf({"SeatVideo 1: ClearSeatVideo 1", "SeatVideo *: CloseAccountSlots bob",
                                  "ReadyMark 1: SetReadyMarkClass 1 2",
                                  "Portrait 1, Name 1, Cash 1, Level 1, SideName 1: ShowPlayer 1 Zed 0",
                                  "ResultHead 1: ShowSeatInResults 1 Zed 0", "SeatVideo 1: RequestSeatVideo 1 zed",
                                  "Box: Notice 出现相同的seatid"}));
             // Refused or not, an own-seat join lets the 开始/继续 button act again.
             EXPECT_FALSE(f.state.Table.AnNiuDone[BarReady]);
         }},
        {"another account onto a seat of the full table",
         [](StayFixture& f) {
             f.SeatFive();
             f.Process(Join(4, 16, "zed", "Zed"));
         },
         {"alice", "bob", "zed", "dave", "eve"},
         5,
         0,
         [](StayFixture& f) {
             EXPECT_THAT(f.services.calls, Contains("SeatVideo *: CloseAccountSlots carol"));
             EXPECT_EQ(f.state.Players[2].Nickname, "Zed");
         }},
        {"masks of several seats name their highest",
         [](StayFixture& f) {
             f.Process(Join(0xEC, 0x0C, "alice", "Alice"));  // the own mask 0x0C: seat 3, and alice sits there
             f.Process(Join(0x01, 0x11, "bob", "Bob"));      // [6] is not read again; seat 4
             f.Process(Join(0x01, 0xF0, "alice", "A2"));     // seat 4 too: alice sits at seat 3 already
             f.Process(Join(0x01, 0x18, "carol", "Carol"));  // seat 4 again: carol takes it from bob
         },
         {"alice", "carol", "", "", ""},
         2,
         1,
         [](StayFixture& f) {
             EXPECT_EQ(f.state.Seats[0].SeatMask, 0x0C);  // every command the client sends carries it
             EXPECT_EQ(f.state.Seats[1].SeatMask, 0x18);
             EXPECT_THAT(f.services.calls, Contains("SeatVideo *: CloseAccountSlots bob"));
         }},
        {"everyone seated again during a hand",
         [](StayFixture& f) {
             f.SeatFive();
             f.state.Hand.GameInProgress = true;
             f.state.Seats[0].CardCount = 20;
             f.state.Table.JoinCount = 0;
             f.Calls();
             f.Process(Join(4, 4, "alice", "Alice", 999).At(208, 1));
             f.Process(Join(4, 8, "bob", "Bob", 999).At(208, 1));
             f.Process(Join(4, 16, "carol", "Carol", 999).At(208, 1));
             f.Process(Join(4, 1, "dave", "Dave", 999).At(208, 1));
             f.Process(Join(4, 2, "eve", "Eve", 999).At(208, 1));
         },
         {"alice", "bob", "carol", "dave", "eve"},
         5,
         0,
         [](StayFixture& f) {
             // Updated in place: the coins are new, the hand, the marks and the players present as they
             // were; the five joins are counted, and the fifth hands out the voices.
             EXPECT_EQ(f.state.Players[2].Coins, 999);
             EXPECT_EQ(f.state.Seats[0].CardCount, 20);
             EXPECT_EQ(f.state.Table.JoinCount, 6);
             for (const PlayerInfo& p : f.state.Players) EXPECT_EQ(p.VoiceSet, "27");
             EXPECT_TRUE(f.state.Table.TableStarted);
             for (const std::string& call : f.services.calls) {
                 EXPECT_NE(call, "Reset: NewGameReset");
                 EXPECT_NE(call, "TableWindow: RestoreTable");
                 EXPECT_FALSE(CallOf(call).starts_with("ShowReadyMark")) << call;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayFixture f;
        f.state.Seats[0].Account = "alice";  // start-up's account
        c.joins(f);
        Accounts seated;
        for (int v = 0; v < kViewSeats; ++v) seated[v] = SeatedAccount(f.state, v);
        EXPECT_EQ(seated, c.seated);
        for (int u = 0; u < kViewSeats; ++u)
            for (int v = u + 1; v < kViewSeats; ++v)
                EXPECT_TRUE(seated[u].empty() || seated[u] != seated[v]) << u << " " << v;
        EXPECT_EQ(f.state.Table.PlayersPresent, c.present);
        const auto& calls = f.services.calls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Box: Notice 出现相同的seatid"), c.notices);
        for (const std::string& call : calls) EXPECT_EQ(call.rfind("Box: MessageBox", 0), std::string::npos) << call;
        if (c.check) c.check(f);
    }
}

// The seat mask [226] of a join names its seat by the view-seat rule, several
// bits or one, and the own mask is the first join's [6] taken with 0x1F; the
// commands the client sends carry the own mask so learned.
TEST(PlayerJoined, MasksOfSeveralSeatsSeatThePlayerAtTheHighestAroundTheOwnSeat) {
    struct Case {
        std::uint8_t own, joiner;
        int view;
    };
    // The first join's [6] gives the own mask 0x0C: seat 3.
    for (const Case c : {Case{0xEC, 0x0C, 0}, Case{0x0C, 0x11, 1}, Case{0x8C, 0x01, 2}, Case{0x0C, 0xE3, 3},
                         Case{0x0C, 0x07, 4}, Case{0x0C, 0x1F, 1}}) {
        SCOPED_TRACE(int(c.joiner));
        StayFixture f;
        f.Process(Join(c.own, 0x08, "alice", "Alice"));
        const std::string account = c.view == 0 ? "alice" : "bob";
        f.Process(Join(0x01, c.joiner, account, "Bob"));
        EXPECT_EQ(f.state.Seats[0].SeatMask, 0x0C);  // the own seat keeps the learned mask
        EXPECT_EQ(f.state.Seats[c.view].Account, account);
        if (c.view != 0) {
            EXPECT_EQ(f.state.Seats[c.view].SeatMask, c.joiner & 0x1F);
        }
        EXPECT_THAT(f.services.calls, Contains(Entry(At({"Portrait", "Name", "Cash", "Level", "SideName"}, c.view),
                                                     "ShowPlayer " + std::to_string(c.view) + " Bob 0")));
        EXPECT_EQ(f.state.Table.PlayersPresent, c.view == 0 ? 1 : 2);
    }

    StayFixture f;
    f.state.Link.LinkOpen = true;
    f.socket.state = testing::FakeGameSocket::kConnected;
    f.Process(Join(0xEC, 0x0C, "alice", "Alice"));
    f.session.KeepAliveTick();
    f.Ticks(8);
    ASSERT_FALSE(f.socket.sent.empty());
    EXPECT_EQ(f.socket.sent.back()[kTypeOffset], CmdKeepAlive);
    EXPECT_EQ(f.socket.sent.back()[kSeatMaskOffset], 0x0C);
}

// A join naming no account seats nobody (an empty account reads as an empty
// seat), but it is a join all the same: it is counted, teaches the own seat and
// lets the own 开始/继续 act again.
TEST(PlayerJoined, AJoinWithoutAnAccountSeatsNobodyButTeachesTheOwnSeat) {
    StayFixture f;
    f.state.Table.AnNiuDone[BarReady] = true;
    f.Process(Join(0x04, 0x04, "", "Nobody"));
    EXPECT_TRUE(f.Calls().empty());
    EXPECT_EQ(f.state.Seats[0].SeatMask, 0x04);
    EXPECT_EQ(f.state.Table.JoinCount, 1);
    EXPECT_FALSE(f.state.Table.AnNiuDone[BarReady]);
    EXPECT_EQ(f.state.Table.PlayersPresent, 0);
    for (int v = 0; v < kViewSeats; ++v) EXPECT_FALSE(f.state.Seats[v].NameShown) << v;

    f.Process(Join(0x00, 0x08, "bob", "Bob"));  // seat 3 from seat 2
    EXPECT_EQ(f.state.Seats[1].Account, "bob");
    EXPECT_EQ(f.state.Table.PlayersPresent, 1);
}

TEST(PlayerJoined, AJoinWhenTheFourOtherMarksShowPreparesTheNextHand) {
    StayFixture f;
    f.state.Seats[0].SeatMask = 1;
    for (int v = 1; v < 5; ++v) f.state.Seats[v].ReadyShown = true;
    f.Process(Join(1, 1, "alice", "Alice"));
    EXPECT_THAT(f.services.calls, Contains("Reset: NewGameReset"));
    EXPECT_TRUE(f.state.Table.TableStarted);
}

TEST(PlayerJoined, AMaskNamingNoSeatIsIgnored) {
    StayFixture f;
    f.Process(Join(4, 0x20, "x", "X"));
    EXPECT_TRUE(f.services.calls.empty());
    EXPECT_EQ(f.state.Table.JoinCount, 0);
}

// --- a player leaves ------------------------------------------------------------------------------------------------

TEST(PlayerLeft, EmptiesEverySeatOfTheAccountAndClosesItsSlots) {
    StayFixture f;
    f.SeatFive();
    f.state.Seats[3].Account = "bob";  // the same account in two seats
    f.state.Clocks.ReadyClock = true;
    f.Calls();
    f.Process(Wire(CmdPlayerLeft).Text(16, "bob"));
    EXPECT_EQ(
        OutcomeOf(f.Calls()),
        OutcomeOf({"ReadyMark 1, Portrait 1, Name 1, Cash 1, Level 1: ClearSeat 1",
                   "StatusLine 0: SetStatusLine 0 Bob退出了游戏 23:59:9", "SideName 1: ClearSideName 1",
                   "SeatVideo 1: ClearSeatVideo 1", "ReadyMark 3, Portrait 3, Name 3, Cash 3, Level 3: ClearSeat 3",
                   "StatusLine 0: SetStatusLine 0 Dave退出了游戏 23:59:9", "SideName 3: ClearSideName 3",
                   "SeatVideo 3: ClearSeatVideo 3", "SeatVideo *: CloseAccountSlots bob"}));
    EXPECT_EQ(f.state.Table.PlayersPresent, 3);
    EXPECT_FALSE(f.state.Table.TableStarted || f.state.Clocks.ReadyClock);
    EXPECT_EQ(f.state.Seats[1].Account, "");
    EXPECT_EQ(f.state.Players[1].Nickname, "");
    EXPECT_EQ(f.state.Players[1].Account, "bob");  // kept by the record clear
}

TEST(PlayerLeft, OwnAccountEndsUnknownOrEmptyOnlyStopsTheReadyCountdown) {
    StayFixture f;
    f.SeatFive();
    f.Calls();
    f.state.Clocks.ReadyClock = true;
    f.Process(Wire(CmdPlayerLeft).Text(16, "zed"));
    EXPECT_THAT(f.Calls(), ElementsAre("SeatVideo *: CloseAccountSlots zed"));
    EXPECT_FALSE(f.state.Clocks.ReadyClock);
    f.Process(Wire(CmdPlayerLeft));
    EXPECT_TRUE(f.Calls().empty());
    EXPECT_EQ(f.state.Table.PlayersPresent, 5);
    f.Process(Wire(CmdPlayerLeft).Text(16, "alice"));
    EXPECT_THAT(f.Calls(), ElementsAre("Process: EndProcess"));

    // Before the own seat is known an empty account is the own one.
    StayFixture g;
    g.Process(Wire(CmdPlayerLeft));
    EXPECT_THAT(g.Calls(), ElementsAre("Process: EndProcess"));
}

TEST(PlayerLeft, SixteenCharacterAccountAndSpectatorEnd) {
    StayFixture f;
    f.state.Seats[0].Account = "me";
    f.state.Seats[2].Account = "abcdefghijklmnop";
    f.state.Table.IsSpectator = true;
    f.Process(Wire(CmdPlayerLeft).Text(16, "abcdefghijklmnopq"));  // [32] is not part of it
    EXPECT_EQ(f.state.Seats[2].Account, "");
    const auto calls = f.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "Box: Notice 有用户退出，旁观结束！");
    EXPECT_EQ(calls.back(), "Process: EndProcess");
}

// --- ready marks, table closure, chat -------------------------------------------------------------------------------

TEST(PlayerReady, MarksNamedSeatsAndPreparesOnceTheFourOthersAreReady) {
    StayFixture f;
    f.SeatFive();
    f.state.Table.TableStarted = false;
    f.Calls();
    f.Process(Wire(CmdPlayerReady).At(15, 1).Text(16, "alice"));
    EXPECT_THAT(f.Calls(), ElementsAre("ReadyMark 0: ShowReadyMark 0"));  // the own mark never prepares by itself
    for (const char* who : {"bob", "carol", "dave"}) f.Process(Wire(CmdPlayerReady).At(15, 1).Text(16, who));
    EXPECT_FALSE(f.state.Table.TableStarted);
    f.Process(Wire(CmdPlayerReady).At(15, 0).Text(16, "eve"));  // marks nothing
    EXPECT_FALSE(f.state.Table.TableStarted);
    f.Process(Wire(CmdPlayerReady).At(15, 1).Text(16, "eve"));
    EXPECT_TRUE(f.state.Table.TableStarted);
    f.state.Table.TableStarted = false;
    f.Calls();
    f.Process(Wire(CmdPlayerReady).At(15, 0).Text(16, "nobody"));  // still prepares: four marks show
    EXPECT_THAT(f.Calls(), ElementsAre("Reset: NewGameReset"));
    EXPECT_TRUE(f.state.Table.TableStarted);
}

// The seats' names and ready marks as every path that shows or clears them leaves them: after the path the four
// other players say they are ready; a seat still named gets its mark, and the table is prepared only when all four
// marks show.
TEST(PlayerReady, MarksFollowEveryPathThatShowsOrClearsASeat) {
    struct Case {
        const char* name;
        std::function<void(StayFixture&)> path;
        std::vector<const char*> ready;  // who then says so
        int marks;                       // marks shown for them
        bool prepared;
    };
    const std::vector<Case> cases = {
        {"nothing", [](StayFixture&) {}, {"eve"}, 1, true},
        {"bob left", [](StayFixture& f) { f.Process(Wire(CmdPlayerLeft).Text(16, "bob")); }, {"bob", "eve"}, 1, false},
        {"the table left", [](StayFixture& f) { f.session.ResetTable(); }, {"bob", "carol", "dave", "eve"}, 0, false},
        {"the deal hid the marks",
         [](StayFixture& f) {
             Command deal = testing::Deal(testing::DealtHand());
             f.session.ProcessCommand(deal);
         },
         {"bob", "carol", "dave"},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayFixture f;
        f.SeatFive();
        for (const char* who : {"bob", "carol", "dave", "eve"}) f.Process(Wire(CmdPlayerReady).At(15, 1).Text(16, who));
        c.path(f);
        f.state.Table.TableStarted = false;
        f.Calls();
        for (const char* who : c.ready) f.Process(Wire(CmdPlayerReady).At(15, 1).Text(16, who));
        const std::vector<std::string> calls = f.Calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& call) { return CallOf(call).starts_with("ShowReadyMark"); }),
                  c.marks);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Reset: NewGameReset") > 0, c.prepared);
        EXPECT_EQ(f.state.Table.TableStarted, c.prepared);
    }
}

TEST(TableClosed, ShowsTheTextAndLeaves) {
    struct Case {
        bool hideAll;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {false,
         {"HeroWindow: ShowHero", "Wait: SleepSeconds 2.0", "OtherExit: ShowOtherExit 桌子关了",
          "SeatVideo *: CloseAllSeatVideo", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
          "Server: WriteNow 16", "Lobby: HoldOrders", "Wait: WaitSeconds 0.4", "Lobby: ReleaseOrders"}},
        {true,
         {"Wait: SleepSeconds 2.0", "OtherExit: ShowOtherExit 桌子关了", "SeatVideo *: CloseAllSeatVideo",
          "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation", "Server: WriteNow 16", "Lobby: HoldOrders",
          "Wait: WaitSeconds 0.4", "Lobby: ReleaseOrders"}},
    };
    for (const Case& c : cases) {
        StayFixture f;
        f.state.Hand.GameInProgress = true;
        f.state.Table.NoPopups = c.hideAll;
        f.Process(Wire(CmdTableClosed).Text(16, "桌子关了").At(25, 'x'));  // after the 0: ignored
        EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf(c.calls));
        EXPECT_FALSE(f.state.Hand.GameInProgress);
    }
}

TEST(ChatRelay, HandsTheLineToTheChat) {
    StayFixture f;
    f.Process(Wire(CmdChatLine).At(6, 2).Text(16, "大家好！"));
    EXPECT_THAT(f.Calls(), ElementsAre("ChatHistory, StatusLine *: ShowChatLine 大家好！ | 大家好！"));
}

// --- game aborts ----------------------------------------------------------------------------------------------------

TEST(GameAborted, APlayerLeftTheGame) {
    StayFixture f;
    f.SeatFive();  // own seat 2
    f.state.Hand.GameInProgress = f.state.Clocks.ReadyClock = true;
    f.Calls();
    f.Process(Wire(CmdGameAborted).At(15, 1).At(6, 0x1D));  // seat 1 (Eve, view 4) is gone
    EXPECT_EQ(
        OutcomeOf(f.Calls()),
        OutcomeOf({"SideName 4: ClearSideName 4", "ReadyMark 4, Portrait 4, Name 4, Cash 4, Level 4: ClearSeat 4",
                   "StatusLine 0: SetStatusLine 0 Eve退出了游戏！ 23:59:9", "HeroWindow: ShowHero",
                   "Wait: SleepSeconds 2.0", "OtherExit: ShowOtherExit 玩家Eve退出了游戏！游戏结束！",
                   "SeatVideo *: CloseAllSeatVideo", "KeepAlive: KeepAliveOff", "DealAnimation: StopDealAnimation",
                   "Server: WriteNow 16", "Lobby: HoldOrders", "Wait: WaitSeconds 0.4", "Lobby: ReleaseOrders"}));
    EXPECT_FALSE(f.state.Hand.GameInProgress || f.state.Clocks.ReadyClock || f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Table.PlayersPresent, 4);
}

TEST(GameAborted, IgnoredReasonsAndFullMasksDoNothing) {
    for (const auto& [reason, mask] : std::vector<std::pair<int, int>>{{0, 0x01}, {2, 0x01}, {1, 0x1F}, {1, 0xFF}}) {
        StayFixture f;
        f.state.Table.IsSpectator = true;
        f.state.Hand.GameInProgress = true;
        f.Process(Wire(CmdGameAborted).At(15, reason).At(6, mask).At(260, 7));
        EXPECT_TRUE(f.services.calls.empty()) << reason << " " << mask;
        EXPECT_TRUE(f.state.Hand.GameInProgress);
        EXPECT_EQ(f.state.Login.EchoTag[0], 7);
    }
}

TEST(GameAborted, TheLocalPlayerLeftEndsTheProcess) {
    StayFixture f;
    f.state.Seats[0].SeatMask = 1;
    f.state.Hand.GameInProgress = true;
    f.Process(Wire(CmdGameAborted).At(15, 1).At(6, 0x1E));
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"SideName 0: ClearSideName 0", "Server: CancelConnect",
                                               "Process: UnloadTable", "Box: Notice 16号指令", "Process: EndProcess"}));
    EXPECT_FALSE(f.state.Hand.GameInProgress);
}

TEST(GameAborted, TwoMissingTakesTheHigherSeat) {
    StayFixture f;
    f.SeatFive();
    f.Calls();
    f.Process(Wire(CmdGameAborted).At(15, 1).At(6, 0x16));  // seats 0 and 3 missing: 3 (Bob, view 1)
    EXPECT_THAT(f.services.calls, Contains("ReadyMark 1, Portrait 1, Name 1, Cash 1, Level 1: ClearSeat 1"));
    EXPECT_THAT(f.services.calls, Not(Contains("ReadyMark 3, Portrait 3, Name 3, Cash 3, Level 3: ClearSeat 3")));
}

TEST(GameAborted, OutOfCoinsNamesThePlayersAndEndsTheSession) {
    struct Case {
        std::uint8_t reason, stillThere;
        std::string status, notice;
        std::vector<int> emptied;
    };
    // Own seat 0 (alice); seats 1..4 hold bob, carol, dave, eve at views 1..4.
    const std::vector<Case> cases = {
        {3, 0x19, "玩家Bob，Carol金币不够，退出游戏！", "Bob，Carol的金币不够，退出游戏！游戏结束！", {1, 2}},
        {200, 0x1E, "玩家，alice金币不够，退出游戏！", "您的金币不够，退出游戏！游戏结束！", {}},
        {3, 0x1C, "玩家Bob，alice金币不够，退出游戏！", "Bob以及您的金币不够，退出游戏！游戏结束！", {1}},
        {3, 0x1F, "玩家金币不够，退出游戏！", "的金币不够，退出游戏！游戏结束！", {}},
    };
    for (const Case& c : cases) {
        StayFixture f;
        f.Process(Join(1, 1, "alice", "Alice"));
        f.Process(Join(1, 2, "bob", "Bob"));
        f.Process(Join(1, 4, "carol", "Carol"));
        f.Process(Join(1, 8, "dave", "Dave"));
        f.Process(Join(1, 16, "eve", "Eve"));
        f.state.Hand.GameInProgress = true;
        f.state.Table.GameCount = 3;
        f.Calls();
        f.Process(Wire(CmdGameAborted).At(15, c.reason).At(6, c.stillThere));
        const auto calls = f.Calls();
        ASSERT_FALSE(calls.empty()) << c.status;
        EXPECT_EQ(calls[0], "StatusLine 0: SetStatusLine 0 " + c.status) << c.status;
        for (int v : c.emptied)
            EXPECT_THAT(calls, Contains(Entry(At({"ReadyMark", "Portrait", "Name", "Cash", "Level"}, v),
                                              "ClearSeat " + std::to_string(v))));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "OtherExit: ShowOtherExit " + c.notice), 2) << c.notice;
        EXPECT_THAT(calls, Contains("ScoreWindow: ShowScore"));
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Wait: SleepSeconds 2.0"), 2);
        EXPECT_THAT(calls, Not(Contains("Server: WriteNow 16")));  // the link is closed by then
        EXPECT_THAT(calls, Not(Contains("Process: EndProcess")));
        EXPECT_EQ(f.state.Table.PlayersPresent, 0);
        EXPECT_EQ(f.state.Table.GameCount, 0);
        for (int v = 1; v < 5; ++v) EXPECT_EQ(f.state.Seats[v].Account, "");
    }
}

TEST(GameAborted, OutOfCoinsWhileMinimisedShowsNoSheet) {
    StayFixture f;
    f.state.Seats[0].SeatMask = 1;
    f.services.tableMinimized = true;
    f.Process(Wire(CmdGameAborted).At(15, 3).At(6, 0x1D));
    EXPECT_THAT(f.services.calls, Not(Contains("ScoreWindow: ShowScore")));
}

// --- voices ---------------------------------------------------------------------------------------------------------

TEST(Voices, EachSexGetsDifferentVoicesWithTheLowestFreeAsFallback) {
    std::array<PlayerInfo, kViewSeats> players{};
    for (auto& p : players) p.Sex = 1;
    std::vector<double> draws = {0.99, 0.99, 0.99, 0.99, 0.99};
    std::size_t next = 0;
    AssignVoices(players, [&] { return draws[next++]; });
    std::vector<std::string> codes;
    for (const auto& p : players) codes.push_back(p.VoiceCode);
    EXPECT_THAT(codes, ElementsAre("40", "10", "20", "30", "50"));

    // Two female, three male, and one seat of another sex that keeps the server's voice.
    players = {};
    const std::uint8_t sexes[] = {0, 1, 0, 1, 2};
    for (int i = 0; i < 5; ++i) players[i].Sex = sexes[i];
    players[4].VoiceSet = "ab";
    players[4].VoiceCode = "cd";
    draws = {0.5, 0.5, 0.5, 0.5};
    next = 0;
    AssignVoices(players, [&] { return draws[next++]; });
    EXPECT_EQ(players[0].VoiceCode, "30");
    EXPECT_EQ(players[2].VoiceCode, "10");
    EXPECT_EQ(players[1].VoiceCode, "30");
    EXPECT_EQ(players[3].VoiceCode, "10");
    EXPECT_EQ(players[0].VoiceKind, 2);
    EXPECT_EQ(players[4].VoiceSet, "ab");
    EXPECT_EQ(players[4].VoiceCode, "cd");
    EXPECT_EQ(players[4].VoiceKind, 3);
}

// --- keep-alive and reconnect ---------------------------------------------------------------------------------------

TEST(KeepAlive, QueuesTheKeepAliveAndHidesTheRefusedPlayNotice) {
    StayFixture f;
    f.state.Seats[0].SeatMask = 8;
    f.session.KeepAliveTick();
    EXPECT_THAT(f.Calls(), ElementsAre(testing::Queued(CmdKeepAlive), "RefusedPlay: HideRefusedPlay"));
    f.Ticks(1);
    ASSERT_EQ(f.socket.sent.size(), 1u);
    EXPECT_EQ(f.socket.sent[0][kTypeOffset], CmdKeepAlive);
    EXPECT_EQ(f.socket.sent[0][kSeatMaskOffset], 8);
}

struct ReconnectFixture : StayFixture {
    ReconnectFixture() {
        state.Seats[0].SeatMask = 4;
        state.Hand.GameInProgress = state.Login.LoggedIn = state.Link.LinkWatch = true;
        loop.LoginPacket()[kTypeOffset] = CmdLogin;
        loop.LoginPacket()[16] = 'a';
        state.Login.EchoTag = {0x12, 0x34};
        loop.Start();
    }
    // The link watch finds the socket closed, and the reconnect window loads.
    void LoseTheLink() {
        socket.state = GameSocket::kClosed;
        services.connected = false;
        Ticks(2);
        session.ReconnectWindowLoaded();
        session.ReconnectTimerTick();
    }
    // The link is lost with `kept` chat lines received on it and not yet
    // handled; the first attempt connects and writes the reconnect command.
    // Returns the time of the attempt.
    double FirstAttemptConnects(int kept) {
        std::vector<std::uint8_t> lines;
        for (int i = 0; i < kept; ++i) {
            const Command line = Wire(CmdChatLine).At(100, static_cast<std::uint8_t>(i)).c;
            lines.insert(lines.end(), line.begin(), line.end());
        }
        socket.Deliver(lines);  // all of it, as a closing socket hands over what it held
        LoseTheLink();
        const double attempt = clock.now;
        session.ReconnectCountTick();
        socket.BecomeConnected();
        services.connected = true;
        Ticks(8);
        return attempt;
    }
    // The reconnect series' timer ticks at `at` on the loop's clock.
    void CountTickAt(double at) {
        clock.now = at;
        session.ReconnectCountTick();
    }
};

TEST(Reconnect, ALostLinkInAGameStartsASeriesThatWritesTheReconnectCommand) {
    ReconnectFixture f;
    Command play = BuildPass(4);
    f.link.SendCommand(play);
    f.Calls();
    f.LoseTheLink();
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"KeepAlive: KeepAliveOn", "ReconnectWindow: LoadReconnectWindow",
                         "ReconnectTimers: ReconnectTimers 10", "ReconnectTimers: ReconnectTimers 01"}));
    EXPECT_FALSE(f.state.Login.LoggedIn);
    EXPECT_TRUE(f.state.Link.HoldSendQueue);

    f.session.ReconnectCountTick();  // the first attempt
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"StatusLine 0: ClearStatusLine 0", "StatusLine 1: ClearStatusLine 1",
                                               "StatusLine 0: SetStatusLine 0 正在重新连接服务器...",
                                               "Server: CloseSocket", "Server: ConnectDirect"}));
    EXPECT_EQ(f.state.Login.RetryCount, 1);
    EXPECT_TRUE(f.state.Link.LoginPending);
    EXPECT_EQ(f.loop.LoginPacket()[kTypeOffset], CmdReconnect);
    EXPECT_EQ(f.loop.LoginPacket()[kEchoTagOffset], 0x12);
    EXPECT_EQ(f.loop.LoginPacket()[kEchoTagOffset + 1], 0x34);

    // The main loop writes the reconnect command once connected; the queued play waits.
    f.socket.sent.clear();
    f.socket.state = GameSocket::kConnected;
    f.state.Link.SendPending = true;
    f.Ticks(8);
    ASSERT_EQ(f.socket.sent.size(), 1u);
    EXPECT_EQ(f.socket.sent[0][kTypeOffset], CmdReconnect);
    EXPECT_EQ(f.socket.sent[0][16], 'a');
    f.services.connected = true;
    f.session.ReconnectCountTick();  // connected: the series waits for the server's answer
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"Lobby: PostToHall 22", "Lobby: PostToHall 771"}));

    // The link is lost again before the answer: that attempt has failed, and
    // the series' next tick makes the next one.
    f.socket.state = GameSocket::kClosed;
    f.services.connected = false;
    f.Ticks(2);
    f.Calls();
    f.session.ReconnectCountTick();
    EXPECT_EQ(f.state.Login.RetryCount, 2);
    EXPECT_THAT(f.Calls(), Contains("Server: ConnectDirect"));
    f.socket.state = GameSocket::kConnected;
    f.services.connected = true;
    f.Ticks(8);
    f.session.ReconnectCountTick();
    EXPECT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect, CmdReconnect}));

    // The server takes it: the series is over, and the play goes out after the reconnect command.
    f.Ticks(4);
    EXPECT_EQ(f.socket.sent.size(), 2u);
    f.Calls();
    f.Process(Wire(CmdReconnectReply).At(15, 1));
    EXPECT_THAT(f.Calls(), Contains("ReconnectWindow: UnloadReconnectWindow"));
    f.Ticks(2);
    EXPECT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect, CmdReconnect, CmdMyPlay}));
}

// Whichever step of a tick meets the closed socket first, a command queued
// around the loss stays queued and goes out once, after the reconnect.
TEST(Reconnect, ACommandQueuedAroundTheLossGoesOutAfterTheReconnect) {
    enum class Queued { BeforeTheClose, BeforeTheWatch, AfterTheWatch };
    for (const Queued when : {Queued::BeforeTheClose, Queued::BeforeTheWatch, Queued::AfterTheWatch}) {
        SCOPED_TRACE(static_cast<int>(when));
        ReconnectFixture f;
        Command pass = BuildPass(4);
        if (when == Queued::BeforeTheClose) f.link.SendCommand(pass);
        f.socket.state = GameSocket::kClosed;
        f.services.connected = false;
        if (when == Queued::BeforeTheWatch) f.link.SendCommand(pass);
        f.Ticks(1);  // the send step runs; the watch's turn comes at the next tick
        EXPECT_FALSE(f.state.Link.HoldSendQueue);
        f.Ticks(1);
        ASSERT_TRUE(f.state.Link.HoldSendQueue);
        if (when == Queued::AfterTheWatch) f.link.SendCommand(pass);
        f.Ticks(2);
        EXPECT_EQ(f.link.SendWaiting(), kCommandSize);

        f.session.ReconnectWindowLoaded();
        f.session.ReconnectTimerTick();
        f.session.ReconnectCountTick();  // the first attempt
        f.socket.state = GameSocket::kConnected;
        f.services.connected = true;
        f.Ticks(8);
        f.session.ReconnectCountTick();
        f.Process(Wire(CmdReconnectReply).At(15, 1));
        f.Ticks(2);
        EXPECT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect, CmdMyPlay}));
        EXPECT_EQ(f.link.SendWaiting(), 0u);
    }
}

// An attempt whose reply has not arrived is over at the connect's time limit
// and the next one is made, whatever else the server sends meanwhile and
// whatever a lost connection brought; only the new connection's own reply
// answers it. A backlog left by the lost connection is handled first.
TEST(Reconnect, AnAttemptWithoutItsReplyFailsAtTheTimeLimit) {
    enum class Meanwhile { Nothing, AChatLine, AReplyOnTheLostConnection, ABacklogBeyondTheRing };
    for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::AChatLine, Meanwhile::AReplyOnTheLostConnection,
                                      Meanwhile::ABacklogBeyondTheRing}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        ReconnectFixture f;
        if (meanwhile == Meanwhile::AReplyOnTheLostConnection) f.socket.Deliver(Wire(CmdReconnectReply).At(15, 1).c);
        const double attempt = f.FirstAttemptConnects(meanwhile == Meanwhile::ABacklogBeyondTheRing ? 200 : 0);
        ASSERT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect}));
        if (meanwhile == Meanwhile::AChatLine) f.socket.Offer(Wire(CmdChatLine).c);
        f.CountTickAt(attempt);
        f.Ticks(400);  // whatever arrived is handled
        ASSERT_EQ(f.link.RecvWaiting(), 0u);
        f.Calls();

        f.CountTickAt(attempt + MainLoop::kConnectTimeLimit - 0.01);
        EXPECT_EQ(f.state.Login.RetryCount, 1);
        EXPECT_THAT(f.Calls(), Not(Contains("Server: ConnectDirect")));
        f.CountTickAt(attempt + MainLoop::kConnectTimeLimit + 0.01);
        EXPECT_EQ(f.state.Login.RetryCount, 2);
        EXPECT_THAT(f.Calls(), Contains("Server: ConnectDirect"));
    }
}

// The reply has arrived behind commands that the lost connection brought (a
// ring of them or more than it holds) or behind lines the server wrote before
// it on the new connection (600 in one write with the reply and an offer),
// and the ticks that handle them come far more slowly than the series' clock
// runs: the attempt is not given up. Once they are handled the reply is, and
// the series is over; the offer comes after it, each command handled once.
TEST(Reconnect, AReplyThatHasArrivedAnswersTheAttemptHoweverSlowlyTheCommandsBeforeItAreHandled) {
    const struct {
        int kept;    // lines the lost connection left
        int before;  // lines the server wrote before the reply
    } cases[] = {{126, 0}, {200, 0}, {0, 600}, {200, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kept << " kept, " << c.before << " before");
        ReconnectFixture f;
        const double attempt = f.FirstAttemptConnects(c.kept);
        std::vector<std::uint8_t> write;
        for (int i = 0; i < c.before; ++i) {
            const Command line = Wire(CmdChatLine).At(100, static_cast<std::uint8_t>(i)).At(101, 1).c;
            write.insert(write.end(), line.begin(), line.end());
        }
        for (const Command& cmd : {Wire(CmdReconnectReply).At(15, 1).c, Wire(CmdEmperor).At(8, 1).At(15, 1).c})
            write.insert(write.end(), cmd.begin(), cmd.end());
        f.socket.Offer(write);
        f.Calls();
        for (int i = 1; i <= 100; ++i) f.CountTickAt(attempt + 3 * i);
        EXPECT_EQ(f.state.Login.RetryCount, 1);
        EXPECT_THAT(f.Calls(), Not(Contains("Server: ConnectDirect")));

        f.processor.onCommand = [&f](Command& cmd) { f.session.ProcessCommand(cmd); };
        for (int i = 0; i < 2000 && !f.state.Login.LoggedIn; ++i) f.Ticks(1);
        EXPECT_TRUE(f.state.Login.LoggedIn);
        EXPECT_THAT(f.Calls(), Contains("ReconnectWindow: UnloadReconnectWindow"));
        ASSERT_FALSE(f.processor.commands.empty());
        EXPECT_EQ(f.processor.commands.back()[kTypeOffset], CmdReconnectReply);
        EXPECT_EQ(f.processor.commands.size(), static_cast<std::size_t>(c.kept + c.before) + 1);
        for (int i = 0; i < c.before; ++i)
            ASSERT_EQ(f.processor.commands[static_cast<std::size_t>(c.kept + i)][100], static_cast<std::uint8_t>(i));
        f.Ticks(4);
        ASSERT_EQ(f.processor.commands.size(), static_cast<std::size_t>(c.kept + c.before) + 2);
        EXPECT_EQ(f.processor.commands.back()[kTypeOffset], CmdEmperor);
        EXPECT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect}));
    }
}

// A server that keeps writing without the reply, faster than the table handles
// its commands, with the reply only beyond what the client reads ahead: what
// waits stays within the bound, and the attempt fails at the time limit.
TEST(Reconnect, AReplyBeyondTheLookAheadLeavesTheAttemptToTheTimeLimit) {
    ReconnectFixture f;
    const double attempt = f.FirstAttemptConnects(0);
    std::vector<std::uint8_t> write;
    const std::size_t lines = CommandLink::kLookAheadBytes / kCommandSize + 100;
    for (std::size_t i = 0; i < lines; ++i) {
        const Command line = Wire(CmdChatLine).c;
        write.insert(write.end(), line.begin(), line.end());
    }
    const Command reply = Wire(CmdReconnectReply).At(15, 1).c;
    write.insert(write.end(), reply.begin(), reply.end());
    f.socket.Offer(write);
    f.Calls();
    for (double t = attempt; t < attempt + MainLoop::kConnectTimeLimit; t += 3) {
        f.CountTickAt(t);
        f.Ticks(10);  // a few commands handled between the series' ticks
        EXPECT_LE(f.link.RecvWaiting() + f.link.RecvHeld(), CommandLink::kLookAheadBytes);
    }
    f.CountTickAt(attempt + MainLoop::kConnectTimeLimit - 0.01);
    EXPECT_EQ(f.state.Login.RetryCount, 1);
    f.CountTickAt(attempt + MainLoop::kConnectTimeLimit + 0.01);
    EXPECT_EQ(f.state.Login.RetryCount, 2);
    EXPECT_THAT(f.Calls(), Contains("Server: ConnectDirect"));
}

// The ticks that write the reconnect command on the new connection come
// late: the server cannot answer a command it does not have, so the attempt's
// time runs from the series' first look that finds the command written.
TEST(Reconnect, AnAttemptsTimeRunsOnceItsReconnectCommandIsWritten) {
    ReconnectFixture f;
    f.LoseTheLink();
    const double attempt = f.clock.now;
    f.session.ReconnectCountTick();
    f.socket.BecomeConnected();
    f.services.connected = true;
    for (int i = 1; i <= 100; ++i) f.CountTickAt(attempt + 3 * i);  // not one tick of the main loop meanwhile
    EXPECT_EQ(f.state.Login.RetryCount, 1);
    f.Ticks(8);
    ASSERT_EQ(f.SentTypes(), (std::vector<std::uint8_t>{CmdReconnect}));
    const double lastUnwritten = f.clock.now;
    f.CountTickAt(lastUnwritten + MainLoop::kConnectTimeLimit - 0.01);
    EXPECT_EQ(f.state.Login.RetryCount, 1);
    f.CountTickAt(lastUnwritten + MainLoop::kConnectTimeLimit + 0.01);
    EXPECT_EQ(f.state.Login.RetryCount, 2);
}

TEST(Reconnect, GivesUpAfterTwentyOneAttempts) {
    ReconnectFixture f;
    f.LoseTheLink();
    for (int i = 0; i < 21; ++i) f.session.ReconnectCountTick();
    EXPECT_EQ(f.state.Login.RetryCount, 21);
    f.Calls();
    f.session.ReconnectCountTick();
    const auto calls = f.Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "TableWindow: MinimizeTable");
    EXPECT_EQ(calls[1], "Lobby: RestoreHall");
    EXPECT_EQ(calls.back(), "OtherExit: ShowOtherExit 网络已断开,请退出大厅重新登陆游戏");
    EXPECT_THAT(calls, Contains("ReconnectWindow: UnloadReconnectWindow"));
    EXPECT_THAT(calls, Contains("Reset: ClearTable"));
    EXPECT_FALSE(f.state.Link.HoldSendQueue || f.state.Table.TableStarted);
}

TEST(Reconnect, EndsWithoutAnAttemptOnceTheGameIsOverAndNeverCountsAProxyAsTheServer) {
    ReconnectFixture f;
    f.LoseTheLink();
    f.Calls();
    // Connected to the proxy, the negotiation still under way.
    f.services.proxyType = 5;
    f.state.Link.LinkOpen = false;
    f.session.ReconnectCountTick();
    EXPECT_EQ(OutcomeOf(f.Calls()), OutcomeOf({"StatusLine 0: ClearStatusLine 0", "StatusLine 1: ClearStatusLine 1",
                                               "StatusLine 0: SetStatusLine 0 正在重新连接服务器...",
                                               "Server: CloseSocket", "Server: ConnectViaProxy"}));
    EXPECT_TRUE(f.state.Link.LinkOpen);
    f.state.Hand.GameInProgress = false;
    f.services.connected = false;
    f.session.ReconnectCountTick();
    EXPECT_EQ(OutcomeOf(f.Calls()),
              OutcomeOf({"ReconnectTimers: ReconnectTimers 00", "ReconnectWindow: UnloadReconnectWindow"}));
}

TEST(Reconnect, ALossOutsideAGameOrBeforeTheLoginStartsNoSeries) {
    for (const bool inGame : {false, true}) {
        ReconnectFixture f;
        f.state.Hand.GameInProgress = inGame;
        f.state.Login.LoggedIn = false;
        f.socket.state = GameSocket::kClosed;
        f.Ticks(2);
        EXPECT_THAT(f.services.calls, Not(Contains("ReconnectWindow: LoadReconnectWindow")));
    }
}

// --- the exit windows' choices --------------------------------------------------------------------------------------

TEST(ExitChoices, ConfirmLeavesAndReturnsToTheLobbyTheNoticeSendsNothing) {
    StayFixture f;
    f.SeatFive();
    f.state.Hand.GameInProgress = true;
    f.Calls();
    f.session.ExitConfirmed();
    auto calls = f.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SpeechBubble *: CloseSpeechBubbles");
    EXPECT_THAT(calls, Contains("Server: WriteNow 16"));
    EXPECT_EQ(calls[calls.size() - 3], "TableWindow: MinimizeTable");
    EXPECT_EQ(calls[calls.size() - 2], "Lobby: RestoreHall");
    EXPECT_FALSE(f.state.Hand.GameInProgress || f.state.Table.TableStarted);
    EXPECT_EQ(f.state.Seats[0].SeatMask, 0);

    f.SeatFive();
    f.Calls();
    f.services.hallExists = false;
    f.session.OtherExitChosen();
    calls = f.Calls();
    EXPECT_THAT(calls, Not(Contains("Server: WriteNow 16")));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Process: EndProcess");
    EXPECT_TRUE(f.state.Table.BackToHall);
}

}  // namespace
}  // namespace qintar
