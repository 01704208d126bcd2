// A long stay at one table: the real client, started as the lobby starts it,
// beside the scripted game server, plays through many hands with chat between
// them. The server writes everything at once, so the client also meets a
// flood it must take at its own pace. For every hand it measures:
//   - how long the store of the result sheet held the window thread, and the
//     file's work, as the client times them (its "qintar.history" debug
//     messages, switched on for the run: the sheet handed over on the window
//     thread, then stored on the file's own thread; a client that stores on
//     the window thread tells only the store, which is then what held it);
//   - beside it, the floor under the same load: this program writes the
//     history file's bytes to a file of its own as each store is told, timed;
//   - the client's CPU time per chat line between two stores: all the CPU the
//     client used in that stretch, less its idle rate and the store, over the
//     stretch's lines (the hand's five records are in it too: an upper bound);
//   - the client's resident memory after the store.
// A stale history file of 1.5 MB is left in the data folder first, as a run
// that ended abnormally would leave it; the client removes it at start.
//
//     long_stay_bench [--hands N] [--lines M] [--client PATH]
//
// (200 hands, 25 lines a hand, the client of this build; --client runs another
// build's client, an older tree's for a pair.) The run fails (exit 1) when the
// save at the last hands holds the window thread more than 50 ms or a chat
// line costs more than three times what it cost at hand 50.
#include "process_stats.h"

#include "scripted_server/scripted_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using qintar::bench::CpuSeconds;
using qintar::bench::RssMb;

struct Hand {
    int game = 0;
    double saveMs = 0;     // the window thread held by the save
    double storeMs = 0;    // the file's work
    double bareMs = 0;     // the bare write of the file's bytes here, meanwhile
    double lineCpuMs = 0;  // CPU per chat line in the stretch before this save
    double rssMb = 0;
    double fileKb = 0;  // the history file's size after the store, while the client is still at the table
    double cpuAtEnd = 0;
    Clock::time_point end;
};

std::string Scenario(int hands, int lines) {
    std::string s =
        "expect 18 timeout=30000\n"
        "send 18 15=1 11=10\n"
        "send 20 6=1 226=1 16:text=\"阿丽\" 48:text=\"w3\" 96:u32=52000 168:text=\"alice\"\n"
        "send 20 226=2 16:text=\"老包\" 48:text=\"m2\" 64=1 96:u32=18000 168:text=\"bob\"\n"
        "send 20 226=4 16:text=\"Carol\" 48:text=\"w7\" 96:u32=75000 168:text=\"carol\"\n"
        "send 20 226=8 16:text=\"大卫\" 48:text=\"m5\" 64=1 96:u32=9000 168:text=\"david\"\n"
        "send 20 226=16 16:text=\"小易\" 48:text=\"m9\" 64=1 96:u32=61000 168:text=\"eve\"\n"
        "wait 6000\n";  // the client idles: its idle CPU is measured
    int line = 0;
    for (int h = 0; h < hands; ++h) {
        for (int i = 0; i < lines; ++i, ++line)
            s += "send 19 6=2 16:text=\"老包说道： 第" + std::to_string(line) + "句，今天手气不错，再来一局\"\n";
        // Five records, a drawn hand of bob's as emperor: no win or lose animation.
        for (const int mask : {1, 2, 4, 8, 16})
            s += "send 9 6=" + std::to_string(mask) +
                 " 8:be32=100 183:u32=120 191=1 193:u32=259 215=2 216=3 221=2 222=4\n";
    }
    return s + "await-close timeout=3600000\n";
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int hands = 200;
    int lines = 25;
    QString clientPath = QStringLiteral(CLIENT_PATH);
    for (int i = 1; i + 1 < argc; i += 2) {
        if (QByteArray(argv[i]) == "--hands") hands = std::atoi(argv[i + 1]);
        if (QByteArray(argv[i]) == "--lines") lines = std::atoi(argv[i + 1]);
        if (QByteArray(argv[i]) == "--client") clientPath = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (hands < 1 || lines < 1) return 2;

    QTemporaryDir runtime;
    QTemporaryDir data;
    const QString own = data.path() + QStringLiteral("/qintar");
    QDir().mkpath(own);
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // A history file left by a run that ended abnormally.
        QFile stale(own + QStringLiteral("/info.qv"));
        stale.open(QIODevice::WriteOnly);
        const QByteArray section = "[juNum:%1]\r\n" + QByteArray("count( 0 )( 0 )=房间条数：100金币\r\n").repeated(230);
        for (int g = 1; stale.size() < 1536 * 1024; ++g) stale.write(QString::fromUtf8(section).arg(g).toLocal8Bit());
    }

    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 deadRelay = probe.serverPort();
    probe.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.insert("XDG_DATA_HOME", data.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    env.insert("QINTAR_RUN_SECONDS", "7200");
    env.insert("QINTAR_VIDEO_RELAY", QStringLiteral("127.0.0.1:%1").arg(deadRelay));
    env.insert("QT_LOGGING_RULES", "qintar.history.debug=true");

    QProcess lobby;
    lobby.setProcessEnvironment(env);
    lobby.start(QStringLiteral(LOBBY_STANDIN_PATH), {});
    if (!lobby.waitForReadyRead(20000)) return 1;

    std::string error;
    auto steps = qintar::tools::ParseScenario(Scenario(hands, lines), error);
    if (!steps) {
        std::fprintf(stderr, "scenario: %s\n", error.c_str());
        return 1;
    }
    qintar::tools::ScriptedServer server;
    server.Listen();
    server.Run(*steps);

    QProcess client;
    client.setProcessEnvironment(env);
    client.start(clientPath, {"-"});
    client.write(QStringLiteral("alice$T0KEN$127.0.0.1$%1$北京$0$$0$$$0$$$\n").arg(server.Port()).toUtf8());
    client.closeWriteChannel();
    if (!client.waitForStarted()) return 1;
    const qint64 pid = client.processId();

    auto pump = [&](auto done, double seconds) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        return done();
    };
    if (!pump([&] { return !server.Received().empty(); }, 60)) {
        std::fprintf(stderr, "no login: %s\n", server.Failure().c_str());
        return 1;
    }
    // Idle: a second after the login (the players have sat down), for four seconds.
    pump([] { return false; }, 1);
    const double idleFrom = CpuSeconds(pid);
    pump([] { return false; }, 4);
    const double idleRate = (CpuSeconds(pid) - idleFrom) / 4.0;
    const bool staleGone = !QFile::exists(own + QStringLiteral("/info.qv"));

    // The client's messages, a line at a time; each store of a sheet is one, and
    // each sheet handed over by the window thread another.
    const QRegularExpression stored(QStringLiteral("qintar.history: game (\\d+) stored in ([0-9.]+) ms"));
    const QRegularExpression handedOver(QStringLiteral("qintar.history: game (\\d+) handed over in ([0-9.]+) ms"));
    std::map<int, double> handedOverMs;
    const QString bareCopy = data.path() + QStringLiteral("/bare-write");
    // The floor: the history file's bytes written to a file of this program's own, timed.
    auto bareWrite = [&] {
        QFile history(own + QStringLiteral("/info.qv"));
        if (!history.open(QIODevice::ReadOnly)) return 0.0;
        const QByteArray bytes = history.readAll();
        QElapsedTimer took;
        took.start();
        QFile out(bareCopy);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(bytes);
        out.close();
        return took.nsecsElapsed() / 1e6;
    };
    QByteArray pending;
    std::vector<Hand> done;
    done.reserve(static_cast<std::size_t>(hands));
    Clock::time_point lastEnd = Clock::now();
    double lastCpu = CpuSeconds(pid);
    const double limit = 120 + hands * (lines + 5) * 0.3;
    const bool finished = pump(
        [&] {
            pending += client.readAllStandardError();
            for (qsizetype eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n')) {
                const QString line = QString::fromUtf8(pending.left(eol));
                pending.remove(0, eol + 1);
                if (const QRegularExpressionMatch h = handedOver.match(line); h.hasMatch()) {
                    handedOverMs[h.captured(1).toInt()] = h.captured(2).toDouble();
                    continue;
                }
                const QRegularExpressionMatch m = stored.match(line);
                if (!m.hasMatch()) {
                    if (!line.contains(QStringLiteral("does not support raise()")))  // the offscreen platform's
                        std::fprintf(stderr, "client: %s\n", qUtf8Printable(line));
                    continue;
                }
                Hand h;
                h.game = m.captured(1).toInt();
                h.storeMs = m.captured(2).toDouble();
                h.cpuAtEnd = CpuSeconds(pid);
                h.rssMb = RssMb(pid);
                h.fileKb = QFileInfo(own + QStringLiteral("/info.qv")).size() / 1024.0;
                h.end = Clock::now();
                const double stretch = std::chrono::duration<double>(h.end - lastEnd).count();
                const double cpuMs = (h.cpuAtEnd - lastCpu) * 1000 - idleRate * stretch * 1000 - h.storeMs;
                h.bareMs = bareWrite();
                h.lineCpuMs = std::max(0.0, cpuMs) / lines;
                lastCpu = h.cpuAtEnd;
                lastEnd = h.end;
                done.push_back(h);
            }
            return int(done.size()) >= hands || client.state() == QProcess::NotRunning;
        },
        limit);
    // What held the window thread: the hand-over where the client tells it, else the store itself.
    const bool onItsOwnThread = !handedOverMs.empty();
    for (Hand& h : done) h.saveMs = onItsOwnThread ? handedOverMs[h.game] : h.storeMs;
    const double wallSeconds =
        done.empty() ? 0 : std::chrono::duration<double>(done.back().end - done.front().end).count();
    client.terminate();
    if (!client.waitForFinished(3000)) {
        client.kill();
        client.waitForFinished(3000);
    }
    lobby.write("quit\n");
    lobby.waitForFinished(5000);

    std::printf("long stay: %d hands, %d chat lines a hand (%d lines), the server writing all at once\n", hands, lines,
                hands * lines);
    std::printf("stale 1.5 MB history file removed at start: %s\n", staleGone ? "yes" : "NO");
    std::printf("client idle CPU: %.1f %% of one core\n", idleRate * 100);
    if (!finished) {
        std::printf("FAILED: %zu of %d hands saved (client %s)\n", done.size(), hands,
                    client.state() == QProcess::NotRunning ? "ended" : "still running");
        return 1;
    }
    std::printf("hands took %.1f s, %.1f ms a command (the main loop takes one per 50 ms tick)\n", wallSeconds,
                wallSeconds * 1000 / std::max(1, (hands - 1) * (lines + 5)));
    std::printf("the store of a sheet: %s\n",
                onItsOwnThread ? "handed over by the window thread, the file's work on its own thread"
                               : "on the window thread");
    std::printf(
        "\n  hand | window thread held ms: this hand, median of 5 | file work ms | bare write ms | chat CPU ms a line: "
        "this, "
        "median of 5 | RSS MB | file KB\n");
    std::vector<int> marks;
    for (const int mark : {1, 50, 100, 200})
        if (mark < hands) marks.push_back(mark);
    marks.push_back(hands);
    std::vector<double> saveAt;
    std::vector<double> lineAt;
    for (const int mark : marks) {
        std::vector<double> saves;
        std::vector<double> linesCpu;
        for (int k = std::max(1, mark - 4); k <= mark; ++k) {
            saves.push_back(done[std::size_t(k - 1)].saveMs);
            linesCpu.push_back(done[std::size_t(k - 1)].lineCpuMs);
        }
        const Hand& h = done[std::size_t(mark - 1)];
        saveAt.push_back(Median(saves));
        lineAt.push_back(Median(linesCpu));
        std::printf(
            "  %4d | %8.3f %8.3f                             | %12.2f | %13.2f | %8.3f %8.3f                      | "
            "%6.1f | %7.0f\n",
            mark, h.saveMs, saveAt.back(), h.storeMs, h.bareMs, h.lineCpuMs, lineAt.back(), h.rssMb, h.fileKb);
    }
    std::vector<double> allSaves;
    std::vector<double> allStores;
    std::vector<double> allBare;
    for (const Hand& h : done) {
        allSaves.push_back(h.saveMs);
        allStores.push_back(h.storeMs);
        allBare.push_back(h.bareMs);
    }
    const double longestSave = *std::max_element(allSaves.begin(), allSaves.end());
    const double longestBare = *std::max_element(allBare.begin(), allBare.end());
    // The file's size as the last store left it: the client deletes the file when it leaves the table.
    std::printf(
        "\nover all hands, ms: the window thread held by the save median %.3f, max %.3f; the file's work median "
        "%.2f, max %.2f; a bare write of the file's bytes here median %.2f, max %.2f\n",
        Median(allSaves), longestSave, Median(allStores), *std::max_element(allStores.begin(), allStores.end()),
        Median(allBare), longestBare);
    const auto longestAt = [&done](double Hand::*field) {
        return std::max_element(done.begin(), done.end(),
                                [field](const Hand& a, const Hand& b) { return a.*field < b.*field; })
            ->game;
    };
    std::printf("the window thread's longest hold (hand %d) against the longest bare write (hand %d): %.3f\n",
                longestAt(&Hand::saveMs), longestAt(&Hand::bareMs), longestSave / std::max(longestBare, 1e-6));
    std::printf("the history file after the last hand: %.0f KB\n", done.back().fileKb);
    // Hand 1 carries the first showing of the result windows: later hands are compared with the second mark.
    const double early = lineAt[std::min<std::size_t>(1, lineAt.size() - 1)];
    const bool saveOk = saveAt.back() <= 50;
    const bool lineOk = lineAt.back() <= 3 * std::max(early, 0.05);
    std::printf("verdict at hand %d: save %s, chat line %s\n", hands, saveOk ? "ok" : "TOO SLOW",
                lineOk ? "ok" : "GROWS");
    return saveOk && lineOk ? 0 : 1;
}
