// A window that stays the front window of the program while it is shown. A
// window manager restacks a program's windows when it hands the focus to one
// of them (after a click, or when another program's window closes), and a
// window shown later goes on top of the others: either may put a sibling in
// front of it. So whenever a window of the program gets the focus or another
// one is shown, the kept window is raised again, once that event has been
// handled. While a window of another program has the focus, that window stays
// in front: the program's other windows kept on top are put behind the kept
// window instead. A message box (a dialog waiting for its answer) stays in
// front of the kept window.
#pragma once

#include <QObject>

class QWidget;
class QWindow;

namespace qintar {

class FrontWindow final : public QObject {
public:
    // Keeps `window` in front from its next show; a child of the window, it
    // goes with it.
    explicit FrontWindow(QWidget& window);
    ~FrontWindow() override;
    FrontWindow(const FrontWindow&) = delete;
    FrontWindow& operator=(const FrontWindow&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(bool on);
    void FocusMoved(QWindow* focus);
    // Restacks once the event being handled is done (several events at once restack once).
    void RestackSoon();
    void Restack();

    QWidget& window_;
    bool watching_ = false;
    bool pending_ = false;
    QMetaObject::Connection focusWatch_;
};

}  // namespace qintar
