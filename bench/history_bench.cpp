// Storing one hand's sheet in the game-history file when it already holds
// 0, 49, 99 and 199 earlier hands (the save of hands 1, 50, 100 and 200), by
// the client that stored them, so the file's text is the one it kept: one
// atomic write of the whole file, whose cost follows the file's size. Sheets
// of 230 lines, as a hand gives them.
//   SaveAtHand        the whole save: handed over and waited for;
//   HandOverAtHand    what the window thread spends: the sheet's text made and
//                     handed over to the file's thread (whose work is waited
//                     for outside the timing);
//   WriteBytesAtHand  the floor: the same bytes written to a file of their
//                     own, nothing read, nothing renamed.
// Each also reports its longest single call (longest_ms).
#include "services/game_history.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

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

// The longest of the calls timed, in ms.
class Longest {
public:
    void Start() { from_ = std::chrono::steady_clock::now(); }
    void Stop() {
        longest_ = std::max(
            longest_, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from_).count());
    }
    void Report(benchmark::State& state) const { state.counters["longest_ms"] = longest_; }

private:
    std::chrono::steady_clock::time_point from_;
    double longest_ = 0;
};

// A history file holding the hands before `hand`, and the sheet of `hand` itself.
struct FileBeforeHand {
    explicit FileBeforeHand(int h) : hand(h), sheet(Sheet(h)) {
        for (int g = 1; g < hand; ++g) file.Save(g, Sheet(g));
    }
    int hand;
    QTemporaryDir dir;
    GameHistoryFile file{dir.path() + QStringLiteral("/qintar/info.qv")};
    std::array<std::vector<std::string>, kHistoryLists> sheet;
};

// Times `save` at the file before the hand, the longest call beside the mean; `settle`, untimed, follows each call
// when given.
template <typename Save, typename Settle = std::nullptr_t>
void TimeSaveAtHand(benchmark::State& state, Save save, Settle settle = nullptr) {
    const FileBeforeHand at(static_cast<int>(state.range(0)));
    Longest longest;
    for (auto _ : state) {
        longest.Start();
        if (!save(at)) state.SkipWithError("not saved");
        longest.Stop();
        if constexpr (!std::is_same_v<Settle, std::nullptr_t>) {
            state.PauseTiming();
            settle(at);
            state.ResumeTiming();
        }
    }
    longest.Report(state);
    state.counters["file_KB"] = static_cast<double>(QFileInfo(at.file.Path()).size()) / 1024.0;
}

void SaveAtHand(benchmark::State& state) {
    TimeSaveAtHand(state, [](const FileBeforeHand& at) { return at.file.Save(at.hand, at.sheet); });
}
BENCHMARK(SaveAtHand)->Arg(1)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void HandOverAtHand(benchmark::State& state) {
    TimeSaveAtHand(
        state,
        [](const FileBeforeHand& at) {
            at.file.SaveLater(at.hand, at.sheet);
            return true;
        },
        [](const FileBeforeHand& at) { at.file.Finish(); });
}
BENCHMARK(HandOverAtHand)->Arg(1)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void WriteBytesAtHand(benchmark::State& state) {
    const int hand = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const GameHistoryFile file(dir.path() + QStringLiteral("/qintar/info.qv"));
    for (int g = 1; g <= hand; ++g) file.Save(g, Sheet(g));
    QFile stored(file.Path());
    stored.open(QIODevice::ReadOnly);
    const QByteArray bytes = stored.readAll();
    const QString copy = dir.path() + QStringLiteral("/qintar/bytes");
    Longest longest;
    for (auto _ : state) {
        longest.Start();
        QFile out(copy);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            state.SkipWithError("not written");
        out.close();
        longest.Stop();
    }
    longest.Report(state);
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
}
BENCHMARK(WriteBytesAtHand)->Arg(1)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
