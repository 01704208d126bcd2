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
        focusWatch_ = connect(qApp, &QGuiApplication::focusWindowChanged, this, &FrontWindow::FocusMoved);
    } else {
        qApp->removeEventFilter(this);
        disconnect(focusWatch_);
    }
}

void FrontWindow::FocusMoved(QWindow* focus) {
    // A message box that takes the focus stands in front already; and where a window manager hands the focus to the
    // window it raises, raising it must not raise the kept window again, and so on.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (focus != nullptr && window->windowHandle() == focus && qobject_cast<QDialog*>(window) != nullptr) return;
    RestackSoon();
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
        RestackSoon();
    return false;
}

void FrontWindow::RestackSoon() {
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        Restack();
    });
}

void FrontWindow::Restack() {
    if (!window_.isVisible()) return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    auto shownBox = [this](const QWidget* other) {
        return other != &window_ && other->isVisible() && qobject_cast<const QDialog*>(other) != nullptr;
    };
    if (QGuiApplication::focusWindow() == nullptr) {
        // Another program's window has the focus. A window manager keeps it and the windows kept on top in one layer,
        // where raising the kept window would put it in front of that window too: the program's other windows kept
        // on top go behind the others of their layer instead, the kept window among them.
        for (QWidget* other : windows)
            if (other != &window_ && other->isVisible() && !shownBox(other) &&
                other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                LowerWindow(other);
        return;
    }
    RaiseWindow(&window_);
    for (QWidget* other : windows)
        if (shownBox(other)) RaiseWindow(other);
}

}  // namespace qintar
