/*
 * Computes the places of seat signs, clocks and buttons from the screen scale and the side frames,
 * and applies another seat's relayed play to the shared hand state. RecordSeatPlay first moves the
 * seat's face-up pictures into its previous list and then sets the play to beat. When the play
 * fits, it draws the decoded cards from the seat's pictures downward. Last, it moves the card
 * counts and the finish order.
 */
#include "play/relay.h"

#include "core/picture_ids.h"
#include "play/hand.h"

#include <algorithm>

namespace qintar {

namespace {

// Any of these trick states starts a fresh trick, so the play to beat is dropped before the new
// play is recorded.
bool ClearsPlayToBeat(int trickState) { return trickState == 1 || trickState == 9 || trickState == 10; }

// Only entries 0 to kMaxCards - 1 are real pictures; other entries in a shown list are skipped.
bool IsPictureIndex(int e) { return e >= 0 && e < kMaxCards; }

// Speech pictures for play kinds above 8, by view seat.
constexpr std::array<int, 5> kSpeechPictures = {0, 219, 223, 227, 227};

}  // namespace

CardPlace SignPlace(int view, int place, double sx, double sy, const SeatFrames& frames) {
    // Place is clamped to 0..2, so step is 0, 40 or 80; e.g. place 1, sy 1 and the default frames
    // (top 300, height 86) give sideTop 300 + 86 + 80 = 466.
    const double step = 40.0 * std::clamp(place, 0, 2);
    const double sideTop = frames.LeftFrameTop + frames.LeftFrameHeight + (40 + step) * sy;
    switch (view) {
    case 0: return {step * sx, 610 * sy};
    case 1: return {40 * sx, sideTop};
    case 2: return {40 * sx, (120 + step) * sy};
    case 3: return {frames.RightFrameLeft + 10 * sx, (120 + step) * sy};
    case 4: return {frames.RightFrameLeft + 10 * sx, sideTop};
    default: return {};
    }
}

CardPlace TurnClockPlace(int view, double w, double h, double sx, double sy, const SeatFrames& frames) {
    switch (view) {
    case 1: return {0.2 * w + 120 * sx, frames.LeftFrameTop - h + 60 * sy};
    case 2: return {0.2 * w + 105 * sx, 120 * sy};
    case 3: return {(1024 - 15) * sx - 2.5 * w, 120 * sy};
    // Views 1 and 4 both measure from the left frame: both frames stand at one height.
    case 4: return {(1024 - 20) * sx - 2.5 * w, frames.LeftFrameTop - h + 60 * sy};
    // View 0 and any unknown view fall back to the own clock place.
    default: return OwnClockPlace(sx, sy);
    }
}

std::array<double, 3> PlayButtonLefts(bool mustLead, double w, double sx) {
    const double first = (mustLead ? 526 : 556) * sx;
    // Each further button stands 1.3 widths left of the one before: mustLead, width 100 and sx 1
    // give 526, 396, 266.
    return {first, first - 1.3 * w, first - 2.6 * w};
}

std::vector<OfferedButton> EmperorOfferRow(bool loneEmperor, bool throne, bool abdicate, bool pass) {
    std::vector<OfferedButton> row;
    // x counts button steps; throne, lone emperor and abdicate together give (0, 0), (2, 1), (1,
    // 2).
    int x = 0;
    if (throne) row.push_back({0, 0});
    if (loneEmperor) {
        x = throne ? x + 1 : x;
        row.push_back({2, x});
    }
    if (abdicate) row.push_back({1, ++x});
    if (pass) row.push_back({3, ++x});
    return row;
}

int KickerPlace(int view, int emperorSeat, int guardSeat) {
    // The emperor's emblem takes place 0 and a guard sharing that seat takes place 1, so the boot
    // goes after them.
    if (view == emperorSeat) return guardSeat == emperorSeat ? 2 : 1;
    return view == guardSeat ? 1 : 0;
}

SeatPlay RecordSeatPlay(SessionState& gs, const ViewState& layout, int view, int trickState, int count, int kind,
                        std::span<const CardCode> codes, bool codesKnown) {
    SeatPlay play;
    play.View = view;
    if (ClearsPlayToBeat(trickState)) gs.Hand.LastPlay = 0;
    // The clearing above runs for every view, including 0 and views out of range.
    if (view < 1 || view >= kViewSeats) return play;

    const double sx = layout.ScreenScaleX;
    const double sy = layout.ScreenScaleY;
    SeatState& seat = gs.Seats[view];
    ShownList& shown = gs.Hand.ShownCards[view];
    ShownList& prev = gs.Hand.PrevShownCards[view];

    // The seat's previous play leaves the table; its last one becomes the previous.
    const int prevCount = std::clamp<int>(prev[kMaxCards], 0, kMaxCards);
    for (int k = 0; k < prevCount; ++k)
        if (IsPictureIndex(prev[k])) play.Hidden.push_back(prev[k]);
    // The previous count takes the whole shown count, while only entries that are pictures are
    // copied.
    prev[kMaxCards] = shown[kMaxCards];
    const int shownCount = std::clamp<int>(shown[kMaxCards], 0, kMaxCards);
    for (int k = 0; k < shownCount; ++k) {
        const int e = shown[k];
        if (!IsPictureIndex(e)) continue;
        play.Hidden.push_back(static_cast<std::int16_t>(e));
        prev[k] = static_cast<std::int16_t>(e);
    }

    // The play to beat.
    const int n = std::max(count, 0);
    const int kept = std::min(n, kMaxCards);
    gs.Hand.LastPlay = kind;
    gs.Hand.LastPlayCount = static_cast<std::int16_t>(kept);
    gs.Hand.LastPlayerView = static_cast<std::int16_t>(view);

    // Codes are used only when the whole play fits LastPlayKeys.
    const bool known = codesKnown && n <= kMaxCards;
    // The cards that decode; those that do not still count as played.
    const int m = known ? std::min(static_cast<int>(codes.size()), n) : 0;
    // The cards take the seat's pictures downward from the top of what it was dealt;
    // a play that does not fit what the seat holds is counted but not drawn.
    const int top = gs.Hand.CardsLeft[view] - gs.Hand.PlayedCount[view];
    // top is the highest picture not yet used; the play takes top, top - 1 and so on, so top >= n
    // - 1 keeps the lowest at 0 or above. E.g. CardsLeft 20 and PlayedCount 3 give top 17, and
    // three cards take pictures 17, 16, 15.
    play.Drawn = m > 0 && n <= HeldCount(seat) && top >= n - 1 && top < kMaxCards;

    // The row is centred on 195 design units for views 1 and 2 and on 790 otherwise, using the
    // half-width of the m drawn cards.
    const std::int16_t rowLeft = static_cast<std::int16_t>(
        RoundHalfEven(((view == 1 || view == 2) ? 195 : 790) * sx - (17.6 * sx * sx * (m - 1) + 46 * sx) / 2));
    const std::int16_t rowTop = static_cast<std::int16_t>(RoundHalfEven(((view == 1 || view == 4) ? 265 : 105) * sx));
    // On small screens the top seats' cards sit 20 x sx lower.
    const double extra = ((view == 2 || view == 3) && sx < 1) ? 20 * sx : 0;
    if (known) {
        std::int32_t strongest = 0;
        for (int k = 0; k < m; ++k) {
            const CardCode code = codes[k];
            gs.Hand.LastPlayKeys[k] = code.PlayKey();
            strongest = std::max(strongest, code.PlayKey());
            if (code.CardRank() == kBigJoker) gs.Hand.BigJokerPlayed = true;
            if (code.CardRank() == kSmallJoker && code.IsMarkedJoker()) play.GuardCard = true;
        }
        // A card that did not decode is taken to be as strong as the strongest that did.
        for (int k = m; k < n; ++k) gs.Hand.LastPlayKeys[k] = strongest;
    }
    if (play.Drawn) {
        seat.RowLeft = rowLeft;
        seat.RowTop = rowTop;
        play.Count = m;
        play.Width = 80 * sx;
        play.Height = 108 * sy;
        for (int k = 0; k < m; ++k) {
            const int s = top - k;
            play.Cards[k] = {static_cast<std::int16_t>(s), codes[k], rowLeft + 17.6 * sx * sx * k, rowTop + extra};
            shown[k] = static_cast<std::int16_t>(s);
            // The played code leaves the seat's list; the pictures stay with their slots.
            const int held = HeldCount(seat);
            // Only the first slot with the code is removed; held does not shrink within this loop
            // because CardCount drops only after it.
            for (int i = 0; i < held; ++i) {
                if (seat.Cards[i].Code != codes[k]) continue;
                for (int j = i; j < held - 1; ++j) seat.Cards[j].Code = seat.Cards[j + 1].Code;
                break;
            }
        }
        if (play.GuardCard && !gs.Hand.NoSecretGuard) {
            play.GuardEmblem = true;
            // At the emperor's seat the emperor emblem already holds place 0, so the guard emblem
            // takes place 1.
            play.EmblemPlace = view == gs.Hand.EmperorSeat ? 1 : 0;
        }
    }
    // Views 3 and 4 share one speech picture.
    if (kind > 8) play.Speech = kSpeechPictures[view];

    // An undrawn play leaves the seat no face-up cards, so the next play hides none of them.
    shown[kMaxCards] = static_cast<std::int16_t>(play.Drawn ? m : 0);
    const int before = seat.CardCount;
    seat.CardCount = static_cast<std::int16_t>(std::max(0, before - n));
    gs.Hand.PlayedCount[view] = static_cast<std::int16_t>(std::min(gs.Hand.PlayedCount[view] + n, kMaxCards));
    if (seat.CardCount < 9) play.CardsLeftShown = seat.CardCount;
    // before > 0 keeps a seat already out from being counted again; an emptied seat shows its
    // badge instead of the count.
    if (seat.CardCount == 0 && before > 0) {
        ++gs.Hand.OutCount;
        play.FinishBadge = kFirstFinishBadge + gs.Hand.OutCount;
        play.CardsLeftShown = -1;
    }
    return play;
}

}  // namespace qintar
