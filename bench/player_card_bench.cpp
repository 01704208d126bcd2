// The player card at one move of the pointer over a portrait or a video pane,
// as the table's hover handlers do it: the card placed beside the table
// surface and filled from the seat's record. Either the card shows that seat
// already (the common case: the pointer moves on over one portrait, one event
// after another) or it takes another seat's rows (the pointer came straight
// from another portrait or pane). Processor time per move, the card shown on
// the offscreen platform.
#include "desktop/design_fonts.h"
#include "table/information_window.h"
#include "table/player_card_place.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

namespace {

using qintar::InformationWindow;
using qintar::PlayerInfo;

struct Table {
    QWidget window;
    QWidget* surface = new QWidget(&window);
    InformationWindow card{&window};
    std::array<PlayerInfo, 5> players{};

    Table() {
        window.setGeometry(0, 0, 1024, 768);
        surface->setGeometry(0, 0, 1024, 768);
        window.show();
        const std::array<const char*, 5> names = {"阿丽", "老包", "Carol", "大卫", "小易"};
        for (int v = 0; v < 5; ++v) {
            PlayerInfo& p = players[v];
            p.Nickname = names[v];
            p.Sex = v % 2;
            p.Region = "上海";
            p.Points = 1000 + v;
            p.Credit = 77;
            p.Coins = 25000 + v;
            p.Logins = 120 + v;
            p.Drops = v;
            p.Wins = 19 * v;
            p.Losses = 4 + v;
        }
    }

    // One move over seat v's portrait.
    void Move(int v) {
        const qintar::CardAnchor anchor = qintar::TableCardAnchor(window, *surface, QRect(0, 0, 1024, 768), 1.0, 1.0);
        const QPoint at = qintar::PlayerCardPlace(v, false, InformationWindow::CardSize(), anchor);
        card.Fill(players[v], v);
        if (card.pos() != at) card.move(at);
        if (!card.isVisible()) card.show();
    }
};

Table& TheTable() {
    static Table table;
    return table;
}

void BM_MoveOverTheSameSeat(benchmark::State& state) {
    Table& table = TheTable();
    table.Move(1);
    for (auto _ : state) table.Move(1);
}
BENCHMARK(BM_MoveOverTheSameSeat);

void BM_MoveOntoAnotherSeat(benchmark::State& state) {
    Table& table = TheTable();
    int v = 1;
    for (auto _ : state) {
        v = v == 1 ? 3 : 1;
        table.Move(v);
    }
}
BENCHMARK(BM_MoveOntoAnotherSeat);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    qintar::InstallDesignFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
