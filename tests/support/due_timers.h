// Waiting until the program's timers that are due soon have fired, as the
// proof that a timer which should have stopped has indeed stopped. Qt fires
// expired timers in the order of their timeouts, so a timer started now for
// `ms` fires after every timer due before it, however late the machine lets
// the event loop run: a check made then sees what those timers did.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

namespace qintar::testing {

// `ms` must exceed the period of the timers in question by their slack (a
// coarse timer may fire up to 5% of its interval late).
inline bool WaitForTimersDueWithin(int ms) {
    bool fired = false;
    QObject context;
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    const QDeadlineTimer cap(3 * 60 * 1000);  // only ends a broken test
    while (!fired && !cap.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return fired;
}

}  // namespace qintar::testing
