// A scripted video peer: logs in to the video relay as an account, sends the
// test pattern to the players it is told sit at its table, and shows theirs.
//
//     video_peer --relay HOST:PORT --account NAME [--ticket T] [--seats A,B,C,D]
//                [--seconds N] [--show]
//
// --seats lists the accounts at view seats 1..4 (an empty entry leaves a seat
// empty). Without --seconds it runs until ended. At the end it prints one line:
// the account, the CPU time and the wall time it used in milliseconds, the
// frames captured and the frames shown per seat. --show shows the window of
// panes (on the offscreen platform it is painted all the same).
#include "video/library/qt_video_library.h"
#include "video/library/relay_address.h"
#include "video/peer/peer_video.h"
#include "video_peer/probe_panes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: video_peer --relay HOST:PORT --account NAME [--ticket T] [--seats A,B,C,D] [--seconds N] "
                 "[--show]\n");
    return 2;
}

long long CpuMs() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000LL + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QString relay, account, ticket, seats;
    double seconds = 0;
    bool show = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--show") {
            show = true;
            continue;
        }
        if (i + 1 >= args.size()) return Usage();
        const QString value = args[++i];
        if (a == "--relay") {
            relay = value;
        } else if (a == "--account") {
            account = value;
        } else if (a == "--ticket") {
            ticket = value;
        } else if (a == "--seats") {
            seats = value;
        } else if (a == "--seconds") {
            seconds = value.toDouble();
        } else {
            return Usage();
        }
    }
    const std::optional<qintar::RelayAddress> address = qintar::ParseRelayAddress(relay.toStdString());
    if (account.isEmpty() || !address) return Usage();

    using namespace qintar;
    GameState state;
    state.Seats[0].Account = account.toStdString();
    const QStringList seatList = seats.split(QLatin1Char(','));
    for (int v = 1; v <= 4 && v <= seatList.size() && !seats.isEmpty(); ++v)
        state.Seats[v].Account = seatList[v - 1].trimmed().toStdString();

    CameraChoice pattern;
    pattern.Source = CameraChoice::Kind::Pattern;
    QtVideoLibrary library(pattern);
    library.SetLoginTicket(ticket.toStdString());
    ProbePanes panes;
    library.SetPreview([&panes](const QImage& picture) { panes.Own()->ShowImage(picture); });
    PeerVideo video(state.Video, state, library, panes);
    video.SetRelayOverride(address->Host, address->Port);
    video.StartPeerLink(std::string());
    video.StartOwnCamera(true);
    if (show) panes.show();

    QElapsedTimer wall;
    wall.start();
    const long long cpuAtStart = CpuMs();
    auto report = [&] {
        std::printf("video_peer %s cpu_ms=%lld wall_ms=%lld captured=%lld shown=", qPrintable(account),
                    CpuMs() - cpuAtStart, static_cast<long long>(wall.elapsed()),
                    static_cast<long long>(library.FramesCaptured()));
        for (int k = 1; k <= 4; ++k) std::printf("%s%d", k > 1 ? "," : "", panes.Pane(k)->FramesShown());
        std::printf(" logged_in=%d\n", state.Video.PeerServerOnline ? 1 : 0);
        std::fflush(stdout);
    };
    if (seconds > 0)
        QTimer::singleShot(static_cast<int>(seconds * 1000), &app, [&] {
            report();
            app.quit();
        });
    const int rc = app.exec();
    video.StopPeerVideo();
    video.StopOwnCamera();
    return rc;
}
