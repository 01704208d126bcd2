#include "table/image_control.h"

#include "table/design_picture.h"
#include "table/picture_control.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

namespace qintar {

ImageControl::ImageControl(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void ImageControl::SetStretch(bool on) {
    setScaledContents(on);
    if (!on && HasPicture()) resize(pixmap().size());
}

bool ImageControl::LoadPicture(int resId) {
    if (!ShowResPicture(this, resId)) return false;
    if (!Stretch()) resize(pixmap().size());
    return true;
}

bool ImageControl::SetPicture(const QPixmap& picture) {
    if (picture.isNull()) return false;
    setPixmap(picture);
    if (!Stretch()) resize(picture.size());
    return true;
}

void ImageControl::ClearPicture() { clear(); }

bool ImageControl::HasPicture() const { return !pixmap().isNull(); }

void ImageControl::ReportPress(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton) emit LeftPressed();
    if (event.button() == Qt::RightButton) emit RightPressed();
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
    click_.Press(*event);
    ReportPress(*event);
    QLabel::mousePressEvent(event);
    // A press on a control is that control's: it never reaches the table beneath.
    event->accept();
}

// The second press of a double click comes as this event alone. It is a press
// (a card is raised or lowered again) but starts no click: a button acts once.
void ImageControl::mouseDoubleClickEvent(QMouseEvent* event) {
    ReportPress(*event);
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = click_.Release(*event, *this);
    QLabel::mouseReleaseEvent(event);
    event->accept();
    if (click) emit Clicked();
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved();
    // The move is this control's alone: the table surface under it does not see it.
    event->accept();
}

void ImageControl::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QPixmap picture = pixmap();
    if (!picture.isNull()) {
        // Drawn as it is whether the control is enabled or not: a disabled button keeps its looks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (Stretch())
            painter.drawPixmap(rect(), picture);
        else
            painter.drawPixmap(0, 0, picture);
        return;
    }
    if (fallback_.isValid()) {
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, fallback_.lighter(125));
        shade.setColorAt(1, fallback_.darker(125));
        painter.fillRect(rect(), shade);
        painter.setPen(fallback_.lighter(160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    painter.end();
    QLabel::paintEvent(event);  // a caption, if any
}

TableSurface::TableSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void TableSurface::SetBackground(const QString& designName) {
    if (designName == backgroundName_) return;
    backgroundName_ = designName;
    background_ = QPixmap();
    backgroundRead_ = false;
    update();
}

void TableSurface::paintEvent(QPaintEvent*) {
    if (!backgroundRead_) {
        backgroundRead_ = true;
        if (!backgroundName_.isEmpty()) background_ = DesignPixmap(backgroundName_);
    }
    QPainter painter(this);
    if (!background_.isNull()) {
        painter.drawPixmap(0, 0, background_);
        return;
    }
    // No table picture: a felt of our own.
    QRadialGradient felt(rect().center(), 0.75 * width());
    felt.setColorAt(0, QColor(36, 122, 74));
    felt.setColorAt(1, QColor(14, 62, 38));
    painter.fillRect(rect(), felt);
}

void TableSurface::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved();
    QWidget::mouseMoveEvent(event);
}

void TableSurface::mousePressEvent(QMouseEvent* event) {
    const int button = event->button() == Qt::LeftButton ? 1 : (event->button() == Qt::RightButton ? 2 : 0);
    emit Pressed(button);
    QWidget::mousePressEvent(event);
}

}  // namespace qintar
