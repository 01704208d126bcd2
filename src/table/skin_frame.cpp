/*
 * Draws the table window's own frame and runs its controls. The constructor builds the icon,
 * caption, drag strip and buttons hidden. ShowPictures must run before PaintSkinFrame, because the
 * buttons copy their looks from hidden pictures 1 to 3. PaintSkinFrame computes the layout, places
 * and shows the controls and asks for a repaint, and the window's paint calls PaintPieces. An
 * event filter on the two buttons and the strip switches the buttons' looks and drags the window,
 * and FrameButtonsNormal keeps the hover look from being reset on every move.
 */
#include "table/skin_frame.h"

#include "table/design_picture.h"
#include "table/pixel_rect.h"

#include <QCursor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <cmath>

namespace qintar {

namespace {

// Twips to fractional pixels; pixel rects are rounded later with NearestPixelRect where a widget
// needs them.
QRectF Pixels(const TwipRect& r) {
    return {double(r.Left) / kTwipsPerPixel, double(r.Top) / kTwipsPerPixel, double(r.Width) / kTwipsPerPixel,
            double(r.Height) / kTwipsPerPixel};
}

// The caption in bold, drawn from the regular face: its outline filled and traced with a pen of the same colour,
// as wide as the strokes a bold face adds. The bold face's own file would stay resident for these few letters.
class BoldCaption final : public QLabel {
public:
    BoldCaption(const QString& text, QWidget* parent) : QLabel(text, parent) {}

    QSize sizeHint() const override { return QLabel::sizeHint() + Widening(); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint() + Widening(); }

protected:
    // The box is inset by half the pen on each side so the traced stroke stays inside the label.
    // The baseline is placed so that the line's height is centred vertically.
    void paintEvent(QPaintEvent*) override {
        const QFontMetricsF metrics(font());
        const QString shown = text();
        const double pen = Pen();
        const QRectF box = QRectF(contentsRect()).adjusted(pen / 2, 0, -pen / 2, 0);
        QPainterPath outline;
        outline.addText(box.left(), box.top() + (box.height() - metrics.height()) / 2 + metrics.ascent(), font(),
                        shown);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = palette().color(QPalette::WindowText);
        painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(colour);
        painter.drawPath(outline);
    }

private:
    // A fourteenth of the em: about what the bold face adds to the regular strokes.
    double Pen() const { return QFontInfo(font()).pixelSize() / 14.0; }
    // Rounded up in both directions; for example a 21-pixel em gives a pen of 1.5 and a widening
    // of 2 by 2.
    QSize Widening() const {
        const int extra = int(std::ceil(Pen()));
        return {extra, extra};
    }
};

// The clickable button, picture 0, with a hand cursor and a tip; it stays hidden until the frame
// is painted.
ImageControl* MakeButton(QWidget& window, const QString& tip) {
    auto* b = new ImageControl(&window);
    b->SetStretch(true);
    b->resize(kFrameButtonTw / kTwipsPerPixel, kFrameButtonTw / kTwipsPerPixel);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tip);
    b->hide();
    return b;
}

// A hidden holder for one of the button's looks, never shown itself.
ImageControl* MakeButtonPicture(QWidget& window) {
    auto* p = new ImageControl(&window);
    p->SetStretch(true);
    p->resize(kFrameButtonTw / kTwipsPerPixel, kFrameButtonTw / kTwipsPerPixel);
    p->hide();
    return p;
}

// The buttons' three looks, pictures 1 to 3.
constexpr const char* kLooks[] = {"normal", "hover", "pressed"};

// Picture 1 to 3 picks kLooks[picture - 1]; for example ("close", 2) gives "frame_close_hover". A
// picture outside 1 to 3 reads past the array.
QString ButtonPictureName(const char* button, int picture) {
    return QStringLiteral("frame_%1_%2").arg(QLatin1String(button), QLatin1String(kLooks[picture - 1]));
}

}  // namespace

// Parented to the window, so the window deletes the frame with its controls.
SkinFrame::SkinFrame(QWidget& window) : QObject(&window), window_(window) {
    LbMove = new QLabel(&window);
    LbMove->setAttribute(Qt::WA_TranslucentBackground);
    LbMove->setMouseTracking(true);
    LbMove->setObjectName(QStringLiteral("LbMove"));
    LbMove->hide();

    lcaption = new BoldCaption(QStringLiteral("擎穹"), &window);
    lcaption->setTextFormat(Qt::PlainText);
    lcaption->setAttribute(Qt::WA_TranslucentBackground);
    lcaption->setAttribute(Qt::WA_TransparentForMouseEvents);  // the strip under it takes the pointer
    QFont captionFont(QStringLiteral("宋体"));
    captionFont.setPointSizeF(10.5);
    lcaption->setFont(captionFont);
    lcaption->setObjectName(QStringLiteral("lcaption"));
    lcaption->hide();

    ImgIcon = new QLabel(&window);
    ImgIcon->setScaledContents(true);
    ImgIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ImgIcon->setObjectName(QStringLiteral("ImgIcon"));
    ImgIcon->hide();

    ImgMin[0] = MakeButton(window, QStringLiteral("最小化"));
    ImgClose[0] = MakeButton(window, QStringLiteral("关闭"));
    for (int i = 1; i <= 3; ++i) {
        ImgClose[i] = MakeButtonPicture(window);
        ImgMin[i] = MakeButtonPicture(window);
    }
    for (int i = 0; i < 4; ++i) {
        ImgClose[i]->setObjectName(QStringLiteral("ImgClose_%1").arg(i));
        ImgMin[i]->setObjectName(QStringLiteral("ImgMin_%1").arg(i));
    }
    // Only picture 0 of each button and the strip are filtered; the hidden pictures take no
    // events.
    ImgClose[0]->installEventFilter(this);
    ImgMin[0]->installEventFilter(this);
    connect(ImgClose[0], &ImageControl::Clicked, this, [this] {
        if (OnClose) OnClose();
    });
    connect(ImgMin[0], &ImageControl::Clicked, this, [this] {
        if (OnMinimise) OnMinimise();
    });
    LbMove->installEventFilter(this);
}

void SkinFrame::ShowPictures() {
    // Loaded with the same names PictureNames lists.
    Skin = DesignPixmap(QStringLiteral("skin"));
    for (int i = 1; i <= 3; ++i) {
        ImgClose[i]->SetPicture(DesignPixmap(ButtonPictureName("close", i)));
        ImgMin[i]->SetPicture(DesignPixmap(ButtonPictureName("min", i)));
    }
}

std::vector<QString> SkinFrame::PictureNames() {
    std::vector<QString> names = {QStringLiteral("skin")};
    for (int i = 1; i <= 3; ++i) {
        names.push_back(ButtonPictureName("close", i));
        names.push_back(ButtonPictureName("min", i));
    }
    return names;
}

void SkinFrame::PaintSkinFrame(QSize windowSize) {
    const QSize button = ImgClose[0]->size();
    // The window width serves both as the frame width and as the inner width that places the
    // buttons.
    layout_ = SkinFrameLayoutFor(TwipsFromPixels(windowSize.width()), TwipsFromPixels(windowSize.height()),
                                 TwipsFromPixels(windowSize.width()), TwipsFromPixels(button.width()),
                                 TwipsFromPixels(button.height()));
    painted_ = true;
    window_.update();

    // The icon, when the window has one.
    const QIcon icon = window_.windowIcon();
    if (!icon.isNull()) {
        const QRect at = NearestPixelRect(Pixels(layout_.ImgIcon));
        // Taken at twice the placed size, and the label scales it down to fit.
        ImgIcon->setPixmap(icon.pixmap(at.size() * 2));
        ImgIcon->setGeometry(at);
        ImgIcon->show();
    }

    // The drag strip first, so the buttons and the caption lie above it.
    LbMove->setGeometry(NearestPixelRect(Pixels(layout_.LbMove)));
    LbMove->show();
    LbMove->raise();

    ImgClose[0]->setGeometry(NearestPixelRect(Pixels(layout_.ImgClose)));
    // Picture 0 is given the normal look before it shows.
    ShowPicture(ImgClose, kButtonNormal);
    ImgClose[0]->show();
    ImgClose[0]->raise();
    ImgMin[0]->setGeometry(NearestPixelRect(Pixels(layout_.ImgMin)));
    ShowPicture(ImgMin, kButtonNormal);
    ImgMin[0]->show();
    ImgMin[0]->raise();

    // Sized to its text only now, before it is placed at the layout's caption point.
    lcaption->adjustSize();  // its text laid out when the frame first shows, not when the window is built
    lcaption->move(int(std::lround(double(layout_.CaptionLeft) / kTwipsPerPixel)),
                   int(std::lround(double(layout_.CaptionTop) / kTwipsPerPixel)));
    QPalette pal = lcaption->palette();
    pal.setColor(QPalette::WindowText, QColor(255, 255, 255));
    lcaption->setPalette(pal);
    lcaption->show();
    lcaption->raise();
}

void SkinFrame::PaintPieces(QPainter& painter) const {
    // Nothing is drawn before the first PaintSkinFrame or when the skin picture failed to load.
    if (!painted_ || Skin.isNull()) return;
    // The stretched middle pieces are scaled without smoothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const SkinPiece& piece : layout_.Pieces) {
        // A piece with no area, such as the middle strips when the window is narrower than two
        // borders, is skipped.
        if (piece.Destination.Width <= 0 || piece.Destination.Height <= 0) continue;
        painter.drawPixmap(Pixels(piece.Destination), Skin, Pixels(piece.Source));
    }
}

void SkinFrame::ShowPicture(std::array<ImageControl*, 4>& button, int picture) {
    // Copies the hidden look into the visible button; copying an unloaded look yields an empty
    // picture.
    button[0]->SetPicture(button[picture]->pixmap());
}

void SkinFrame::BothNormal() {
    // Returns early when the buttons already show normal, so the pictures are not copied again on
    // every move over the surface.
    if (FrameButtonsNormal) return;
    FrameButtonsNormal = true;
    ShowPicture(ImgClose, kButtonNormal);
    ShowPicture(ImgMin, kButtonNormal);
}

void SkinFrame::WindowSurfaceMoved() { BothNormal(); }

bool SkinFrame::ButtonEvent(std::array<ImageControl*, 4>& button, QEvent* event) {
    // The press and the release go on to the button, which acts on the click.
    switch (event->type()) {
    // Press and release return false so the button still sees them and emits Clicked.
    case QEvent::MouseButtonPress: ShowPicture(button, kButtonPressed); return false;
    case QEvent::MouseButtonRelease: ShowPicture(button, kButtonHover); return false;
    // The hover look is set only on the first move after the buttons were normal; BothNormal
    // re-arms it.
    case QEvent::MouseMove:
        if (FrameButtonsNormal) {
            ShowPicture(button, kButtonHover);
            FrameButtonsNormal = false;
        }
        // Eaten so the move does not reach the window surface, where it would reset the buttons to
        // normal.
        return true;  // not the window surface's
    default: return false;
    }
}

bool SkinFrame::StripEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove: {
        // While a drag is under way the move goes to the drag alone; otherwise the strip shows an
        // arrow and resets the buttons.
        if (drag_.Move(*static_cast<QMouseEvent*>(event))) return true;
        LbMove->setCursor(Qt::ArrowCursor);
        BothNormal();
        return true;
    }
    case QEvent::MouseButtonPress: {
        // A press that starts no drag is still eaten, but OnDragStart is not called and the cursor
        // is unchanged.
        if (!drag_.Press(*static_cast<QMouseEvent*>(event))) return true;
        if (OnDragStart) OnDragStart();
        LbMove->setCursor(Qt::SizeAllCursor);
        return true;
    }
    case QEvent::MouseButtonRelease: drag_.Release(); return true;
    default: return false;
    }
}

// Events of any other watched object go on as usual.
bool SkinFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ImgClose[0]) return ButtonEvent(ImgClose, event);
    if (watched == ImgMin[0]) return ButtonEvent(ImgMin, event);
    if (watched == LbMove) return StripEvent(event);
    return QObject::eventFilter(watched, event);
}

}  // namespace qintar
