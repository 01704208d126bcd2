// Places computed in design units, fractional pixels, become whole pixels only
// when a control takes them: each edge is rounded on its own, so controls that
// share an edge go on sharing it. Two rules, named apart because the places
// they round were laid out with them and ties occur in both: the table
// window's layout and its frame round a half away from zero; the cards of a
// seat's play round it to the even pixel, as the card layout does.
#pragma once

#include "play/layout.h"

#include <QRect>
#include <QRectF>

#include <cmath>

namespace qintar {

// Each edge to the nearest pixel, a half away from zero.
inline QRect NearestPixelRect(const QRectF& r) {
    const int left = static_cast<int>(std::lround(r.left()));
    const int top = static_cast<int>(std::lround(r.top()));
    return QRect(left, top, static_cast<int>(std::lround(r.right())) - left,
                 static_cast<int>(std::lround(r.bottom())) - top);
}

// Each edge to the nearest pixel, a half to the even one.
inline QRect EvenPixelRect(const QRectF& r) {
    const int left = RoundHalfEven(r.left());
    const int top = RoundHalfEven(r.top());
    return QRect(left, top, RoundHalfEven(r.right()) - left, RoundHalfEven(r.bottom()) - top);
}

}  // namespace qintar
