// Five clients, each sending its test pattern at 10 frames a second to the
// four others through one relay, all on 127.0.0.1: prints each client's CPU
// for sending and showing video, and the relay's CPU in all and per stream
// (one sender to one receiver). A client's share above 5 % of one core fails
// the run.
//
//     video_bench [--seconds N]
#include "process_stats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Five clients, each showing the other four, make 5 × 4 = 20 sender-to-receiver streams through
// the relay.
constexpr int kClients = 5;
constexpr double kWarmUpSeconds = 3;
// A fraction of one core: a client's CPU seconds divided by the measured wall seconds must stay
// below 0.05.
constexpr double kMaxClientShare = 0.05;

using qintar::bench::CpuSeconds;

// Waits at least the given time while still running the event loop, up to 50 ms of events then 20
// ms of sleep per turn, so the QProcess objects keep being serviced.
void Pause(double seconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    double measure = 10;
    // The flag is read only when it is the sole argument with its value; otherwise 10 seconds are
    // measured, and a value that is not a positive number ends the run with 2.
    if (argc == 3 && QByteArray(argv[1]) == "--seconds") measure = QByteArray(argv[2]).toDouble();
    if (measure <= 0) return 2;

    QTemporaryDir dir;
    const QString portFile = dir.filePath(QStringLiteral("port"));
    QProcess relay;
    relay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Port 0 lets the relay choose a free port, which it writes to the port file read below.
    relay.start(QStringLiteral(VIDEO_RELAY_PATH), {"--port", "0", "--port-file", portFile});
    if (!relay.waitForStarted()) return 1;
    // Polls the port file for up to 200 × 10 ms = 2 s; if it never appears, the open below fails
    // and the run returns 1.
    for (int i = 0; i < 200 && !QFile::exists(portFile); ++i) QThread::msleep(10);
    QFile file(portFile);
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QString port = QString::fromLatin1(file.readAll()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 1; i <= kClients; ++i) {
        QStringList seats;
        // Each client is given every other account, e.g. client 2 gets p1,p3,p4,p5.
        for (int j = 1; j <= kClients; ++j)
            if (j != i) seats << QStringLiteral("p%1").arg(j);
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(env);
        // A client runs for the warm-up plus the measured time plus one second, so it is still
        // alive at the second CPU reading and then ends by itself.
        client->start(QStringLiteral(VIDEO_PEER_PATH),
                      {"--relay", "127.0.0.1:" + port, "--account", QStringLiteral("p%1").arg(i), "--seats",
                       seats.join(','), "--show", "--seconds", QString::number(kWarmUpSeconds + measure + 1)});
        if (!client->waitForStarted()) return 1;
        clients.push_back(std::move(client));
    }

    Pause(kWarmUpSeconds);
    std::vector<double> start;
    // The first readings come after the warm-up, so the clients' and relay's start-up work is not
    // counted.
    for (auto& c : clients) start.push_back(CpuSeconds(c->processId()));
    const double relayStart = CpuSeconds(relay.processId());
    QElapsedTimer clock;
    clock.start();
    Pause(measure);
    const double wall = clock.elapsed() / 1000.0;
    std::vector<double> used;
    for (std::size_t i = 0; i < clients.size(); ++i) used.push_back(CpuSeconds(clients[i]->processId()) - start[i]);
    const double relayUsed = CpuSeconds(relay.processId()) - relayStart;

    bool ok = true;
    std::printf("video_bench: %d clients x 10 frames/s, each to %d others, %.1f s measured\n", kClients, kClients - 1,
                wall);
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // Waits up to 10 s for the client to end on its own, so that its standard output report is
        // complete before it is read.
        clients[i]->waitForFinished(10000);
        const QByteArray report = clients[i]->readAllStandardOutput().trimmed();
        const double share = used[i] / wall;
        // Any single client at or above the limit makes the whole run fail.
        ok = ok && share < kMaxClientShare;
        std::printf("  client p%zu: %.2f %% of one core (sending and showing video)   [%s]\n", i + 1, 100 * share,
                    report.constData());
    }
    const int streams = kClients * (kClients - 1);
    std::printf("  relay: %.2f %% of one core in all, %.3f %% per stream (%d streams)\n", 100 * relayUsed / wall,
                100 * relayUsed / wall / streams, streams);
    std::printf("  client share under %.0f %% of one core: %s\n", 100 * kMaxClientShare, ok ? "yes" : "NO");
    // The relay has no time limit of its own, so it is stopped here; the clients have already
    // ended.
    relay.terminate();
    relay.waitForFinished(3000);
    return ok ? 0 : 1;
}
