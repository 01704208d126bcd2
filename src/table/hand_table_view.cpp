/*
 * Places and shows the table's pictures for a hand: the own cards as they are dealt, laid out and
 * closed up, the decision and play buttons, the clock, signs, banners and speech bubbles, and the
 * cards other seats play. Positions come from the layout functions at the view's screen scale and
 * are rounded half to even before a control moves. Each control is raised after it is placed, so
 * later calls stack over earlier ones. BringStripToFront lifts the location strip back over the
 * cards.
 */
#include "table/hand_table_view.h"

#include "core/picture_ids.h"
#include "play/hand.h"
#include "play/layout.h"
#include "table/pixel_rect.h"

#include <QPalette>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {

constexpr int kBannerBase = 430;  // the stake banner shows 430 + multiplier
// Milliseconds between deal steps before the time scale is applied; a scale of 0.5 gives 100.
constexpr int kDealInterval = 200;

// A picture index names one of the form's card pictures only in this range. A negative or larger
// index means no picture.
bool IsPicture(int index) { return index >= 0 && index < kCardImages; }

void MoveTo(QWidget* control, double left, double top) { control->move(RoundHalfEven(left), RoundHalfEven(top)); }

}  // namespace

// Uses the row's base top when the slot or its picture index is out of range. Otherwise it returns
// what OwnCardTop makes of the slot's raised flag, the base and that card picture's design height,
// rounded.
int OwnCardDrawnTop(const MainForm& form, const GameState& state, int slot) {
    const int base = state.Table.CardBaseTop;
    if (slot < 0 || slot >= kMaxCards) return base;
    const int picture = state.Seats[0].Cards[slot].ImageIndex;
    if (!IsPicture(picture)) return base;
    const double height = form.DesignRect(ControlKey{FormControl::cardImage0, picture}).height();
    return RoundHalfEven(OwnCardTop(state.Hand.OwnRaised[slot], base, height));
}

// The frame measures the layout functions take: the left strip's top and height and the right
// strip's left edge, all from design rects.
SeatFrames HandTableView::Frames() const {
    const QRectF left = form_.DesignRect(ControlKey{FormControl::ImageML, 0});
    const QRectF right = form_.DesignRect(ControlKey{FormControl::ImageMR, 0});
    return {left.top(), left.height(), right.left()};
}

// Returns null for a slot outside the hand's array or one whose picture index names no card
// picture.
ImageControl* HandTableView::OwnPicture(int slot) const {
    if (slot < 0 || slot >= kMaxCards) return nullptr;
    const int picture = state_.Seats[0].Cards[slot].ImageIndex;
    return IsPicture(picture) ? form_.cardImage0[picture] : nullptr;
}

void HandTableView::DrawFace(ImageControl* picture, CardCode code, bool portraits) {
    const ImageResIdTables& ids = form_.ResIds();
    // With portraits asked for, a marked joker shows a portrait instead of a face: the first for
    // the big joker, the second for the other.
    if (portraits && code.IsMarkedJoker()) {
        picture->LoadPicture(ids.PortraitResIds[code.CardRank() == kBigJoker ? 0 : 1]);
        return;
    }
    const int key = code.PictureKey();
    // A face key outside the table, or one whose id is not positive, leaves the picture as it was.
    if (key >= 0 && key < int(ids.CardFaceResIds.size()) && ids.CardFaceResIds[key] > 0)
        picture->LoadPicture(ids.CardFaceResIds[key]);
}

// Raised in this order, so imgword2 ends up on top of the strip.
void HandTableView::BringStripToFront() {
    form_.BringToFront(form_.imgLocation);
    form_.BringToFront(form_.Location);
    form_.BringToFront(form_.imgword1);
    form_.BringToFront(form_.imgword2);
}

// --- the decision phases ---------------------------------------------------------------------------------------------

void HandTableView::ShowDecisionButton(int button, int steps) {
    // An index past the decision buttons does nothing.
    if (button < 0 || button >= int(form_.img_oper1.size())) return;
    // Every decision button is placed from the first button's design place. A step count of 2 puts
    // a button 200 pixels to the right of it.
    const QRectF home = form_.DesignRect(ControlKey{FormControl::img_oper1, 0});
    ImageControl* b = form_.img_oper1[button];
    // The 100 pixels between buttons are not scaled.
    b->move(RoundHalfEven(home.left()) + 100 * steps, RoundHalfEven(home.top()));
    b->setEnabled(true);
    b->show();
    form_.BringToFront(b);
}

void HandTableView::ShowDecisionClock() {
    const double sx = state_.View.ScreenScaleX, sy = state_.View.ScreenScaleY;
    const CardPlace clock = OwnClockPlace(sx, sy);
    // The number is raised after the clock so it stays over it.
    MoveTo(form_.Time_Img, clock.Left, clock.Top);
    form_.BringToFront(form_.Time_Img);
    form_.Time_Img->show();
    const CardPlace number = ClockNumberPlace(clock, sx, sy);
    MoveTo(form_.Number, number.Left, number.Top);
    form_.BringToFront(form_.Number);
    form_.Number->show();
}

void HandTableView::ShowSign(int sign, int resId, int view, int place) {
    // Out-of-range sign or view indices return before any picture is loaded.
    if (sign < 0 || sign >= int(form_.sign.size()) || view < 0 || view >= kViewSeats) return;
    ImageControl* s = form_.sign[sign];
    s->LoadPicture(resId);
    const CardPlace at = SignPlace(view, place, state_.View.ScreenScaleX, state_.View.ScreenScaleY, Frames());
    MoveTo(s, at.Left, at.Top);
    s->show();
    form_.BringToFront(s);
}

void HandTableView::HideSigns() {
    // Signs already hidden are left alone.
    for (ImageControl* s : form_.sign)
        if (s->isVisible()) s->hide();
}

void HandTableView::ShowMultiplierBanner(int multiplier) {
    form_.img_Beishu->LoadPicture(kBannerBase + multiplier);
    form_.img_Beishu->show();
    form_.BringToFront(form_.img_Beishu);
}

void HandTableView::HideMultiplierBanner() { form_.img_Beishu->hide(); }

void HandTableView::ShowWaitingBanner(int resId) {
    form_.img_DDsm->LoadPicture(resId);
    form_.img_DDsm->show();
    form_.BringToFront(form_.img_DDsm);
}

void HandTableView::HideWaitingBanner() { form_.img_DDsm->hide(); }

// --- the deal --------------------------------------------------------------------------------------------------------

void HandTableView::StartDealAnimation(int count) {
    // Stretching is turned off for the pictures of the first `count` slots, capped at the hand's
    // size. ShowDealtCard turns it on again as each one is shown.
    for (int slot = 0; slot < std::min(count, kMaxCards); ++slot)
        if (ImageControl* card = OwnPicture(slot)) card->SetStretch(false);
    // The base interval is scaled and rounded, but never goes below 1 ms; a scale of 0.002 gives
    // 0.4, which rounds to 0 and becomes 1. Each timeout reaches the session as a deal step
    // through HandInput.
    form_.TimerJiePai->setInterval(std::max(1, static_cast<int>(std::lround(kDealInterval * timeScale_))));
    form_.TimerJiePai->start();
}

void HandTableView::StopDealAnimation() { form_.TimerJiePai->stop(); }

void HandTableView::ShowDealtCard(int slot) {
    ImageControl* card = OwnPicture(slot);
    if (card == nullptr) return;
    card->SetStretch(true);
    DrawFace(card, state_.Seats[0].Cards[slot].Code);
    MoveTo(card, DealCardLeft(slot, state_.View.ScreenScaleX), OwnCardDrawnTop(form_, state_, slot));
    card->show();
    form_.BringToFront(card);
    // From slot 15 on, the location strip is raised again over the card just raised.
    if (slot > 14) BringStripToFront();
}

void HandTableView::LayoutOwnHand() {
    const SeatState& hand = state_.Seats[0];
    const int n = HeldCount(hand);
    // All held cards are hidden first. Each is then moved, drawn, raised and shown in slot order,
    // so later slots lie over earlier ones.
    for (int slot = 0; slot < n; ++slot)
        if (ImageControl* card = OwnPicture(slot)) card->hide();
    for (int slot = 0; slot < n; ++slot) {
        ImageControl* card = OwnPicture(slot);
        if (card == nullptr) continue;
        MoveTo(card, OwnHandCardLeft(n, slot, state_.View.ScreenScaleX), OwnCardDrawnTop(form_, state_, slot));
        DrawFace(card, hand.Cards[slot].Code);
        form_.BringToFront(card);
        card->show();
    }
    BringStripToFront();
}

void HandTableView::DrawOwnCard(int slot) {
    if (ImageControl* card = OwnPicture(slot)) DrawFace(card, state_.Seats[0].Cards[slot].Code);
}

void HandTableView::CloseUpOwnHand(int picture) {
    const SeatState& hand = state_.Seats[0];
    const double sx = state_.View.ScreenScaleX;
    // The played picture, when given, is parked at the hand's row corner and hidden. The cards
    // still held are then respaced.
    if (IsPicture(picture)) {
        ImageControl* gone = form_.cardImage0[picture];
        gone->move(hand.RowLeft, hand.RowTop);
        gone->hide();
    }
    const int n = HeldCount(hand);
    const double width = form_.DesignRect(ControlKey{FormControl::cardImage0, 0}).width();
    // The row start is 515 at scale, minus half the span of n-1 gaps of 19.8 plus one card width.
    // For example, with sx 1, n 5 and width 71: 515 - (79.2 + 71) / 2 = 439.9, which rounds to
    // 440.
    const int x0 = RoundHalfEven(515 * sx - ((n - 1) * 19.8 + width) / 2);
    for (int slot = 0; slot < n; ++slot) {
        ImageControl* card = OwnPicture(slot);
        if (card == nullptr) continue;
        card->hide();
        // The step between cards is 17.6 at scale 1 and 15.2 at any other scale. At scale 1 with
        // x0 440, slot 2 goes to 475.2, which rounds to 475.
        card->move(RoundHalfEven(x0 * sx + slot * (sx == 1.0 ? 17.6 : 15.2)), OwnCardDrawnTop(form_, state_, slot));
        card->show();
    }
}

// --- the plays -------------------------------------------------------------------------------------------------------

void HandTableView::HideSpeech() {
    for (ImageControl* speech : form_.Speak) speech->hide();
}

void HandTableView::ShowSpeech(int view, int resId) {
    if (view < 0 || view >= kViewSeats) return;
    ImageControl* speech = form_.Speak[view];
    speech->LoadPicture(resId);
    // The own seat's bubble gets its picture but is not shown here.
    if (view == 0) return;
    speech->show();
    form_.BringToFront(speech);
}

void HandTableView::HideSeatCards(int view, std::span<const std::int16_t> pictures) {
    if (view < 0 || view >= kViewSeats) return;
    const CardImageRow& row = form_.CardImages(view);
    // Picture indices outside the form's range are skipped.
    for (const std::int16_t p : pictures)
        if (IsPicture(p)) row[p]->hide();
}

void HandTableView::DrawSeatPlay(const SeatPlay& play) {
    const int v = play.View;
    // Only the other seats, views 1 and up, are drawn here, and a play not marked Drawn changes
    // nothing.
    if (v < 1 || v >= kViewSeats) return;
    const CardImageRow& row = form_.CardImages(v);
    if (play.Drawn) {
        // Each card is first drawn, hidden, placed and raised. A second pass raises and shows them
        // all, so none appears before every card is in place, and they stack in play order.
        for (int k = 0; k < play.Count; ++k) {
            const SeatPlayCard& c = play.Cards[k];
            if (!IsPicture(c.Picture)) continue;
            ImageControl* card = row[c.Picture];
            DrawFace(card, c.Code);
            card->hide();
            card->setGeometry(EvenPixelRect(QRectF(c.Left, c.Top, play.Width, play.Height)));
            form_.BringToFront(card);
            card->SetStretch(true);
        }
        for (int k = 0; k < play.Count; ++k) {
            const SeatPlayCard& c = play.Cards[k];
            if (!IsPicture(c.Picture)) continue;
            form_.BringToFront(row[c.Picture]);
            row[c.Picture]->show();
        }
        // The guard emblem uses sign 1 at this seat's emblem place.
        if (play.GuardEmblem) ShowSign(1, kGuardEmblem, v, play.EmblemPlace);
    }
}

void HandTableView::FinishSeatPlay(const SeatPlay& play) {
    const int v = play.View;
    if (v < 1 || v >= kViewSeats) return;
    // A speech of 0 and a negative cards-left count mean there is nothing to show.
    if (play.Speech != 0) ShowSpeech(v, play.Speech);
    QLabel* left = form_.tishi[v];
    if (play.CardsLeftShown >= 0) {
        left->setText(QStringLiteral("还剩%1张").arg(play.CardsLeftShown));
        left->show();
        form_.BringToFront(left);
    }
    // A finish badge replaces the cards-left line, hiding it even if it was just shown.
    if (play.FinishBadge != 0) {
        form_.img_MingChi[v]->LoadPicture(play.FinishBadge);
        left->hide();
        form_.img_MingChi[v]->show();
        form_.BringToFront(form_.img_MingChi[v]);
    }
}

void HandTableView::ShowPlayButtons(bool mustLead) {
    // All three buttons are enabled, raised and shown, then moved across to PlayButtonLefts'
    // places, keeping their own heights.
    for (int i = 0; i < 3; ++i) {
        form_.Operation[i]->setEnabled(true);
        form_.BringToFront(form_.Operation[i]);
        form_.Operation[i]->show();
    }
    const double width = form_.DesignRect(ControlKey{FormControl::Operation, 0}).width();
    const auto lefts = PlayButtonLefts(mustLead, width, state_.View.ScreenScaleX);
    for (int i = 0; i < 3; ++i) form_.Operation[i]->move(RoundHalfEven(lefts[i]), form_.Operation[i]->y());
    // When the player must lead, the third button is disabled and hidden again.
    if (mustLead) {
        form_.Operation[2]->setEnabled(false);
        form_.Operation[2]->hide();
    }
}

void HandTableView::ResetPlayButtonPictures() {
    const auto& ids = form_.ResIds().OperationResIds;
    // Each button takes the first of its three pictures, ids 0, 3 and 6 of the table.
    for (int i = 0; i < 3; ++i) form_.Operation[i]->LoadPicture(ids[3 * i]);
}

// Moves the clock and its number to the seat's turn place without showing them.
void HandTableView::PlaceTurnClock(int view) {
    const double sx = state_.View.ScreenScaleX, sy = state_.View.ScreenScaleY;
    const QRectF clockRect = form_.DesignRect(ControlKey{FormControl::Time_Img, 0});
    const CardPlace clock = TurnClockPlace(view, clockRect.width(), clockRect.height(), sx, sy, Frames());
    MoveTo(form_.Time_Img, clock.Left, clock.Top);
    const CardPlace number = ClockNumberPlace(clock, sx, sy);
    MoveTo(form_.Number, number.Left, number.Top);
}

void HandTableView::ShowTurnClock(int view, int seconds) {
    PlaceTurnClock(view);
    QLabel* number = form_.Number;
    number->setText(QString::number(seconds));
    QPalette palette = number->palette();
    // The number is coloured green each time the turn clock is shown.
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    number->setPalette(palette);
    number->show();
    form_.Time_Img->show();
    form_.BringToFront(form_.Time_Img);
    form_.BringToFront(number);
}

}  // namespace qintar
