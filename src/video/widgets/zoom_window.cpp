#include "video/widgets/zoom_window.h"

#include "core/window_geometry.h"
#include "desktop/click_gate.h"
#include "desktop/window_effects.h"
#include "services/picture_resources.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace qintar {

namespace {

constexpr int kFirstBackgroundResId = 870;  // small, normal, large; +3 for the small screen set

// The buttons' lengths in twips before scaling: left of ImgCmd(0..2), top, width, height.
struct ButtonRow {
    std::array<double, 3> Left;
    double Top, Width, Height;
};
constexpr ButtonRow kCreated{{3765, 3427.5, 3090}, 0, 225, 240};
constexpr ButtonRow kNormal{{3750, 3380, 3000}, 0, 225, 240};
constexpr ButtonRow kSmall{{2395, 2185, 1975}, 30, 150, 160};
constexpr ButtonRow kLarge{{6022.5, 5625, 5227.5}, 80, 337.5, 360};

const char* const kButtonPictures[3] = {"zoom_close", "zoom_enlarge", "zoom_shrink"};
const char* const kOwnTips[3] = {"关闭", "放大", "缩小"};

}  // namespace

ZoomSizeTwips ZoomSizeOf(ZoomSize size) {
    switch (size) {
    case ZoomSize::Small: return {2625, 2070, 2400, 1800, 110, 230};
    case ZoomSize::Large: return {6510, 5115, 6000, 4500, 240, 480};
    default: return {4140, 3225, 3840, 2880, 150, 240};
    }
}

int TwipsToPixels(double twips, double scale) { return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel)); }

QPointF ZoomOpenPlace(int seat, const QRectF& t, double w, double h) {
    const double top = t.top() + (t.height() - h) / 2 + (seat == 0 ? 0.2 : -0.2) * t.height();
    double dx = 0;
    switch (seat) {
    case 0: dx = -0.2; break;
    case 1: dx = -0.25; break;
    case 2: dx = 0; break;
    default: dx = 0.25; break;
    }
    return {t.left() + (t.width() - w) / 2 + dx * t.width(), top};
}

QPointF ZoomResizePlace(int seat, ZoomSize size, const QRectF& t, double w, double h) {
    if (size == ZoomSize::Large) {
        const double left = seat == 2 ? t.left() + t.width() - w - 0.05 * t.width() : t.left() + 0.05 * t.width();
        const double top = seat == 0 ? t.top() + t.height() - h - 0.07 * t.height() : t.top() + 0.07 * t.height();
        return {left, top};
    }
    const double top = t.top() + (t.height() - h) / 2 + (seat == 0 ? 0.2 : -0.2) * t.height();
    const double left = t.left() + (t.width() - w) / 2 + (seat == 2 ? 0.2 : -0.2) * t.width();
    return {left, top};
}

ZoomButton::ZoomButton(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
    ActOnClick(this, [this] { emit Clicked(); });
}

ZoomWindow::ZoomWindow(int seat, double scaleX, double scaleY, std::function<QRect()> table, QWidget* parent)
    : QWidget(parent, SideWindowFlags() | Qt::WindowStaysOnTopHint),
      seat_(seat),
      scaleX_(scaleX),
      scaleY_(scaleY),
      table_(std::move(table)) {
    setAttribute(Qt::WA_DeleteOnClose);
    KeepOutOfTaskBar(this);
    setWindowTitle(seat == 0 ? QStringLiteral("frm_Local") : QStringLiteral("frm_Remote%1").arg(seat));
    bgResOffset_ = scaleX_ < 1.0 ? 3 : 0;
    LoadBackground(1);
    vshow1 = new VideoDisplay(this);
    const ZoomSizeTwips n = ZoomSizeOf(ZoomSize::Normal);
    setFixedSize(X(n.Width), Y(n.Height));
    vshow1->setGeometry(X(n.DisplayLeft), Y(n.DisplayTop), X(n.DisplayWidth), Y(n.DisplayHeight));
    for (int i = 0; i < 3; ++i) {
        ImgCmd[i] = new ZoomButton(this);
        ImgCmd[i]->setPixmap(QPixmap::fromImage(DesignPicture(QString::fromLatin1(kButtonPictures[i]))));
        ImgCmd[i]->setCursor(Qt::PointingHandCursor);
        if (seat_ == 0) ImgCmd[i]->setToolTip(QString::fromUtf8(kOwnTips[i]));
        ButtonTwips[i] = QRectF(kCreated.Left[i], kCreated.Top, kCreated.Width, kCreated.Height);
        connect(ImgCmd[i], &ZoomButton::Clicked, this, [this, i] { ImgCmdClick(i); });
    }
    ApplyButtons();
}

void ZoomWindow::LoadBackground(int index) {
    const int id = kFirstBackgroundResId + index + bgResOffset_;
    const QImage picture = ResourceImage(id);
    if (picture.isNull()) return;  // the background stays as it was
    background_ = QPixmap::fromImage(picture);
    backgroundResId_ = id;
    update();
}

ZoomSize ZoomWindow::CurrentSize() const {
    for (ZoomSize s : {ZoomSize::Small, ZoomSize::Normal, ZoomSize::Large})
        if (width() == X(ZoomSizeOf(s).Width)) return s;
    return ZoomSize::None;
}

void ZoomWindow::ImgCmdClick(int index) {
    const ZoomSize now = CurrentSize();
    switch (index) {
    case 0: close(); break;
    case 1:
        if (now == ZoomSize::Small)
            ResizeTo(ZoomSize::Normal);
        else if (now == ZoomSize::Normal)
            ResizeTo(ZoomSize::Large);
        break;
    case 2:
        if (now == ZoomSize::Large)
            ResizeTo(ZoomSize::Normal);
        else if (now == ZoomSize::Normal)
            ResizeTo(ZoomSize::Small);
        break;
    default: break;
    }
}

void ZoomWindow::ResizeTo(ZoomSize size) {
    const ZoomSizeTwips s = ZoomSizeOf(size);
    LoadBackground(static_cast<int>(size));
    setFixedSize(X(s.Width), Y(s.Height));
    const QPointF at = ZoomResizePlace(seat_, size, QRectF(table_ ? table_() : QRect()), width(), height());
    move(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    vshow1->setGeometry(X(s.DisplayLeft), Y(s.DisplayTop), X(s.DisplayWidth), Y(s.DisplayHeight));
    emit Resized(seat_);
    const ButtonRow& row = size == ZoomSize::Small ? kSmall : size == ZoomSize::Large ? kLarge : kNormal;
    for (int i = 0; i < 3; ++i) ButtonTwips[i] = QRectF(row.Left[i], row.Top, row.Width, row.Height);
    ApplyButtons();
}

void ZoomWindow::ApplyButtons() {
    for (int i = 0; i < 3; ++i) {
        const QRectF& r = ButtonTwips[i];
        ImgCmd[i]->setGeometry(X(r.left()), Y(r.top()), X(r.width()), Y(r.height()));
        ImgCmd[i]->raise();
    }
}

void ZoomWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_.isNull())
        p.fillRect(rect(), QColor(60, 24, 18));
    else
        p.drawPixmap(0, 0, background_);  // unscaled: each picture has the size of its window
}

void ZoomWindow::closeEvent(QCloseEvent* event) {
    emit Closing(seat_);
    QWidget::closeEvent(event);
}

void ZoomWindow::mousePressEvent(QMouseEvent* event) {
    // Only the margins around the display drag; presses on the display or a button do not.
    if (childAt(event->position().toPoint()) != nullptr) return;
    drag_.Press(*event);
}

void ZoomWindow::mouseMoveEvent(QMouseEvent* event) { drag_.Move(*event); }

void ZoomWindow::mouseReleaseEvent(QMouseEvent*) { drag_.Release(); }

}  // namespace qintar
