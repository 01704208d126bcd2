#include "play/layout.h"

#include <cmath>

namespace qintar {
namespace {

// The half-width term shared by every row: 17.6 per card and 46 for the last card,
// with the scale squared in the per-card part. Rows are therefore not exactly centred.
double HalfWidth(int count, double s) { return ((count - 1) * 17.6 * s * s + 46 * s) / 2; }

}  // namespace

int RoundHalfEven(double v) {
    const double floorV = std::floor(v);
    const double frac = v - floorV;
    long whole = static_cast<long>(floorV);
    if (frac > 0.5 || (frac == 0.5 && whole % 2 != 0)) ++whole;
    return static_cast<int>(whole);
}

int CardBaseTopFor(double scaleY) { return RoundHalfEven(565 * scaleY); }

double RaisedTop(int cardBaseTop, double pictureHeight) { return cardBaseTop - pictureHeight / 5; }

double OwnHandCardLeft(int count, int index, double s) {
    if (s == 1.0) return 460 * s - HalfWidth(count, s) + index * 0.25 * 80 * s * s;
    return 460 * s - HalfWidth(count, s) - 2.7 * s + index * 0.26 * 80 * s * s;
}

CardPlace ResultCardPlace(int view, int count, int index, double s) {
    struct Row {
        double Centre, Top1, Top2;
    };
    constexpr Row kRows[5] = {{0, 0, 0}, {375, 265, 293}, {375, 105, 133}, {840, 105, 133}, {820, 265, 293}};
    if (view < 1 || view > 4) return {};
    const Row& row = kRows[view];
    const bool second = index >= 18;
    const int k = second ? index - 18 : index;
    return {row.Centre * s - HalfWidth(count, s) + k * 16.8 * s * s, (second ? row.Top2 : row.Top1) * s};
}

double DealCardLeft(int index, double s) {
    // The step is not scaled: the small picture set has a step of its own.
    return s == 1.0 ? index * 0.22 * 90 + 150 * s : index * 0.19 * 90 + 150 * s;
}

int PlayedRowLeft(int count, double s) { return RoundHalfEven(495 * s - (46 * s + 17.6 * s * s * (count - 1)) / 2); }

double PlayedCardLeft(int rowLeft, int index, double s) { return rowLeft + 20 * s * s * index; }

int RelaidHandStart(int count, double firstWidth, double s) {
    const double centre = s == 1.0 ? 515 : 600;
    return RoundHalfEven(centre * s - ((count - 1) * 19.8 + firstWidth) / 2);
}

double RelaidCardLeft(int start, int index, double s) {
    // The start is scaled a second time here; the hand has always been laid out so.
    return s == 1.0 ? start * s + 20 * index : start * s + 19.2 * s * index;
}

RowOrigin SeatRowOrigin(int view, double sx, double sy) {
    constexpr double kPoints[5][2] = {{570, 440}, {300, 270}, {300, 30}, {900, 30}, {900, 270}};
    if (view < 0 || view > 4) return {};
    return {static_cast<std::int16_t>(RoundHalfEven(kPoints[view][0] * sx)),
            static_cast<std::int16_t>(RoundHalfEven(kPoints[view][1] * sy))};
}

}  // namespace qintar
