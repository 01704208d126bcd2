#include "desktop/front_window.h"

#include "desktop/window_effects.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace qintar {

FrontWindow::FrontWindow(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    if (window_.isVisible()) Watch(true);
}

FrontWindow::~FrontWindow() { Watch(false); }

void FrontWindow::Watch(bool on) {
    if (on == watching_) return;
    watching_ = on;
    // The program's other windows are watched only while this one shows.
    if (on) {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &FrontWindow::RaiseSoon);
    } else {
        qApp->removeEventFilter(this);
        disconnect(qApp, &QGuiApplication::focusWindowChanged, this, &FrontWindow::RaiseSoon);
    }
}

bool FrontWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show) {
            Watch(true);
        } else if (event->type() == QEvent::Hide) {
            Watch(false);
        }
        return false;
    }
    if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        RaiseSoon();
    return false;
}

void FrontWindow::RaiseSoon() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Raise();
    });
}

void FrontWindow::Raise() {
    if (!window_.isVisible() || QGuiApplication::focusWindow() == nullptr) return;
    RaiseWindow(&window_);
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window_ && other->isVisible() && qobject_cast<QDialog*>(other) != nullptr) RaiseWindow(other);
}

}  // namespace qintar
