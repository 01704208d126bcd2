// The frame display (vshow1 on the table and in the zoom windows, and the own
// camera's picture vcap1): paints the last picture it was given, scaled into
// the control with its proportions kept, on a dark ground. An empty or
// undecodable frame leaves the last picture; with none yet the control is dark.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace qintar {

class VideoDisplay : public QWidget {
    Q_OBJECT
public:
    explicit VideoDisplay(QWidget* parent = nullptr);

    // Paints one frame; false when it could not be decoded (the last picture stays).
    bool ShowFrame(const QByteArray& frame);
    // Paints a picture that needs no decoding (the own camera's).
    void ShowImage(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    // Where the picture stands in the control: centred (the default), or at
    // the top where something covers the control's foot.
    void SetPictureAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
    // The part of the control the picture covers.
    QRect PictureRect() const;
    int FramesShown() const { return shown_; }

signals:
    void MouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    int shown_ = 0;
    Qt::Alignment alignment_ = Qt::AlignCenter;
};

}  // namespace qintar
