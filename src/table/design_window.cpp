/*
 * Builds the design window with side-window flags, keeps it out of the task bar, sizes it to its
 * picture and makes it partly transparent. It paints the picture at its corner. Each mouse press,
 * move and release goes to the drag helper first and then to the widget's own handling.
 */
#include "table/design_window.h"

#include "desktop/window_effects.h"
#include "table/design_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace qintar {

DesignWindow::DesignWindow(const QString& designName, const QString& caption, QWidget* parent)
    : QWidget(parent, SideWindowFlags()), background_(DesignPixmap(designName)) {
    setWindowTitle(caption);
    KeepOutOfTaskBar(this);
    // With no picture the window is not given a fixed size.
    if (!background_.isNull()) setFixedSize(background_.size());
    SetWindowAlpha(this, kSideWindowOpacity);
}

void DesignWindow::CentreOver(const QWidget* other) {
    if (other == nullptr) return;
    // A minimised window's frame geometry does not show where it will come back, so its normal
    // geometry is used instead.
    const QRect area = other->isMinimized() ? other->normalGeometry() : other->frameGeometry();
    // For example, a window 300 by 200 over one at (100, 50) sized 800 by 600 goes to (350, 250).
    // Odd remainders are dropped by integer division.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void DesignWindow::SetTopMost(bool on) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();  // changing the flags hides the window
}

void DesignWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
}

void DesignWindow::mousePressEvent(QMouseEvent* event) {
    drag_.Press(*event);
    QWidget::mousePressEvent(event);
}

void DesignWindow::mouseMoveEvent(QMouseEvent* event) {
    drag_.Move(*event);
    QWidget::mouseMoveEvent(event);
}

void DesignWindow::mouseReleaseEvent(QMouseEvent* event) {
    drag_.Release();
    QWidget::mouseReleaseEvent(event);
}

}  // namespace qintar
