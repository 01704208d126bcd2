// Writes pictures of the end of a hand, offscreen, at 1024x768, 800x600 and
// 1280x1024: the table with the result sheet `Score` popped up over it, the
// history table `Hero` after two hands, and the player card beside a
// portrait; then the sheet, the history table and a side seat's card with the
// widest values (eight-digit amounts and coins, negative totals). The sheets
// come from the demo's records through the same code the client runs.
//
//     result_shots OUTDIR

#include "../shot_support.h"
#include "protocol/server_messages.h"
#include "session/result_sheet.h"
#include "table/hover_pictures.h"
#include "table/result_table_view.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

using namespace qintar;

namespace {

// Builds one seat's record for CloseHand. SeatMask is the seat's single bit (seat 3 gives 8).
// LevelNumber is the low byte of the whole part of the final amount, kept only when it is 1 to 40:
// 259 gives 3, while 88888888 gives 56 and so 0. EmperorMask is always seat 1's bit; with `lone`
// set, GuardMask names that same bit and GuardKind is 0, otherwise the guard is seat 2 (mask 4)
// with GuardKind 2.
SeatResult Record(int seat, std::int32_t stake, double score, int winLoss, double final, int place, int outcome,
                  int lone = 0) {
    SeatResult r;
    r.SeatMask = static_cast<std::uint8_t>(1u << seat);
    r.Stake = stake;
    r.CoinUnit = 1;
    r.ScoreAmount = score;
    r.WinLoss = static_cast<std::uint8_t>(winLoss);
    r.FinalAmount = final;
    const int level = static_cast<int>(final) & 0xFF;
    r.LevelNumber = static_cast<std::uint8_t>(level >= 1 && level <= 40 ? level : 0);
    r.Place = static_cast<std::uint8_t>(place);
    r.Outcome = static_cast<std::uint8_t>(outcome);
    r.LoneEmperorMask = static_cast<std::uint8_t>(lone);
    r.GuardKind = lone != 0 ? 0 : 2;
    r.EmperorMask = 2;
    r.GuardMask = lone != 0 ? 2 : 4;
    return r;
}

// Fills view seat v's player card. The portrait index comes from the avatar code, and the counters
// grow with v so that each card shows different numbers: v=2 gives Points 194, Logins 86, Wins 56,
// Losses 24, Drops 2.
void Seat(GameState& state, int v, const char* nick, const char* avatar, int sex, const char* region, double coins) {
    PlayerInfo& p = state.Players[v];
    p.Nickname = nick;
    p.AvatarCode = avatar;
    p.Portrait = AvatarIndex(p.AvatarCode);
    p.Sex = static_cast<std::uint8_t>(sex);
    p.Region = region;
    p.Coins = coins;
    p.Credit = 100;
    p.Points = 120 + 37 * v;
    p.Logins = 64 + 11 * v;
    p.Drops = v;
    p.Wins = 50 + 3 * v;
    p.Losses = 20 + 2 * v;
}

using shots::Save;

// The screen as it looks: the table window with the given windows over it.
QImage Screen(MainForm& form, std::initializer_list<QWidget*> windows) { return shots::Composite(form, windows); }

}  // namespace

// An empty OutDir means the arguments were refused, and the run exits 2.
int main(int argc, char** argv) {
    const shots::ShotApplication run(argc, argv, "result_shots OUTDIR");
    if (run.OutDir.isEmpty()) return 2;
    const QString& outDir = run.OutDir;
    // The history file is written under this temporary folder, which is removed when `data` goes
    // out of scope.
    QTemporaryDir data;

    bool ok = true;
    // Each screen size gets a fresh state, form and views, so one size's hands and game count do
    // not carry into the next.
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        GameState state;
        MainForm form(state.View);
        shots::StartTable(form, state, screen);
        form.move(0, 0);
        form.show();
        shots::QuietVoice voice;
        TableChat chat(form, state.View, voice, QString(), QString());
        HistoryService history(chat, GameHistoryFile(data.path() + QStringLiteral("/qintar/info.qv")));
        ResultTableView view(form, state, history);
        Seat(state, 0, "阿丽", "w3", 0, "北京", 52000);
        Seat(state, 1, "老包", "m2", 1, "上海", 18000);
        Seat(state, 2, "Carol", "w7", 0, "广州", 75000);
        Seat(state, 3, "大卫", "m5", 1, "成都", 9000);
        Seat(state, 4, "小易", "m9", 1, "西安", 61000);

        // The demo's two hands: the emperor (seat 1) and his open guard lose; then he wins alone.
        const std::array<SeatResult, 5> first = {Record(1, 100, 300, 2, 515, 4, 2), Record(0, 100, 120, 1, 259, 2, 1),
                                                 Record(2, 100, 150, 2, 261, 3, 2), Record(3, 100, 90, 1, 258, 1, 1),
                                                 Record(4, 100, 60, 1, 260, 0, 1)};
        const std::array<SeatResult, 5> second = {
            Record(1, 200, 800, 1, 1027, 1, 1, 2), Record(0, 200, 200, 2, 515, 3, 2, 2),
            Record(2, 200, 200, 2, 517, 2, 2, 2), Record(3, 200, 200, 2, 514, 4, 2, 2),
            Record(4, 200, 200, 2, 516, 0, 2, 2)};
        // Each hand goes through CloseHand as in the client. Its sheet, per-seat scores, levels
        // and cash are shown, and then the game is numbered and saved, so the labels read 1 and 2.
        for (const auto& hand : {first, second}) {
            const ResultSheet sheet = CloseHand(state, hand);
            view.ShowSheet(sheet.Lists, sheet.Names);
            for (int v = 0; v < kViewSeats; ++v) {
                view.AddHeroScore(v, sheet.Grades[v], sheet.Totals[v]);
                if (sheet.Levels[v]) view.ShowSeatLevel(v, *sheet.Levels[v]);
                view.ShowSeatCash(v, sheet.Cash[v]);
            }
            ++state.Table.GameCount;
            // The label is padded to eleven characters: 10 spaces before a one-digit count and 9
            // before "10", because the bool subtracts 0 or 1.
            view.AddHeroGame(std::string(10 - (state.Table.GameCount >= 10), ' ') +
                             std::to_string(state.Table.GameCount));
            // Saving each sheet under its game number is what lets LoadGameSheet(1) below bring
            // the first hand back.
            history.SaveGameSheet(state.Table.GameCount, sheet.Lists);
        }
        // The popped-up sheet is hand 1's, read back from the history file rather than the last
        // one shown.
        view.LoadGameSheet(1);
        view.PopUpScore();
        const QString tag = QString::number(screen.width());
        ok &= Save(Screen(form, {&view.Score()}), QStringLiteral("%1/result_%2_sheet.png").arg(outDir, tag));
        view.HideResultWindows();
        view.ToggleHero();
        // Selects the second row and then calls NumClicked for it.
        view.Hero().Num->setCurrentRow(1);
        view.Hero().NumClicked();
        ok &= Save(Screen(form, {&view.Hero()}), QStringLiteral("%1/result_%2_hero.png").arg(outDir, tag));
        view.HideResultWindows();
        // Seat 4 is a side seat's card; seat 0 below is the player's own.
        view.ShowPlayerCard(4);
        ok &= Save(Screen(form, {&view.Information()}), QStringLiteral("%1/result_%2_card.png").arg(outDir, tag));
        view.HidePlayerCard();
        view.ShowPlayerCard(0);
        ok &= Save(Screen(form, {&view.Information()}), QStringLiteral("%1/result_%2_card_own.png").arg(outDir, tag));
        view.HidePlayerCard();

        // The widest values: eight-digit stakes and amounts, lost by three seats.
        std::array<SeatResult, 5> widest{};
        // Seats 1 and 3 win and the other three lose. Places run seat % 4 + 1, giving 1, 2, 3, 4,
        // 1.
        for (int seat = 0; seat < 5; ++seat) {
            const bool won = seat == 1 || seat == 3;
            widest[seat] = Record(seat, 88888888, 23456789, won ? 1 : 2, 88888888, seat % 4 + 1, won ? 1 : 2);
        }
        // Only the sheet and the history scores are shown for this hand; no levels or cash are
        // set.
        const ResultSheet sheet = CloseHand(state, widest);
        view.ShowSheet(sheet.Lists, sheet.Names);
        for (int v = 0; v < kViewSeats; ++v) view.AddHeroScore(v, sheet.Grades[v], sheet.Totals[v]);
        ++state.Table.GameCount;
        view.AddHeroGame(std::string(10 - (state.Table.GameCount >= 10), ' ') + std::to_string(state.Table.GameCount));
        view.PopUpScore();
        ok &= Save(Screen(form, {&view.Score()}), QStringLiteral("%1/result_%2_sheet_widest.png").arg(outDir, tag));
        view.HideResultWindows();
        view.ToggleHero();
        ok &= Save(Screen(form, {&view.Hero()}), QStringLiteral("%1/result_%2_hero_widest.png").arg(outDir, tag));
        view.HideResultWindows();
        // Seat 4's card is pushed to eight digits, with a negative points total.
        PlayerInfo& side = state.Players[4];
        side.Coins = 18888888;
        side.Points = -23456789;
        side.Logins = side.Drops = side.Wins = side.Losses = 88888888;
        view.ShowPlayerCard(4);
        ok &=
            Save(Screen(form, {&view.Information()}), QStringLiteral("%1/result_%2_card_widest.png").arg(outDir, tag));
        view.HidePlayerCard();
        // Seat 2's card gets a negative credit and negative points.
        state.Players[2].Credit = -88888888;
        state.Players[2].Points = -23456789;
        view.ShowPlayerCard(2);
        ok &= Save(Screen(form, {&view.Information()}),
                   QStringLiteral("%1/result_%2_card_widest_top.png").arg(outDir, tag));
    }
    // `ok` gathers every Save. A failed picture does not stop the rest, but it makes the exit code
    // 1.
    return ok ? 0 : 1;
}
