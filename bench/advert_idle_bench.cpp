// The idle table's cost with and without an advertisement page: CPU time (as
// a share of one core) and memory (proportional set size) of the table's own
// process and of every process it started (the web engine's), measured over a
// quiet stretch. The table window is shown with a 50 ms timer standing in for
// the main loop; the page is a still one served from 127.0.0.1.
//
//     advert_idle_bench [SECONDS]      (default 10 per measurement)
//
// Runs headless (offscreen) unless DISPLAY is set and QT_QPA_PLATFORM is not.
#include "process_stats.h"

#include "table/advert_browser.h"
#include "table/main_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace qintar;

namespace {

using bench::PssMb;
using bench::ReadStat;

// This process and every process it started (its descendants), this process first.
std::vector<int> Family() {
    const int self = int(getpid());
    std::map<int, int> parents;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        double cpu = 0;
        int parent = 0;
        if (ok && ReadStat(pid, cpu, parent)) parents[pid] = parent;
    }
    std::vector<int> family{self};
    std::set<int> in{self};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents)
            if (!in.count(pid) && in.count(parent)) {
                in.insert(pid);
                family.push_back(pid);
                grew = true;
            }
    }
    return family;
}

// CPU seconds of this process and of the whole family; read before anything
// else so the reading itself is not counted.
void Cpu(const std::vector<int>& family, double& own, double& all) {
    own = all = 0;
    for (std::size_t i = 0; i < family.size(); ++i) {
        double cpu = 0;
        int parent = 0;
        if (!ReadStat(family[i], cpu, parent)) continue;
        if (i == 0) own = cpu;
        all += cpu;
    }
}

void Run(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Report(const char* what, double seconds) {
    const std::vector<int> family = Family();
    double own0 = 0, all0 = 0, own1 = 0, all1 = 0;
    QElapsedTimer clock;
    clock.start();
    Cpu(family, own0, all0);
    Run(int(seconds * 1000));
    Cpu(family, own1, all1);
    const double wall = double(clock.elapsed()) / 1000.0;
    double pssAll = 0;
    for (int pid : family) pssAll += PssMb(pid);
    std::printf("%-22s main: %5.2f %% CPU, %6.1f MiB   all %zu processes: %5.2f %% CPU, %6.1f MiB\n", what,
                100.0 * (own1 - own0) / wall, PssMb(family[0]), family.size(), 100.0 * (all1 - all0) / wall, pssAll);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // No outside name is ever looked up; the sandbox cannot run as root.
    setenv("QTWEBENGINE_CHROMIUM_FLAGS",
           geteuid() == 0 ? "--no-sandbox --host-resolver-rules=\"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\""
                          : "--host-resolver-rules=\"MAP * ~NOTFOUND, EXCLUDE 127.0.0.1\"",
           0);
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;

    GameState state;
    MainForm form(state.View);
    StartTableWindow(form, state.View, QSize(1024, 768));
    form.show();
    QTimer tick;  // the main loop's 50 ms timer, with nothing to do
    QObject::connect(&tick, &QTimer::timeout, [] {});
    if (std::getenv("BENCH_NO_TICK") == nullptr) tick.start(50);
    AdvertBrowser advert(form, state.Table, QStringLiteral(QINTAR_ADVERT_MODULE));

    // A still page: a coloured banner with one line of text, no script.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = server.nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] {
                s->readAll();
                const QByteArray body =
                    "<html><body style='margin:0;background:#8a1c14;color:#f4d58d;font:bold 14px sans-serif'>"
                    "<div style='padding:20px 4px;text-align:center'>擎穹</div></body></html>";
                s->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                    "Content-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body);
                s->disconnectFromHost();
            });
        }
    });

    Run(2000);
    Report("no advertisement", seconds);

    bool loaded = false;
    QObject::connect(&advert, &AdvertBrowser::Completed, [&] { loaded = true; });
    advert.ShowAdvert(QStringLiteral("http://127.0.0.1:%1/ad").arg(server.serverPort()).toStdString(), {});
    for (int i = 0; i < 300 && !loaded; ++i) Run(50);
    if (!loaded) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    Run(3000);  // the engine settles
    Report("a still page showing", seconds);
    return 0;
}
