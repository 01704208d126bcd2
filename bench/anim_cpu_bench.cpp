// What playing an event animation costs: the table's largest animation plays in GIFplayer on the table window, at its
// own speed and for ever, for a few seconds; the process's CPU time over that span (getrusage) is printed as a share
// of one core. Budget: under 2%.
//
//     anim_cpu_bench [SECONDS]    (default 5; runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise)

#include "services/picture_resources.h"
#include "table/main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace qintar;

namespace {

constexpr double kBudgetPercent = 2.0;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec) +
           1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

void RunEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the paints of the control.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

    // The largest of the event animations.
    int resId = 0;
    QByteArray bytes;
    for (int id = 420; id <= 426; ++id) {
        const QByteArray b = ResourceBytes(id);
        if (b.size() > bytes.size()) {
            bytes = b;
            resId = id;
        }
    }
    if (bytes.isEmpty()) {
        std::fprintf(stderr, "no animation pictures 420-426\n");
        return 2;
    }

    GameState state;
    MainForm form(state.View);
    StartTableWindow(form, state.View, QSize(1024, 768));
    form.NewGameReset();
    form.show();
    RunEvents(200);

    ucAniGIF* player = form.GIFplayer;
    PaintCounter counter;
    player->installEventFilter(&counter);
    player->show();
    if (!player->LoadAnimatedGIF_Array(bytes)) {
        std::fprintf(stderr, "animation %d does not load\n", resId);
        return 2;
    }
    player->SetLoops(0);
    RunEvents(500);  // the delayed load and the first frames

    const int paintsBefore = counter.paints;
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEvents(int(seconds * 1000));
    const double cpu = CpuSeconds() - cpuBefore;
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const int paints = counter.paints - paintsBefore;

    const double share = 100.0 * cpu / elapsed;
    std::printf("animation %d: %d frames of %d x %d in a %d x %d place, %.1f s played, %d paints (%.1f a second)\n",
                resId, player->FrameCount(), player->ActualWidth(), player->ActualHeight(), player->width(),
                player->height(), elapsed, paints, paints / elapsed);
    std::printf("CPU: %.3f s in %.1f s = %.2f%% of one core (budget %.1f%%): %s\n", cpu, elapsed, share, kBudgetPercent,
                share < kBudgetPercent ? "within" : "OVER");
    return share < kBudgetPercent ? 0 : 1;
}
