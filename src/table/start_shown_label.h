// A plain-text label aligned to its right that shows the start of a text too
// long for it, as a left-aligned label does, rather than its end.
#pragma once

#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace qintar {

class StartShownLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        const QRect inside = contentsRect();
        if (fontMetrics().horizontalAdvance(text()) <= inside.width()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const Qt::Alignment from = Qt::AlignLeft | (alignment() & Qt::AlignVertical_Mask);
        style()->drawItemText(&painter, inside, int(from), palette(), isEnabled(), text(), foregroundRole());
    }
};

}  // namespace qintar
