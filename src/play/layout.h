// Where the card pictures go, in pixels of the table picture: design units of the
// 1024x768 grid times the screen scale (1.0, or 0.78125 on small screens). Values
// stay fractional; the window rounds them when it applies them, except where a
// result is stated as a whole number.
#pragma once

#include <cstdint>

namespace qintar {

inline constexpr double kSmallScreenScale = 0.78125;

struct CardPlace {
    double Left = 0;
    double Top = 0;
};

// Whole number by the round-half-to-even rule the layout has always used.
int RoundHalfEven(double v);

// Top of an own card that is not raised: 565 x scale, rounded.
int CardBaseTopFor(double scaleY);
// Top of a raised own card of the given picture height: a fifth of it higher.
double RaisedTop(int cardBaseTop, double pictureHeight);
// Top of an own card by its raised mark: RaisedTop while raised, the base line otherwise.
inline double OwnCardTop(bool raised, int cardBaseTop, double pictureHeight) {
    return raised ? RaisedTop(cardBaseTop, pictureHeight) : cardBaseTop;
}

// Left of own card i of n laid out in hand order along the bottom of the table.
double OwnHandCardLeft(int count, int index, double scaleX);

// Place of slot i of n cards a seat still holds at the hand's end, view seats 1 to 4:
// up to 18 a row, the second row starting at the first row's Left. Size 80 x 108
// times the scale. Nothing sensible for other views: {0, 0}.
CardPlace ResultCardPlace(int view, int count, int index, double scaleX);
inline double ResultCardWidth(double scaleX) { return 80 * scaleX; }
inline double ResultCardHeight(double scaleY) { return 108 * scaleY; }

// Left of card k while the deal is being shown, one card per tick.
double DealCardLeft(int index, double scaleX);

// The own play on the table: the row's Left (a whole number), each card's Left and
// Top, and the played cards' size (80 x 108, or 64 x 86 on small screens).
int PlayedRowLeft(int count, double scaleX);
double PlayedCardLeft(int rowLeft, int index, double scaleX);
inline double PlayedCardTop(int rowTop) { return rowTop - 30; }
inline double PlayedCardWidth(double scaleX) { return scaleX < 1 ? 64 : 80; }
inline double PlayedCardHeight(double scaleX) { return scaleX < 1 ? 86 : 108; }

// The rest of the hand after an own play: its start (a whole number; `firstWidth` is
// the current width of picture 0 of the own cards) and each remaining card's Left.
int RelaidHandStart(int count, double firstWidth, double scaleX);
double RelaidCardLeft(int start, int index, double scaleX);

// The origin of a seat's row of face-up cards for a new hand, views 0 to 4.
struct RowOrigin {
    std::int16_t Left = 0;
    std::int16_t Top = 0;
    bool operator==(const RowOrigin&) const = default;
};
RowOrigin SeatRowOrigin(int view, double scaleX, double scaleY);

}  // namespace qintar
