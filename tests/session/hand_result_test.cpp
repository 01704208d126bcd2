// The end of a hand through ProcessCommand: the five records gathered, the
// sheet drawn line by line, the game booked, the animation and its wait, the
// stored sheet and the ready countdown that sends CmdReady by itself.
#include "session/hand_result.h"

#include "support/event_screen.h"
#include "support/link_fakes.h"
#include "support/result_fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace qintar {
namespace {

using ::testing::Contains;
using testing::HandOverFields;
using testing::LinkFixture;
using testing::MakeHandOver;
using testing::RecordingResults;
using Lines = std::vector<std::string>;

// The fixture's own seat is seat 2 (mask 4): view seat v sits at seat (v + 2) mod 5.
std::uint8_t MaskOfView(int v) { return static_cast<std::uint8_t>(1u << ((v + 2) % 5)); }

const std::string B1 = " ", B3 = "   ", B4 = "    ", B5 = "     ", B6 = "      ", B8 = "        ";
const std::string kRule = "-----------";

struct ResultFixture : LinkFixture {
    RecordingResults results;
    HandResult hand{state, loop, session.GetPorts(), results, results};

    ResultFixture() {
        session.SetHandResult(&hand);
        results.DrawFrom(state);
        state.Hand.GameInProgress = true;
        state.Table.TableStarted = true;
        state.Table.AnNiuDone[BarReady] = true;
    }
    void Deliver(const HandOverFields& f) {
        Command c = MakeHandOver(f);
        session.ProcessCommand(c);
    }
    void DeliverAll(const std::vector<HandOverFields>& records) {
        for (const auto& r : records) Deliver(r);
    }
};

// A hand without a lone emperor, revolt or kick: the emperor (view 1) and his open
// guard (view 2) lose; the rebels win, view 0 second.
std::vector<HandOverFields> PlainHand(std::int32_t stake = 100) {
    HandOverFields base;
    base.stake = stake;
    base.emperorMask = MaskOfView(1);
    base.guardMask = MaskOfView(2);
    base.guardKind = 2;
    std::vector<HandOverFields> out;
    auto add = [&](int v, std::uint8_t winLoss, std::uint64_t score, std::uint64_t final, std::uint8_t place,
                   std::uint8_t outcome) {
        HandOverFields f = base;
        f.seatMask = MaskOfView(v);
        f.winLoss = winLoss;
        f.score = score;
        f.final = final;
        f.place = place;
        f.outcome = outcome;
        out.push_back(f);
    };
    add(1, 2, 300, 500, 4, 2);
    add(0, 1, 120, 250, 2, 1);
    add(2, 2, 0, 0, 3, 2);
    add(3, 1, 90, 125, 1, 1);
    add(4, 1, 60, 125, 0, 1);
    return out;
}

TEST(HandResult, AWholeHandDrawsEveryCellFromTheFiveRecords) {
    ResultFixture f;
    f.state.Players[0].Coins = 1000;
    f.state.Players[1].Coins = 200;  // loses 500: stops at 0
    auto records = PlainHand();
    records[4].stake = 7;  // the stake of the fifth record counts
    for (int i = 0; i < 4; ++i) f.Deliver(records[i]);
    EXPECT_TRUE(f.results.calls.empty()) << "four records draw nothing";
    EXPECT_EQ(f.hand.RecordsGathered(), 4);
    f.Deliver(records[4]);

    const Lines head = {"房间条数：7金币", "", ""};
    auto with = [&](Lines body) {
        Lines all = head;
        all.insert(all.end(), body.begin(), body.end());
        return all;
    };
    // The worked example: a rebel who won and finished second.
    EXPECT_EQ(f.results.sheet[0], with({B1, B1, B4, "第2名", B8, "胜利", B4, B4, B3, B6, B8, B8, B8, "总分：120金币",
                                        kRule, "", "", "", "总分：250金币"}));
    EXPECT_EQ(f.results.sheet[1], with({"皇帝", B1, B4, "第4名", B8, "失败", B4, B4, B5, B5, B8, B8, B8,
                                        "总分：- 300金币", kRule, "", "", "", "总分：- 500金币"}));
    EXPECT_EQ(f.results.sheet[2], with({"侍卫", B1, "明保    × 2", "第3名", B8, "失败", B4, B4, B5, B5, B8, B8, B8,
                                        "总分： 0金币", kRule, "", "", "", "总分： 0金币"}));
    EXPECT_EQ(f.results.sheet[4], with({B1, B1, B4, B8, B8, "胜利", B4, B4, B3, B6, B8, B8, B8, "总分：60金币", kRule,
                                        "", "", "", "总分：125金币"}));
    EXPECT_EQ(f.results.sheet[5], Lines{"最终分：250金币"});
    EXPECT_EQ(f.results.sheet[6], Lines{"总分：- 500金币"});
    EXPECT_EQ(f.results.sheet[7], Lines{"总分： 0金币"});
    EXPECT_EQ(f.results.names, (std::array<NameColour, 5>{NameColour::Green, NameColour::Red, NameColour::Red,
                                                          NameColour::Green, NameColour::Green}));
    EXPECT_EQ(f.results.grades[0], Lines{"250"});
    EXPECT_EQ(f.results.grades[1], Lines{"-500"});
    EXPECT_EQ(f.results.grades[2], Lines{"0"});
    EXPECT_EQ(f.results.totals[1], "-500");
    EXPECT_EQ(f.state.Players[0].Coins, 1250);
    EXPECT_EQ(f.state.Players[1].Coins, 0);
    EXPECT_EQ(f.state.Players[2].Losses, 1);
    EXPECT_EQ(f.state.Players[0].Wins, 1);
    EXPECT_EQ(f.results.cash[0], "1250金币");
    EXPECT_TRUE(f.state.Table.GameWinners[0][1]);
    EXPECT_FALSE(f.state.Table.GameWinners[1][1]);
}

TEST(HandResult, RoleAndEventLinesFollowTheRecord) {
    struct Case {
        const char* name;
        std::uint8_t lone, guardKind, outcome;
        bool revolt, kick;
        int emperor, guard, view;
        Lines roleLines;  // the lines between the header and the place line
        std::string revoltLine, kickLine;
    };
    const std::vector<Case> cases = {
        {"lone emperor's column", MaskOfView(1), 2, 1, false, false, 1, 2, 1, {"独保    ", B1, B4}, B5, B5},
        {"other column in a lone hand", MaskOfView(1), 2, 1, false, false, 1, 2, 3, {B4, B1, B4}, B3, B6},
        {"emperor and guard one seat", 0, 1, 1, false, false, 1, 1, 1, {"皇帝", "侍卫", B1, "暗保"}, B5, B5},
        {"emperor ran away", 0, 2, 4, false, false, 1, 2, 1, {"逃跑", B1, B4}, B5, B5},
        {"rebel after a run-away", 0, 2, 4, false, false, 1, 2, 3, {B1, B4}, B3, B6},
        {"rebel, revolt and kick", 0, 2, 1, true, true, 1, 2, 3, {B1, B1, B4}, "反    × 2", B5},
        {"guard, revolt and kick", 0, 2, 1, true, true, 1, 2, 2, {"侍卫", B1, "明保    × 2"}, B5, "踢    × 2"},
        {"rebel kicks without a revolt", 0, 2, 1, false, true, 1, 2, 3, {B1, B1, B4}, B3, "踢    × 2"},
    };
    for (const Case& c : cases) {
        ResultFixture f;
        for (int v = 0; v < 5; ++v) {
            HandOverFields r;
            r.seatMask = MaskOfView(v);
            r.loneMask = c.lone;
            r.guardKind = c.guardKind;
            r.outcome = c.outcome;
            r.revolt = c.revolt;
            r.kick = c.kick;
            r.emperorMask = MaskOfView(c.emperor);
            r.guardMask = MaskOfView(c.guard);
            r.place = 0;
            f.Deliver(r);
        }
        const Lines& col = f.results.sheet[c.view];
        ASSERT_GE(col.size(), 3u) << c.name;
        const auto place = std::find(col.begin() + 3, col.end(), B8);
        EXPECT_EQ(Lines(col.begin() + 3, place), c.roleLines) << c.name;
        // The revolt and kick lines stand after the outcome line and two four-blank lines.
        ASSERT_GE(col.end() - place, 2) << c.name;
        auto fours = std::find(place + 2, col.end(), B4);
        ASSERT_LT(fours + 3, col.end()) << c.name;
        EXPECT_EQ(*(fours + 2), c.revoltLine) << c.name;
        EXPECT_EQ(*(fours + 3), c.kickLine) << c.name;
    }
}

// What the player sees and hears while the hand waits, and after: the emperor's
// outcome chooses the animation and its sound; a draw or a lone emperor shows,
// plays and waits for nothing. The hand closes only after the wait.
TEST(HandResult, TheEmperorsOutcomeChoosesAnimationSoundAndWait) {
    struct Case {
        const char* name;
        std::uint8_t outcome, lone;
        const char* animation;  // seen during the 3 s wait; none: no wait
        const char* clip;
    };
    const std::vector<Case> cases = {
        {"won", 1, 0, "421 1", "../common/qintar/win.wav"},
        {"lost", 2, 0, "422 1", "../common/qintar/lose.wav"},
        {"draw", 3, 0, nullptr, nullptr},
        {"lone emperor", 1, MaskOfView(3), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultFixture f;
        f.services.soundOn = true;
        auto records = PlainHand();
        for (auto& r : records) {
            r.outcome = c.outcome;
            r.loneMask = c.lone;
        }
        testing::EventScreen during;
        bool closedDuring = true;
        f.services.onWait = [&](float) {
            during = testing::ScreenOf(f.services.calls);
            closedDuring = f.state.Table.GameCount != 0 || f.state.Clocks.ReadyClock || !f.results.saved.empty();
        };
        f.DeliverAll(records);
        const testing::EventScreen after = testing::ScreenOf(f.services.calls);
        EXPECT_FALSE(after.animationShown);
        if (c.animation == nullptr) {
            EXPECT_EQ(after.waits, 0);
            EXPECT_EQ(after.animation, "");
            EXPECT_EQ(after.clip, "");
            continue;
        }
        EXPECT_EQ(after.waits, 1);
        EXPECT_FLOAT_EQ(after.waited, 3);
        EXPECT_FALSE(closedDuring) << "the hand is counted, stored and the countdown started after the wait";
        EXPECT_TRUE(during.animationShown);
        EXPECT_EQ(during.animation, c.animation);
        EXPECT_EQ(during.clip, c.clip);
        EXPECT_EQ(during.volume, "3000");
    }
}

TEST(HandResult, ClosingCountsStoresAndStartsTheReadyCountdown) {
    ResultFixture f;
    f.state.Table.GameCount = 6;
    f.DeliverAll(PlainHand());
    EXPECT_EQ(f.state.Table.GameCount, 7);
    EXPECT_EQ(f.results.games, Lines{"          7"});
    ASSERT_FALSE(f.results.calls.empty());
    EXPECT_EQ(f.results.calls.back(), "HistoryFile: SaveGameSheet 7");
    EXPECT_EQ(f.results.saved[7], f.results.sheet);
    EXPECT_TRUE(f.Called("StatusLine 0: SetStatusLine 0 请点击【继续】按钮继续游戏！"));
    EXPECT_TRUE(f.Called("StatusLine 1: SetStatusLine 1 游戏将在15秒内开始"));
    EXPECT_TRUE(f.Called("Clock: ShowCountdown 15 green"));
    EXPECT_TRUE(f.state.Clocks.ReadyClock);
    EXPECT_EQ(f.state.Hand.Countdown, 15);
    EXPECT_FALSE(f.state.Table.AnNiuDone[BarReady] || f.state.Hand.GameInProgress || f.state.Table.TableStarted);
    EXPECT_NE(std::find(f.results.calls.begin(), f.results.calls.end(), "ScoreWindow: PopUpScore"),
              f.results.calls.end());

    ResultFixture quiet;
    quiet.state.Table.NoPopups = true;
    quiet.state.Table.IsSpectator = true;
    quiet.DeliverAll(PlainHand());
    EXPECT_EQ(std::find(quiet.results.calls.begin(), quiet.results.calls.end(), "ScoreWindow: PopUpScore"),
              quiet.results.calls.end());
    EXPECT_FALSE(quiet.state.Clocks.ReadyClock);
    EXPECT_TRUE(quiet.Called("StatusLine 1: SetStatusLine 1 游戏将在15秒内开始"));
    ASSERT_FALSE(quiet.results.calls.empty());
    EXPECT_EQ(quiet.results.calls.back(), "HistoryFile: SaveGameSheet 1");
}

TEST(HandResult, TwoHandsKeepRunningTotalsAndTheirOwnGames) {
    ResultFixture f;
    f.DeliverAll(PlainHand());
    f.session.ResetResults();  // the next deal
    auto second = PlainHand(200);
    second[0].winLoss = 1;  // the emperor wins 500 this time
    f.DeliverAll(second);
    EXPECT_EQ(f.results.games, (Lines{"          1", "          2"}));
    EXPECT_EQ(f.results.grades[1], (Lines{"-500", "500"}));
    EXPECT_EQ(f.results.totals[1], "0");
    EXPECT_EQ(f.results.totals[0], "500");
    EXPECT_EQ(f.results.saved.size(), 2u);
    EXPECT_EQ(f.results.saved[2][0][0], "房间条数：200金币");
}

TEST(HandResult, RecordsOfOneHandNeverMixWithTheNext) {
    ResultFixture f;
    auto records = PlainHand();
    f.Deliver(records[0]);
    f.Deliver(records[0]);  // the same seat again: counted, drawn nowhere
    EXPECT_EQ(f.hand.RecordsGathered(), 2);
    f.session.ResetResults();  // a deal before the set was complete
    EXPECT_EQ(f.hand.RecordsGathered(), 0);
    for (int i = 0; i < 4; ++i) f.Deliver(records[i]);
    EXPECT_TRUE(f.results.calls.empty());
    f.Deliver(records[4]);
    EXPECT_EQ(f.state.Table.GameCount, 1);
}

// Five records close the hand whatever they name: a mask of 0 (or of high bits
// only) is seat 0; a record naming a seat already in, or several seats, is
// counted but drawn nowhere.
TEST(HandResult, TheFifthRecordClosesTheHandWhateverTheRecordsName) {
    ResultFixture normal;
    normal.DeliverAll(PlainHand());
    struct Case {
        const char* name;
        std::uint8_t mask;  // of the fourth record, which is seat 0's (view 3)
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"mask 0", 0x00, true},
        {"high bits only", 0xE0, true},
        {"a seat already in", MaskOfView(0), false},
        {"two seats", 0x03, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResultFixture f;
        auto records = PlainHand();
        records[3].seatMask = c.mask;
        f.DeliverAll(records);
        EXPECT_EQ(f.hand.RecordsGathered(), 0);
        ASSERT_EQ(f.state.Table.GameCount, 1);
        ASSERT_FALSE(f.results.calls.empty());
        EXPECT_EQ(f.results.calls.back(), "HistoryFile: SaveGameSheet 1");
        EXPECT_TRUE(f.state.Clocks.ReadyClock);
        EXPECT_FALSE(f.state.Hand.GameInProgress);
        for (int list = 0; list < kSheetLists; ++list) {
            if (!c.drawn && (list == 3 || list == 8)) continue;
            EXPECT_EQ(f.results.sheet[list], normal.results.sheet[list]) << list;
        }
        if (!c.drawn) {
            EXPECT_EQ(f.results.sheet[3], (Lines{"房间条数：100金币", "", ""}));
            EXPECT_TRUE(f.results.sheet[8].empty());
        }
    }
}

// The hand ends during the result's wait: the table left, or the lobby's order
// to connect again (a fresh login, with a game still on until the new
// connection's table says otherwise). Its sheet shows, but the hand is neither
// counted nor stored, and no ready countdown starts for it.
TEST(HandResult, AHandEndedDuringTheWaitIsNeitherCountedNorStored) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "the table left" : "a fresh login");
        ResultFixture f;
        f.services.onWait = [&](float) {
            if (left) {
                f.session.ResetTable();
            } else {
                f.session.FreshLogin();
            }
            f.services.calls.push_back("(wait ends)");
        };
        auto records = PlainHand();
        for (auto& r : records) r.outcome = 1;
        f.DeliverAll(records);
        EXPECT_EQ(f.state.Table.GameCount, 0);
        EXPECT_FALSE(f.state.Clocks.ReadyClock);
        EXPECT_TRUE(f.results.saved.empty());
        EXPECT_TRUE(f.results.games.empty());
        const auto& calls = f.services.calls;
        const auto end = std::find(calls.begin(), calls.end(), "(wait ends)");
        ASSERT_NE(end, calls.end());
        EXPECT_EQ(std::vector<std::string>(end + 1, calls.end()),
                  std::vector<std::string>{"EventAnimation: SetPlayerVisible 0"});
        EXPECT_EQ(f.state.Hand.GameInProgress, !left);
        if (left) {
            EXPECT_THAT(f.results.calls, Contains("HistoryFile: DeleteHistory"));
            EXPECT_THAT(f.results.calls,
                        Contains("ScoreWindow, HeroWindow, Sheet, HeroLists, ResultHead *: ClearResults"));
        }
    }
}

TEST(HandResult, EdgeValuesOfTheRecords) {
    ResultFixture f;
    f.state.Table.GameCount = 199;
    f.state.Players[3].Coins = 40;
    auto records = PlainHand();
    records[3].final = 0x0203;  // level byte 3
    records[3].coinUnit = 2;
    records[3].left = {CardCode::Make(9, 1, 5), CardCode::Make(14, 8, 7)};
    records[1].left = {CardCode::Make(9, 1, 6)};  // the own seat keeps its cards
    for (int j = 0; j < kMaxCards; ++j) f.state.Seats[3].Cards[j].ImageIndex = static_cast<std::int16_t>(j);  // dealt
    f.DeliverAll(records);
    EXPECT_EQ(f.results.levels[3], "第三级");
    EXPECT_EQ(f.results.levels[2], "");
    EXPECT_EQ(f.results.cash[3], "555金条");
    EXPECT_EQ(f.state.Seats[3].CardCount, 2);
    EXPECT_EQ(f.state.Seats[0].CardCount, 0);
    // The seat shows its cards in hand order, on the pictures of its row.
    EXPECT_THAT(f.results.calls, Contains("ResultCards 3: LayoutResultCards 3 2 AS/0 9D/1"));
    EXPECT_TRUE(f.state.Table.GameWinners[3][200]);

    f.session.ResetResults();
    f.state.Table.GameCount = 200;
    f.DeliverAll(PlainHand());
    EXPECT_EQ(f.state.Table.GameCount, 201);  // game 201 keeps no winners, and nothing breaks
}

TEST(HandResult, TheReadyCountdownSendsCmdReadyFifteenSecondsLater) {
    ResultFixture f;
    f.state.Login.LoggedIn = true;
    f.state.Seats[0].CardCount = 3;
    f.loop.Start();
    f.DeliverAll(PlainHand());
    const std::size_t before = f.socket.sent.size();
    for (int second = 0; second < 15; ++second) {
        f.clock.now += 1.0;
        f.Ticks(1);
    }
    EXPECT_EQ(f.state.Hand.Countdown, 0);
    EXPECT_TRUE(f.state.Clocks.ReadyClock);
    f.clock.now += 1.0;
    f.Ticks(2);
    EXPECT_FALSE(f.state.Clocks.ReadyClock);
    EXPECT_TRUE(f.state.Table.TableStarted);
    ASSERT_GT(f.socket.sent.size(), before);
    const auto& ready = f.socket.sent.back();
    EXPECT_EQ(ready[kTypeOffset], CmdReady);
    EXPECT_EQ(ready[15], 1);
    EXPECT_EQ(ready[kSeatMaskOffset], 0x04);
}

TEST(HandResult, AnyBytesFromTheServerDrawWithinBounds) {
    ResultFixture f;
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    int sheets = 0;
    for (int i = 0; i < 3000; ++i) {
        Command c{};
        for (std::size_t k = 4; k < kCommandSize; ++k) c[k] = next();
        c[kTypeOffset] = CmdHandOver;
        if (i % 3 == 0) c[16] = next() % 40;  // often a card count that fits
        const int before = f.state.Table.GameCount;
        f.session.ProcessCommand(c);
        if (f.state.Table.GameCount != before) {
            ++sheets;
            for (int v = 0; v < kViewSeats; ++v) {
                EXPECT_GE(f.results.sheet[v].size(), 3u);
                EXPECT_LE(f.results.sheet[v + kViewSeats].size(), 1u);  // none for a seat no record placed
                EXPECT_LE(f.state.Seats[v].CardCount, kMaxCards);
                EXPECT_GE(f.state.Players[v].Coins, 0);
            }
        }
    }
    EXPECT_GT(sheets, 10);
}

TEST(LevelNames, RunFromTheFirstToTheFortiethLevel) {
    EXPECT_EQ(LevelNames()[0], "第一级");
    EXPECT_EQ(LevelNames()[9], "第十级");
    EXPECT_EQ(LevelNames()[10], "第十一级");
    EXPECT_EQ(LevelNames()[19], "第二十级");
    EXPECT_EQ(LevelNames()[34], "第三十五级");
    EXPECT_EQ(LevelNames()[39], "第四十级");
}

}  // namespace
}  // namespace qintar
