// The hand's bookkeeping that needs no window: the places of the role signs,
// the turn clock and the play buttons, the row of decision buttons an emperor
// offer shows, and what another seat's relayed play does to the hand state.
#pragma once

#include "core/game_state.h"
#include "play/layout.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qintar {

// The places of the side seats' frames as they stand now (pixels of the table).
struct SeatFrames {
    double LeftFrameTop = 300;    // ImageML
    double LeftFrameHeight = 86;  // ImageML
    double RightFrameLeft = 938;  // ImageMR
};

// Place k (0, 1 or 2) of a view seat's signs: the seat's emblem spot moved 40 x k
// design pixels, rightwards at the own seat and downwards at the others.
CardPlace SignPlace(int view, int place, double sx, double sy, const SeatFrames& frames);

// Where the clock `Time_Img` stands for the own seat: its turn, and the decision countdown.
inline CardPlace OwnClockPlace(double sx, double sy) { return {800 * sx, 500 * sy}; }

// Where the turn clock `Time_Img` of the given size stands for the seat whose turn it
// is; `Number` stands 48 x sx right and 5 x sy below it.
CardPlace TurnClockPlace(int view, double width, double height, double sx, double sy, const SeatFrames& frames);
inline CardPlace ClockNumberPlace(CardPlace clock, double sx, double sy) {
    return {clock.Left + 48 * sx, clock.Top + 5 * sy};
}

// Lefts of the play buttons 出牌, 提示 and 过 for a turn; `buttonWidth` is the width of 出牌.
std::array<double, 3> PlayButtonLefts(bool mustLead, double buttonWidth, double sx);

// One decision button of an offer and its place: `Steps` x 100 pixels right of the
// first button's home (the 100 is never scaled).
struct OfferedButton {
    int Button = 0;
    int Steps = 0;
};
// The emperor offer's row: 登基, 独保, 让位, 过 in this order, as offered.
std::vector<OfferedButton> EmperorOfferRow(bool loneEmperor, bool throne, bool abdicate, bool pass);

// Where a kicker's boot goes at seat `view`: after the emblems already there.
int KickerPlace(int view, int emperorSeat, int guardSeat);

// Another seat's play as the table draws it.
struct SeatPlayCard {
    std::int16_t Picture = 0;  // index into the seat's card pictures
    CardCode Code;
    double Left = 0;
    double Top = 0;
};
struct SeatPlay {
    int View = 0;
    // The play fits the seat (no more cards than it holds) and some of its
    // cards decode: draw those.
    bool Drawn = false;
    int Count = 0;  // the cards drawn
    std::array<SeatPlayCard, kMaxCards> Cards{};
    double Width = 0, Height = 0;
    // Pictures of the seat's previous face-up cards, hidden first.
    std::vector<std::int16_t> Hidden;
    bool GuardCard = false;    // the guard's marked small joker is among the cards
    bool GuardEmblem = false;  // ... and the guard was secret: its emblem goes up
    int EmblemPlace = 0;       // place of that emblem at the seat
    int Speech = 0;            // picture for the seat's speech image; 0 none
    int CardsLeftShown = -1;   // "还剩" n "张" shown with this n; -1 not shown
    int FinishBadge = 0;       // finish badge picture; 0 none
};

// The bookkeeping of another seat's play of `count` cards: the play to beat, the
// seat's face-up and previous cards, its counts, the finish order and the big
// joker. `codes` holds the cards that decode, in order, and may be fewer than
// `count`: those are drawn while the counts move by `count`. With `codesKnown`
// false (the command's cards could not be read at all) the counts still move and
// nothing is drawn. For the own seat (view 0) only the play to beat is cleared on
// a new trick.
SeatPlay RecordSeatPlay(SessionState& gs, const ViewState& layout, int view, int trickState, int count, int kind,
                        std::span<const CardCode> codes, bool codesKnown);

}  // namespace qintar
