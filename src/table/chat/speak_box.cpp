/*
 * Shows speech bubbles: shaped, translucent windows that take no focus, one per view seat, each
 * fading in, holding and fading out. CreateSpeakBox builds a seat's box once, cuts its shape from
 * the picture through SpeakBoxRegion, places it and starts its timer. showMe moves the box to its
 * seat's anchor, sets the fade values and restarts the fade from 0. FadeTick then drives the alpha
 * until the box hides itself. Anchors and offsets are in twips scaled by the frame's sx and sy,
 * and are turned into pixels by dividing by kTwips.
 */
#include "table/chat/speak_box.h"

#include "core/cards.h"
#include "core/window_geometry.h"
#include "desktop/window_effects.h"
#include "table/design_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace qintar {

namespace {

// Design units of the bubbles are twips.
constexpr double kTwips = kTwipsPerPixel;

struct SeatPlace {
    double Left, Top;
};

// lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Px(double value) { return static_cast<int>(std::lround(value)); }

// Where the bubble of each view seat stands, in twips from the table window's corner.
SeatPlace BubbleAnchor(const SpeakBoxFrame& f, int seat) {
    // A horizontal scale below 1 counts as a small table; it moves seat 4's left anchor from 11400
    // to 10200 twips. For example, with sx = sy = 1, seat 2 stands at (550, 1050).
    const bool small = f.sx < 1;
    const double sx = f.sx, sy = f.sy;
    const std::array<SeatPlace, kViewSeats> anchors = {{
        {1500 * sx, 8550 * sy},
        {1050 * sx, 3000 * sy + 1100 * sx},
        {1050 * sx - 500 * sx, 1050 * sy},
        {11400 * sx - 100 * sx - 500 * sx, 1050 * sy},
        {(small ? 10200 : 11400) * sx, 3000 * sy + 1100 * sx},
    }};
    // The seat is not checked here; showMe and CreateSpeakBox check the range first.
    return anchors[static_cast<std::size_t>(seat)];
}

}  // namespace

// Each row is scanned for runs of pixels whose RGB differs from the key, and each run adds a
// rectangle one pixel high. For example, a row key, key, A, B, key, C adds x = 2 with width 2 and
// x = 5 with width 1. A key below 1, 0 included, counts as none: it is taken from pixel (0,0) and
// written back to the caller.
QRegion SpeakBoxRegion(const QImage& drawn, std::int32_t& keyColour) {
    QRegion region;
    if (drawn.isNull()) return region;
    const QImage image = drawn.convertToFormat(QImage::Format_RGB32);
    if (keyColour < 1) keyColour = static_cast<std::int32_t>(image.pixel(0, 0) & 0xFFFFFFu);
    const QRgb key = static_cast<QRgb>(keyColour) & 0xFFFFFFu;
    const int columns = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < columns) {
            while (x < columns && (row[x] & 0xFFFFFFu) == key) ++x;
            if (x >= columns) break;
            const int start = x;
            while (x < columns && (row[x] & 0xFFFFFFu) != key) ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

QPixmap SpeakBoxPicture(int seat) {
    static const char* names[] = {"speak_box_0", "speak_box_1", "speak_box_2", "speak_box_3"};
    // Seats 0 to 2 have pictures of their own; every other seat, negatives included, uses
    // speak_box_3.
    const int picture = seat >= 0 && seat <= 2 ? seat : 3;
    return DesignPixmap(QString::fromLatin1(names[picture]));
}

void PhraseLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines are spaced 1.25 font heights apart, and each wraps at the label's width, at a word
    // boundary or anywhere.
    const qreal step = QFontMetricsF(font()).height() * 1.25;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        line.setPosition(QPointF(0, y));
        y += step;
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

frmSpeakBox::frmSpeakBox(QWidget* table) : QWidget(table, SideWindowFlags() | Qt::WindowDoesNotAcceptFocus) {
    setWindowTitle(QString::fromLatin1(kSpeakBoxCaption));
    KeepOutOfTaskBar(this);
    ShowWithoutActivating(this);
    setFocusPolicy(Qt::NoFocus);
    labPhrase = new PhraseLabel(this);
    labPhrase->setTextFormat(Qt::PlainText);
    labPhrase->setWordWrap(true);
    labPhrase->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labPhrase->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    labPhrase->setFont(font);
    QPalette pal = labPhrase->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    labPhrase->setPalette(pal);
    // The label's size in twips is divided by kTwips to give pixels.
    labPhrase->resize(Px(2100 / kTwips), Px(750 / kTwips));
    tmrFadeIn = new QTimer(this);
    tmrFadeIn->setInterval(kFadeTickMs);
    connect(tmrFadeIn, &QTimer::timeout, this, &frmSpeakBox::FadeTick);
}

void frmSpeakBox::TakePicture(int seat, std::int32_t& keyColour) {
    picture_ = SpeakBoxPicture(seat);
    if (picture_.isNull()) return;
    setFixedSize(picture_.size());
    // The picture as the window draws it: over the window's background colour.
    QImage drawn(picture_.size(), QImage::Format_RGB32);
    // Filling with the window colour first makes the picture's transparent parts take that colour,
    // so the corner key and the shape match what paintEvent draws.
    drawn.fill(palette().color(QPalette::Window));
    {
        QPainter p(&drawn);
        p.drawPixmap(0, 0, picture_);
    }
    region_ = SpeakBoxRegion(drawn, keyColour);
    SetWindowShape(this, region_);
}

void frmSpeakBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The same fill under the picture as in TakePicture, so the pixels on screen agree with the
    // cut shape.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.drawPixmap(0, 0, picture_);
}

void frmSpeakBox::SetWindowAlpha(int alpha) {
    // An alpha outside 0..255 is ignored and alpha_ keeps its old value, as happens when a
    // fade-out step takes MaxAlpha below 0.
    if (alpha < 0 || alpha > 255) return;
    alpha_ = alpha;
    qintar::SetWindowAlpha(this, alpha / 255.0);
}

void frmSpeakBox::SetTopMost(bool on) {
    // Changing a window flag in Qt hides a visible window, so a shown box is shown again
    // afterwards; an unchanged flag returns early.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();
}

void frmSpeakBox::showMe(const SpeakBoxFrame& f, int seat, const QString& phrase, int perc, int fadeIn, int fadeOut,
                         int showTime) {
    // Any other seat leaves the window where it is.
    if (seat >= 0 && seat < kViewSeats) {
        const SeatPlace at = BubbleAnchor(f, seat);
        move(Px(f.L + at.Left / kTwips), Px(f.T + at.Top / kTwips));
    }
    MaxAlpha = static_cast<std::int16_t>(perc);
    FadeInStep = static_cast<std::int16_t>(fadeIn);
    FadeOutStep = static_cast<std::int16_t>(fadeOut);
    HoldTime = static_cast<std::int16_t>(showTime);
    labPhrase->setText(phrase);
    // Restarting the timer with Level back at 0 starts the fade from nothing, even when an earlier
    // phrase was still fading.
    tmrFadeIn->start();
    Level = 0;
    // A bubble that ended, or was never shown, comes back at its place.
    if (!isVisible()) show();
}

// Trace with perc 200, fadeIn 20, fadeOut 20, showTime 100: the alpha rises by 20 each tick while
// Level stays below 200, ending at 180. It holds while Level is at most 300, because Level keeps
// counting up. From Level 320 on, MaxAlpha drops by 20 each tick, from 180 down to 0, and the box
// then hides.
void frmSpeakBox::FadeTick() {
    Level = static_cast<std::int16_t>(Level + FadeInStep);
    if (Level < MaxAlpha) SetWindowAlpha(Level);
    if (Level <= MaxAlpha + HoldTime) return;
    MaxAlpha = static_cast<std::int16_t>(MaxAlpha - FadeOutStep);
    SetWindowAlpha(MaxAlpha);
    // A step that takes MaxAlpha below 0 still ends here, because SetWindowAlpha ignores the
    // negative value.
    if (MaxAlpha > 1) return;
    // The bubble ends out of sight: hidden where it stood, not parked off the
    // screen, where a window manager would pull it back into view.
    tmrFadeIn->stop();
    labPhrase->clear();
    hide();
}

// --- Mod_SpeakBox -------------------------------------------------------------------------------------------------

void SpeakBoxes::CreateSpeakBox(const SpeakBoxFrame& f, int seat) {
    // A seat outside 0..4, or one that already has a box, is left unchanged, so each seat has at
    // most one box until CloseAll.
    if (seat < 0 || seat > 4 || boxes_[seat]) return;
    auto box = std::make_unique<frmSpeakBox>(table_);
    // The key starts at 0 for each box, so SpeakBoxRegion takes it from that box's own picture
    // corner.
    std::int32_t key = 0;
    box->Tag = QString::number(seat) + QStringLiteral("speak");
    box->TakePicture(seat, key);
    ++shaped_;
    box->labPhrase->setText(QStringLiteral("  "));

    const bool small = f.sx < 1;
    const double sx = f.sx, sy = f.sy;
    // The box size and the table's corner are converted to twips to match the anchors; the move
    // below divides by kTwips again.
    const double W = box->width() * kTwips, H = box->height() * kTwips;
    const double L = f.L * kTwips, T = f.T * kTwips;
    // The first place keeps one coordinate of the seat's anchor and lies off the screen in the other.
    const SeatPlace at = BubbleAnchor(f, seat);
    double left = 0, top = 0, labelLeft = 0, labelTop = 0;
    // Seats 0 and 1 start left of the screen at their anchor's height; seat 2 starts above and to
    // the left; seat 3 starts above at its anchor's left; any other seat starts at its full
    // anchor. On a small table, some label offsets grow by 50 twips.
    switch (seat) {
    case 0:
        left = -W, top = T + at.Top;
        labelLeft = 260 * sx, labelTop = 180 * sy;
        break;
    case 1:
        left = -W, top = T + at.Top;
        labelLeft = 570 * sx + (small ? 50 * sx : 0), labelTop = 350 * sy + (small ? 50 * sx : 0);
        break;
    case 2:
        left = -W - 500 * sx, top = -H;
        labelLeft = 450 * sx, labelTop = 620 * sy + (small ? 50 * sx : 0);
        break;
    case 3:
        left = L + at.Left, top = -H;
        labelLeft = small ? 260 * sx + 100 * sx : 250 * sx, labelTop = small ? 600 * sy : 500 * sy;
        break;
    default:
        left = L + at.Left, top = T + at.Top;
        labelLeft = 270 * sx, labelTop = 470 * sy + (small ? 50 * sx : 0);
        break;
    }
    box->move(Px(left / kTwips), Px(top / kTwips));
    box->labPhrase->move(Px(labelLeft / kTwips), Px(labelTop / kTwips));
    // Shown by showMe at its seat: the first place lies off the screen.
    box->SetTopMost(true);
    box->tmrFadeIn->start();
    boxes_[seat] = std::move(box);
}

frmSpeakBox* SpeakBoxes::Find(int seat) const {
    if (seat < 0 || seat > 4) return nullptr;
    return boxes_[seat].get();
}

void SpeakBoxes::CloseAll() {
    // Resetting destroys each window; Find then returns null and CreateSpeakBox may build the seat
    // again.
    for (auto& box : boxes_) box.reset();
}

// Only hides the boxes; their timers keep running, and showMe shows a box again.
void SpeakBoxes::HideAll() {
    for (auto& box : boxes_)
        if (box) box->hide();
}

// Unlike HideAll, stops each timer and sets alpha to 0 before hiding.
void SpeakBoxes::MakeTransparent() {
    for (auto& box : boxes_) {
        if (!box) continue;
        // Fully transparent is out of sight: hidden, so that no window system
        // without translucency shows it; the next phrase fades it in from nothing.
        box->tmrFadeIn->stop();
        box->SetWindowAlpha(0);
        box->SetTopMost(true);
        box->hide();
    }
}

}  // namespace qintar
