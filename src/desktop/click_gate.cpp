/*
 * Turns raw mouse events into clicks. ClickGate remembers whether the left button went down on the
 * control. ClickFilter feeds it a widget's events and runs the action on a click.
 */
#include "desktop/click_gate.h"

#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <utility>

namespace qintar {

void ClickGate::Press(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) held_ = true;
}

bool ClickGate::Release(const QMouseEvent& event, const QWidget& control) {
    // Other buttons neither click nor clear the held state.
    if (event.button() != Qt::LeftButton) return false;
    const bool click = held_ && control.rect().contains(event.position().toPoint());
    held_ = false;
    return click;
}

namespace {
class ClickFilter final : public QObject {
public:
    // The widget is the filter's parent, so the filter is deleted with it.
    ClickFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget), widget_(widget), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != widget_) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: gate_.Press(*static_cast<QMouseEvent*>(event)); return true;
        // Swallowed without Press, so held_ stays false and the release after a double click is no
        // click.
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::MouseButtonRelease:
            if (gate_.Release(*static_cast<QMouseEvent*>(event), *widget_) && action_) action_();
            return true;
        // Only mouse presses, releases and double clicks are consumed.
        default: return false;
        }
    }

private:
    QWidget* widget_;
    std::function<void()> action_;
    ClickGate gate_;
};
}  // namespace

void ActOnClick(QWidget* widget, std::function<void()> action) {
    widget->installEventFilter(new ClickFilter(widget, std::move(action)));
}

}  // namespace qintar
