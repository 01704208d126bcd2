/*
 * Implements the two waits and the file-name test: one sleep blocks the thread, the other runs a
 * nested Qt event loop until a single-shot timer quits it.
 */
#include "link/utilities.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace qintar {

void SleepSeconds(float seconds) {
    // Zero, negative and NaN durations return at once; others round to the nearest millisecond,
    // 0.25 s to 250 ms.
    if (!(seconds > 0)) return;
    const auto ms = static_cast<long long>(std::nearbyint(static_cast<double>(seconds) * 1000.0));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void WaitSeconds(float seconds) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A non-positive wait still enters the loop, which runs until the zero-length timer fires.
    const double ms = seconds > 0 ? static_cast<double>(seconds) * 1000.0 : 0.0;
    timer.start(static_cast<int>(std::ceil(ms)));
    loop.exec();
}

bool DirMatches(const std::string& path, const std::string& name) {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists() || !info.isFile() || info.isHidden()) return false;
    // The last path component must match the name byte for byte.
    return info.fileName().toStdString() == name;
}

}  // namespace qintar
