/*
 * Turns the five seat records of a finished hand into the result sheet and books the hand into the
 * session state. CloseHand walks the records in order and skips any that are not placed. For each
 * remaining record it finds view seats relative to the own seat, appends lines to that seat's
 * column and its summary list, and updates the remaining cards, running totals, game winners,
 * wins, losses and coins. AmountText and LevelNames give the text for amounts and level titles.
 */
#include "session/result_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qintar {

namespace {

const char* const kBlank1 = " ";
const char* const kBlank3 = "   ";
const char* const kBlank4 = "    ";
const char* const kBlank5 = "     ";
const char* const kBlank6 = "      ";
const char* const kBlank8 = "        ";
const char* const kRule = "-----------";

// The mask is taken with kSeatMaskBits and the seat is made relative to the own seat, so the own
// seat comes out as view 0.
int ViewOf(std::uint8_t mask, int ownSeat) { return ViewSeat(SeatIndexOfMask(mask & kSeatMaskBits), ownSeat); }

std::string Coins(double amount) { return AmountText(amount) + "金币"; }

// "总分：- 250金币" for a loss, "总分： 0金币" when nothing was lost.
std::string LossLine(const char* title, double amount) {
    // Only a nonzero amount gets the minus sign, so a loss of 0 never reads "- 0".
    if (amount != 0) return std::string(title) + "- " + Coins(amount);
    return std::string(title) + " " + Coins(amount);
}

}  // namespace

const std::array<std::string, 40>& LevelNames() {
    // Built once, on the first call, and shared after that.
    static const std::array<std::string, 40> names = [] {
        static const char* const digits[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
        std::array<std::string, 40> out;
        for (int n = 1; n <= 40; ++n) {
            std::string number;
            if (n < 10) {
                number = digits[n];
            } else {
                // Tens: 15 gives "十五", 20 gives "二十" because digits[0] is empty, 37 gives "三十七",
                // and 10 gives just "十".
                if (n >= 20) number = digits[n / 10];
                number += "十";
                number += digits[n % 10];
            }
            out[n - 1] = "第" + number + "级";
        }
        return out;
    }();
    return names;
}

std::string AmountText(double amount) {
    // -0.0 compares equal to 0, so negative zero also prints as "0" and never as "-0".
    if (amount == 0 || std::isnan(amount)) return "0";
    char buffer[64];
    // %.0f rounds to a whole number, for example 249.6 becomes "250".
    std::snprintf(buffer, sizeof buffer, "%.0f", amount);
    return buffer;
}

ResultSheet CloseHand(SessionState& state, const std::array<SeatResult, kHandRecords>& records,
                      const PlacedRecords& placed) {
    ResultSheet sheet;
    const int ownSeat = SeatIndexOfMask(state.Seats[0].SeatMask & kSeatMaskBits);
    // Game numbers seen here start one above GameCount, and winners are written only for games
    // that WinnersKept accepts.
    const int game = state.Table.GameCount + 1;
    const bool keepWinners = WinnersKept(game);

    // Header: every name red, the stake of the fifth record, two empty lines.
    sheet.Names.fill(SheetNameColour(false));
    // The stake is read from the fifth record even when that record is not placed.
    sheet.Stake = records[kHandRecords - 1].Stake;
    for (int v = 0; v < kViewSeats; ++v) {
        sheet.Lists[v].push_back("房间条数：" + std::to_string(sheet.Stake) + "金币");
        sheet.Lists[v].push_back("");
        sheet.Lists[v].push_back("");
    }

    for (int i = 0; i < kHandRecords; ++i) {
        // A skipped record adds no lines, so that seat's column keeps only the three header lines.
        if (!placed[i]) continue;
        const SeatResult& r = records[i];
        const int v = ViewOf(r.SeatMask, ownSeat);
        // E, G and L are worked out for every record, but L is used only when LoneEmperorMask is
        // nonzero.
        const int E = ViewOf(r.EmperorMask, ownSeat);
        const int G = ViewOf(r.GuardMask, ownSeat);
        const bool lone = r.LoneEmperorMask != 0;
        const int L = ViewOf(r.LoneEmperorMask, ownSeat);
        std::vector<std::string>& col = sheet.Lists[v];

        // a. The cards the other seats still hold.
        if (v > 0 && r.LeftCards) {
            SeatState& seat = state.Seats[v];
            const CardList& left = *r.LeftCards;
            seat.CardCount = left.Count;
            for (int k = 0; k < left.Count && k < kMaxCards; ++k) seat.Cards[k].Code = left.Codes[k];
            if (left.Count >= 1) sheet.ResultCards.emplace_back(v, left.Count);
        }

        // b. Roles and events.
        if (lone) {
            if (v == L) {
                col.push_back("独保    ");
                sheet.LoneEmperor = true;
            } else {
                col.push_back(kBlank4);
            }
        } else if (r.Outcome == 4) {
            if (v == E) col.push_back("逃跑");
        } else {
            if (v == E) col.push_back("皇帝");
            if (v == G) col.push_back("侍卫");
            if (v != E && v != G) col.push_back(kBlank1);
        }
        col.push_back(kBlank1);
        if (v == G) {
            if (!lone && r.GuardKind == 2) col.push_back("明保    × 2");
            if (!lone && r.GuardKind == 1) col.push_back("暗保");
        } else {
            col.push_back(kBlank4);
        }
        col.push_back(r.Place >= 1 && r.Place <= 4 ? "第" + std::to_string(r.Place) + "名" : kBlank8);
        col.push_back(kBlank8);
        if (r.Outcome == 1) col.push_back("胜利");
        if (r.Outcome == 2) col.push_back("失败");
        if (r.Outcome == 3) col.push_back("平局");
        // The sound comes from a record whose seat is its own emperor, and a later record of that
        // kind overrides an earlier one.
        if (v == E && r.Outcome == 1) sheet.Sound = HandSound::Win;
        if (v == E && r.Outcome == 2) sheet.Sound = HandSound::Lose;
        col.push_back(kBlank4);
        col.push_back(kBlank4);
        const bool emperorSide = v == E || v == G;
        if (!emperorSide) {
            col.push_back(r.Revolt ? "反    × 2" : kBlank3);
        } else {
            col.push_back(kBlank5);
        }
        // Without a revolt, the seats outside the emperor's side are the kicking side. With a
        // revolt, the emperor's side is.
        const bool kickingSide = r.Revolt ? emperorSide : !emperorSide;
        if (kickingSide) {
            col.push_back(r.Kick ? "踢    × 2" : kBlank6);
        } else {
            col.push_back(kBlank5);
        }
        for (int i = 0; i < 3; ++i) col.push_back(kBlank8);

        // c. The score of the hand.
        const double x = r.ScoreAmount;
        // A win turns the name green and marks the seat a winner. Any other value clears the
        // winner mark, and only WinLoss 2 adds a score line with a rule.
        if (r.WinLoss == 1) {
            col.push_back("总分：" + Coins(x));
            sheet.Names[v] = SheetNameColour(true);
            if (keepWinners) state.Table.GameWinners[v][game] = true;
            col.push_back(kRule);
        } else {
            if (keepWinners) state.Table.GameWinners[v][game] = false;
            if (r.WinLoss == 2) {
                if (x != 0) sheet.Names[v] = SheetNameColour(false);
                col.push_back(LossLine("总分：", x));
                col.push_back(kRule);
            }
        }

        // d. The final amount, the history table and the running total.
        const double y = r.FinalAmount;
        for (int i = 0; i < 3; ++i) col.push_back("");
        std::vector<std::string>& summary = sheet.Lists[v + kViewSeats];
        if (r.WinLoss == 1) {
            col.push_back("总分：" + Coins(y));
            summary.push_back("最终分：" + Coins(y));
            sheet.Grades[v] = AmountText(y);
            // Totals carry across hands, and any result other than a win subtracts. For example, a
            // total of 100 and a loss of 250 gives -150, with grade "-250".
            state.Table.SeatTotals[v] += y;
        } else {
            col.push_back(LossLine("总分：", y));
            summary.push_back(LossLine("总分：", y));
            sheet.Grades[v] = y != 0 ? "-" + AmountText(y) : "0";
            state.Table.SeatTotals[v] -= y;
        }
        sheet.Totals[v] = AmountText(state.Table.SeatTotals[v]);

        // e. The player's record; coins never go below 0.
        PlayerInfo& player = state.Players[v];
        if (r.WinLoss == 1) {
            ++player.Wins;
            // Coins are clamped at 0: 100 coins minus a loss of 250 leaves 0. Other WinLoss values
            // change neither the coins nor the counts.
            player.Coins = std::max(0.0, player.Coins + y);
        } else if (r.WinLoss == 2) {
            ++player.Losses;
            player.Coins = std::max(0.0, player.Coins - y);
        }

        // f, g. Level and balance labels.
        if (r.LevelNumber >= 1 && r.LevelNumber <= 40) sheet.Levels[v] = LevelNames()[r.LevelNumber - 1];
        // A unit of 1 shows 金币, and any other value shows 金条.
        sheet.Cash[v] = AmountText(player.Coins) + (r.CoinUnit == 1 ? "金币" : "金条");
    }
    return sheet;
}

}  // namespace qintar
