#include "video/widgets/video_display.h"

#include "video/camera/frame_codec.h"

#include <QMouseEvent>
#include <QPainter>

namespace qintar {

VideoDisplay::VideoDisplay(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool VideoDisplay::ShowFrame(const QByteArray& frame) {
    std::optional<QImage> picture = DecodeFrame(frame);
    if (!picture) return false;
    ShowImage(*picture);
    return true;
}

void VideoDisplay::ShowImage(const QImage& picture) {
    if (picture.isNull()) return;
    picture_ = picture;
    ++shown_;
    update();
}

QRect VideoDisplay::PictureRect() const {
    if (picture_.isNull()) return {};
    const QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const int left = (width() - size.width()) / 2;
    const int top = (alignment_ & Qt::AlignTop) ? 0 : (height() - size.height()) / 2;
    return QRect(QPoint(left, top), size);
}

void VideoDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(16, 20, 24));
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(), picture_);
}

void VideoDisplay::mouseMoveEvent(QMouseEvent* event) {
    emit MouseMoved();
    // The move is the pane's alone: the table under it would hide the card it shows.
    event->accept();
}

}  // namespace qintar
