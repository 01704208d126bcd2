#include "table/player_card_place.h"

#include "table/window_style.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qintar {

CardAnchor TableCardAnchor(const QWidget& table, const QWidget& surface, const QRect& screen, double scaleX,
                           double scaleY) {
    // A minimised table keeps the place it will come back to.
    const QRect frame = table.isMinimized() ? table.normalGeometry() : table.frameGeometry();
    const QPoint inFrame =
        surface.mapTo(&table, QPoint(0, 0)) + (table.geometry().topLeft() - table.frameGeometry().topLeft());
    return {QRectF(frame.topLeft() + inFrame, QSizeF(surface.size())), double(frame.height()), screen, scaleX, scaleY};
}

QPoint PlayerCardPlace(int view, bool overPane, QSize card, const CardAnchor& anchor) {
    const double x0 = anchor.Surface.left();
    const double y0 = anchor.Surface.top();
    const double h = anchor.TableHeight;
    double left = x0;
    double top = y0;
    switch (view) {
    case 0: top = anchor.ScaleX < 1 ? 0.30 * h : y0 + 0.42 * h; break;
    case 1: top = y0 + 0.48 * h; break;
    case 2: top = y0 + 0.11 * h; break;
    case 3:
        left = x0 + anchor.Surface.width() - card.width();
        top = y0 + 0.11 * h;
        break;
    default:
        left = x0 + anchor.Surface.width() - card.width();
        top = y0 + 0.48 * h;
        break;
    }
    if (overPane) top += 50.0 * anchor.ScaleY / kTwipsPerPixel;
    QPoint at(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
    // Back onto the screen: the far edges first, so that a card larger than
    // the screen keeps its top left corner on it.
    const QRect& screen = anchor.Screen;
    if (!screen.isEmpty()) {
        at.setX(std::max(std::min(at.x(), screen.right() + 1 - card.width()), screen.left()));
        at.setY(std::max(std::min(at.y(), screen.bottom() + 1 - card.height()), screen.top()));
    }
    return at;
}

}  // namespace qintar
