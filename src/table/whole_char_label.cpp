/*
 * Draws a one-line label's text so that no character is ever cut off. TextWidth works out the
 * room: the contents width, cut back where the parent ends and where a shown sibling cover stands
 * to the right on overlapping rows. paintEvent leaves the drawing to QLabel when the text fits,
 * wraps or has line breaks. Otherwise a Whole label is drawn in a narrower font from FontFitting,
 * and a Name label shows the start that WholeCharsWithin returns. EndBefore watches the covers
 * through an event filter so the label repaints when one of them changes.
 */
#include "table/whole_char_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace qintar {

namespace {
// The narrowest face a whole text is drawn in, in hundredths of the normal width.
constexpr int kLeastStretch = 50;
// The pixels left clear between a text and what is drawn over the label.
constexpr int kCoverGap = 2;
}  // namespace

QString WholeCharsWithin(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
    // Walks grapheme boundaries and stops at the first start that is too wide. For "abc" at 12 px
    // a letter and width 30: end 1 gives 12 and end 2 gives 24, both fit, while end 3 gives 36 and
    // breaks, so the result is "ab". If even the first grapheme is too wide the result is empty.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = characters.toNextBoundary(); end > 0; end = characters.toNextBoundary()) {
        if (metrics.horizontalAdvance(text.left(end)) > width) break;
        fits = end;
    }
    return text.left(fits);
}

QFont FontFitting(const QFont& font, const QString& text, int width) {
    const int advance = QFontMetrics(font).horizontalAdvance(text);
    // The advance <= 0 test keeps the division below from dividing by zero.
    if (advance <= width || advance <= 0) return font;
    QFont narrow = font;
    // The first guess is proportional: an advance of 200 in a width of 150 gives 75. The loop then
    // steps down one at a time and stops at kLeastStretch whether or not the text fits.
    int stretch = std::max(kLeastStretch, 100 * width / advance);
    narrow.setStretch(stretch);
    while (stretch > kLeastStretch && QFontMetrics(narrow).horizontalAdvance(text) > width)
        narrow.setStretch(--stretch);
    return narrow;
}

int WholeCharLabel::TextWidth() const {
    const QRect inside = contentsRect();
    int width = inside.width();
    const QWidget* parent = parentWidget();
    // A child's room ends at its parent's right edge, measured from the contents' left in parent
    // coordinates.
    if (parent != nullptr && !isWindow()) width = std::min(width, parent->width() - x() - inside.left());
    const QRect at = geometry();
    for (const QPointer<QWidget>& cover : covers_) {
        // Geometries are compared in parent coordinates, so only shown siblings count; deleted
        // covers read as null through QPointer.
        if (cover.isNull() || cover->parentWidget() != parent || !cover->isVisibleTo(parent)) continue;
        const QRect c = cover->geometry();
        // Only a cover whose left edge is right of the label's left and whose rows overlap the
        // label's rows shortens the text.
        if (c.left() > at.left() && c.top() <= at.bottom() && c.bottom() >= at.top())
            width = std::min(width, c.left() - kCoverGap - x() - inside.left());
    }
    return std::max(0, width);
}

void WholeCharLabel::EndBefore(const std::vector<QWidget*>& covers) {
    // The filter is taken off the old covers first, so a cover that was dropped no longer triggers
    // repaints.
    for (const QPointer<QWidget>& cover : covers_)
        if (!cover.isNull()) cover->removeEventFilter(this);
    covers_.assign(covers.begin(), covers.end());
    for (QWidget* cover : covers) cover->installEventFilter(this);
    update();
}

bool WholeCharLabel::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: update(); break;
    default: break;
    }
    return QLabel::eventFilter(watched, event);
}

void WholeCharLabel::paintEvent(QPaintEvent* event) {
    const QString all = text();
    const int width = TextWidth();
    // Wrapped, multi-line or fitting text keeps QLabel's own drawing.
    if (wordWrap() || all.contains(QLatin1Char('\n')) || fontMetrics().horizontalAdvance(all) <= width) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QRect inside = contentsRect();
    inside.setWidth(width);
    if (kind_ == LabelText::Whole) {
        painter.setFont(FontFitting(font(), all, width));
        style()->drawItemText(&painter, inside, int(alignment()), palette(), isEnabled(), all, foregroundRole());
        return;
    }
    // The cut start is always left-aligned, keeping only the vertical part of the label's
    // alignment.
    const Qt::Alignment from = Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask);
    style()->drawItemText(&painter, inside, int(from), palette(), isEnabled(),
                          WholeCharsWithin(all, fontMetrics(), width), foregroundRole());
}

}  // namespace qintar
