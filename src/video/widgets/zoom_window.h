// A zoom window (frm_Local for the own camera, frm_Remote1..4 for view seats
// 1..4): one seat's video larger than its pane, in a borderless topmost window
// with its own background, dragged by its margins and closed, enlarged or
// shrunk by its three buttons. Lengths are held in twips before scaling and
// turned into pixels only when applied.
#pragma once

#include "desktop/window_drag.h"
#include "video/widgets/video_display.h"

#include <QLabel>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>

namespace qintar {

enum class ZoomSize { None = -1, Small = 0, Normal = 1, Large = 2 };

// Window and display lengths of one size, in twips before scaling.
struct ZoomSizeTwips {
    double Width, Height;
    double DisplayWidth, DisplayHeight, DisplayLeft, DisplayTop;
};
ZoomSizeTwips ZoomSizeOf(ZoomSize size);

// Pixels of a length in twips at a scale, rounded the way a window size is.
int TwipsToPixels(double twips, double scale);

// Where the window of view seat `seat` opens from the table's bar, and where
// a resize to `size` puts it: the top-left corner in screen pixels, from the
// table window's outer rectangle and the zoom window's own size.
QPointF ZoomOpenPlace(int seat, const QRectF& table, double w, double h);
QPointF ZoomResizePlace(int seat, ZoomSize size, const QRectF& table, double w, double h);

// A picture button of the zoom window (stretched picture): it acts on a left
// click, the button pressed and let go over it.
class ZoomButton : public QLabel {
    Q_OBJECT
public:
    explicit ZoomButton(QWidget* parent);
signals:
    void Clicked();
};

class ZoomWindow : public QWidget {
    Q_OBJECT
public:
    // The window of view seat `seat` (0 own camera, 1..4), laid out at the
    // normal size with the creation layout of its buttons. `table` gives the
    // table window's outer rectangle whenever a resize places the window.
    // table: the table window's frame on the screen; parent: the window it stays in front of.
    ZoomWindow(int seat, double scaleX, double scaleY, std::function<QRect()> table, QWidget* parent = nullptr);

    int Seat() const { return seat_; }
    // The size recognised from the window's width in whole pixels.
    ZoomSize CurrentSize() const;
    int BgResOffset() const { return bgResOffset_; }
    int BackgroundResId() const { return backgroundResId_; }

    // ImgCmd(0..2): close, enlarge, shrink.
    void ImgCmdClick(int index);

    VideoDisplay* vshow1 = nullptr;
    std::array<ZoomButton*, 3> ImgCmd{};
    // Button lengths as last set, in twips before scaling (left, top, width, height).
    std::array<QRectF, 3> ButtonTwips{};

signals:
    // A resize finished: the owner sets ZoomSeat and starts the repaint.
    void Resized(int seat);
    // The window is closing: it is no longer open, though deleted only later.
    void Closing(int seat);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void LoadBackground(int index);
    void ResizeTo(ZoomSize size);
    void ApplyButtons();
    int X(double twips) const { return TwipsToPixels(twips, scaleX_); }
    int Y(double twips) const { return TwipsToPixels(twips, scaleY_); }

    int seat_;
    double scaleX_, scaleY_;
    std::function<QRect()> table_;
    int bgResOffset_ = 0;
    int backgroundResId_ = 0;
    QPixmap background_;
    WindowDrag drag_{*this};  // by the margins around the display
};

}  // namespace qintar
