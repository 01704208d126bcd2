#include "table/table_window_watch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace qintar {

TableWindowWatch::TableWindowWatch(QWidget& window, TableWindowEvents events)
    : window_(window), events_(std::move(events)) {
    window_.installEventFilter(this);
}

TableWindowWatch::~TableWindowWatch() { window_.removeEventFilter(this); }

void TableWindowWatch::Restored() {
    // Brought to the front, where a window system has one.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window_.raise();
        window_.activateWindow();
    }
    if (events_.Restored) events_.Restored();
}

bool TableWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
    case QEvent::WindowStateChange: {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        const bool was = (change->oldState() & Qt::WindowMinimized) != 0;
        if (!was && window_.isMinimized()) {
            if (events_.Minimised) events_.Minimised();
        } else if (was && !window_.isMinimized()) {
            Restored();
        }
        break;
    }
    case QEvent::Resize: {
        // Every other change of size while the window is up counts as a restore;
        // the first sizing of a window that was never shown does not.
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (window_.isVisible() && !window_.isMinimized() && resize->oldSize().isValid() &&
            resize->size() != resize->oldSize())
            Restored();
        break;
    }
    case QEvent::Close:
        // Closed from outside: the orderly end of the process.
        if (events_.Closed) events_.Closed();
        return true;
    default: break;
    }
    return false;
}

}  // namespace qintar
