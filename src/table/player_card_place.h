// Where the player card stands beside the table: by a portrait or over a
// video pane, and always on the screen.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>

class QWidget;

namespace qintar {

// What the card's place is measured from: the table surface on the screen
// (pic1's place and size), the table window's outer height, the screen the
// table fills and the layout scales.
struct CardAnchor {
    QRectF Surface;
    double TableHeight = 0;
    QRect Screen;
    double ScaleX = 1.0, ScaleY = 1.0;
};
// The anchor of a shown table window `table` with its surface `surface` on `screen`.
CardAnchor TableCardAnchor(const QWidget& table, const QWidget& surface, const QRect& screen, double scaleX,
                           double scaleY);

// Where the card of view seat v stands, in screen pixels: beside the table
// surface as the portrait shows it, 50 × ScreenScaleY twips lower when a video
// pane shows it. A card that would reach past the screen's edge is moved back
// onto the screen, keeping its size.
QPoint PlayerCardPlace(int view, bool overPane, QSize card, const CardAnchor& anchor);

}  // namespace qintar
