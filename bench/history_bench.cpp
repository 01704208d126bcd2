// Storing one hand's sheet in the game-history file when it already holds
// 0, 49, 99 and 199 earlier hands (the save of hands 1, 50, 100 and 200), by
// the client that stored them, so the file's text is the one it kept: one
// atomic write of the whole file, whose cost follows the file's size. Sheets
// of 230 lines, as a hand gives them. Beside it, the floor: the same bytes
// written to a file of their own, nothing read, nothing renamed.
#include "services/game_history.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using qintar::GameHistoryFile;
using qintar::kHistoryLists;

std::array<std::vector<std::string>, kHistoryLists> Sheet(int game) {
    std::array<std::vector<std::string>, kHistoryLists> lists;
    for (int i = 0; i < kHistoryLists; ++i) {
        lists[i] = {"房间条数：100金币",
                    "",
                    "",
                    "皇帝",
                    "",
                    "明保    × 2",
                    "第" + std::to_string(i % 5 + 1) + "名",
                    "",
                    "胜利",
                    "",
                    "",
                    "反    × 2",
                    "踢    × 2",
                    "",
                    "",
                    "",
                    "总分：+" + std::to_string(game * 10),
                    "",
                    "",
                    "",
                    "",
                    "",
                    "金币：" + std::to_string(1000 + game)};
    }
    return lists;
}

void SaveAtHand(benchmark::State& state) {
    const int hand = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const GameHistoryFile file(dir.path() + QStringLiteral("/qintar/info.qv"));
    for (int g = 1; g < hand; ++g) file.Save(g, Sheet(g));
    for (auto _ : state) {
        if (!file.Save(hand, Sheet(hand))) state.SkipWithError("not saved");
    }
    state.counters["file_KB"] = static_cast<double>(QFileInfo(file.Path()).size()) / 1024.0;
}
BENCHMARK(SaveAtHand)->Arg(1)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void WriteBytesAtHand(benchmark::State& state) {
    const int hand = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const GameHistoryFile file(dir.path() + QStringLiteral("/qintar/info.qv"));
    for (int g = 1; g <= hand; ++g) file.Save(g, Sheet(g));
    QFile stored(file.Path());
    stored.open(QIODevice::ReadOnly);
    const QByteArray bytes = stored.readAll();
    const QString copy = dir.path() + QStringLiteral("/qintar/bytes");
    for (auto _ : state) {
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            state.SkipWithError("not written");
    }
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(WriteBytesAtHand)->Arg(1)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
