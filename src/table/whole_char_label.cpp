#include "table/whole_char_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace qintar {

namespace {
// The narrowest face a whole text is drawn in, in hundredths of the normal width.
constexpr int kLeastStretch = 50;
}  // namespace

QString WholeCharsWithin(const QString& text, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(text) <= width) return text;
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
    if (advance <= width || advance <= 0) return font;
    QFont narrow = font;
    int stretch = std::max(kLeastStretch, 100 * width / advance);
    narrow.setStretch(stretch);
    while (stretch > kLeastStretch && QFontMetrics(narrow).horizontalAdvance(text) > width)
        narrow.setStretch(--stretch);
    return narrow;
}

int WholeCharLabel::TextWidth() const {
    const QRect inside = contentsRect();
    int width = inside.width();
    if (const QWidget* parent = parentWidget(); parent != nullptr && !isWindow())
        width = std::min(width, parent->width() - x() - inside.left());
    if (textEnd_ >= 0) width = std::min(width, textEnd_ - x() - inside.left());
    return std::max(0, width);
}

void WholeCharLabel::EndTextAt(int parentX) {
    textEnd_ = parentX;
    update();
}

void WholeCharLabel::paintEvent(QPaintEvent* event) {
    const QString all = text();
    const int width = TextWidth();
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
    const Qt::Alignment from = Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask);
    style()->drawItemText(&painter, inside, int(from), palette(), isEnabled(),
                          WholeCharsWithin(all, fontMetrics(), width), foregroundRole());
}

}  // namespace qintar
