/*
 * Carries out the player's own card actions on the table window, over the play core's state.
 * PlayRaisedCards asks the core for an OwnPlay. When nothing is raised it returns at once, and a
 * refusal only writes the status line. An accepted play hides the countdown and operation buttons,
 * sends the play's command, draws the play and may start a sound. PlaceOwnCards runs after each
 * change to the raised marks, so the pictures' tops follow state_.OwnRaised.
 */
#include "app/card_play_services.h"

#include "link/resets.h"
#include "link/services/picture_resources.h"
#include "play/hand.h"
#include "play/hints.h"
#include "play/layout.h"

#include <QListWidget>

namespace qintar {

namespace {
constexpr const char* kPlaySound = "../common/pk/sys070.wav";
constexpr int kFirstFinishBadge = 521;  // the first seat out shows 522
constexpr int kGuardEmblem = 402;

ControlKey OwnCardKey(int picture) { return ControlKey{"cardImage0", picture}; }

// Cards whose ImageIndex is outside 0 to kCardImages - 1 are skipped by every loop here, so
// cardImage0 is never indexed with them.
bool IsPicture(int index) { return index >= 0 && index < kCardImages; }
}  // namespace

void CardPlay::PlaceOwnCards() {
    const SeatState& hand = state_.Seats[0];
    const int count = HeldCount(hand);
    // slot indexes both hand.Cards and OwnRaised, while the picture index picks the control; the x
    // position is left as it is.
    for (int slot = 0; slot < count; ++slot) {
        const int picture = hand.Cards[slot].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        const double height = form_.DesignRect(OwnCardKey(picture)).height();
        const double top = state_.OwnRaised[slot] ? RaisedTop(state_.CardBaseTop, height) : state_.CardBaseTop;
        card->move(card->x(), RoundHalfEven(top));
    }
}

void CardPlay::HintLead() {
    qintar::HintLead(state_);
    PlaceOwnCards();
}

void CardPlay::LowerRaisedCards() {
    LowerAll(state_.OwnRaised);
    PlaceOwnCards();
}

void CardPlay::ClearHands() {
    qintar::ClearHands(state_);
    // Only the marks are lowered here; the pictures keep their tops until PlaceOwnCards runs.
    LowerAll(state_.OwnRaised);
}

void CardPlay::ClearHandsAndQueues() {
    qintar::ClearHandsAndQueues(state_, link_);
    LowerAll(state_.OwnRaised);
}

void CardPlay::PlayRaisedCards(int /*unused*/) {
    OwnPlay play = qintar::PlayRaisedCards(state_);
    if (play.Result == OwnPlay::Outcome::Nothing) return;
    if (play.Result == OwnPlay::Outcome::Refused) {
        form_.Sysmsg[0]->clear();
        form_.Sysmsg[0]->addItem(QString::fromUtf8(kRefusedPlayText));
        return;
    }
    form_.Number->hide();
    form_.Time_Img->hide();
    // Operation buttons 0 to 2 are hidden and also disabled, so they take no further click.
    for (int i = 0; i <= 2; ++i) {
        form_.Operation[i]->hide();
        form_.Operation[i]->setEnabled(false);
    }
    // The command goes out before the drawing, so the drawing never holds it back.
    link_.SendCommand(play.Cmd);
    DrawOwnPlay(play);
    if (sound_.SoundOn()) {
        sound_.PlayWave(kPlaySound, false);
        sound_.SetWaveVolume(3000);
    }
}

void CardPlay::ShowFace(ImageControl* picture, CardCode code) {
    const ImageResIdTables& ids = form_.ResIds();
    if (code.IsMarkedJoker()) {
        // A marked joker shows a portrait instead of a face: entry 0 for the big joker, entry 1
        // otherwise.
        picture->LoadPicture(ids.PortraitResIds[code.CardRank() == kBigJoker ? 0 : 1]);
        return;
    }
    const int key = code.PictureKey();
    // A key outside CardFaceResIds leaves the control's picture as it was.
    if (key >= 0 && key < int(ids.CardFaceResIds.size())) picture->LoadPicture(ids.CardFaceResIds[key]);
}

void CardPlay::DrawOwnPlay(const OwnPlay& play) {
    const double sx = state_.ScreenScaleX;
    const SeatState& hand = state_.Seats[0];

    // The played cards, face up in the own row.
    for (int i = 0; i < play.Count; ++i) {
        const int picture = play.Cards[i].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        card->hide();
        card->SetStretch(true);
        card->setGeometry(RoundHalfEven(PlayedCardLeft(hand.RowLeft, i, sx)), RoundHalfEven(PlayedCardTop(hand.RowTop)),
                          RoundHalfEven(PlayedCardWidth(sx)), RoundHalfEven(PlayedCardHeight(sx)));
        ShowFace(card, play.Cards[i].Code);
        card->show();
        form_.BringToFront(card);
    }
    if (play.GuardReveal) {
        ImageControl* emblem = form_.sign[1];
        emblem->LoadPicture(kGuardEmblem);
        // With sx 1.5 the emblem goes to x 60 when the emperor is seat 0 (x 0 otherwise) and to y
        // 915.
        emblem->move(RoundHalfEven(state_.EmperorSeat == 0 ? 40 * sx : 0), RoundHalfEven(610 * sx));
        emblem->show();
        form_.BringToFront(emblem);
    }

    // The rest of the hand, closed up.
    const int count = HeldCount(hand);
    // The first left of the remaining row depends on how many cards are still held and on the
    // design width of card picture 0.
    const int start = RelaidHandStart(count, form_.DesignRect(OwnCardKey(0)).width(), sx);
    for (int k = 0; k < count; ++k) {
        const int picture = hand.Cards[k].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        card->hide();
        card->move(RoundHalfEven(RelaidCardLeft(start, k, sx)), card->y());
        card->show();
    }
    // The relaid cards keep the tops they had, so this call sets each top from its slot's raised
    // mark.
    PlaceOwnCards();

    if (play.HandEmptied) {
        // The badge picture is 521 plus OutCount, so an OutCount of 2 loads 523.
        form_.img_MingChi[0]->LoadPicture(kFirstFinishBadge + state_.OutCount);
        form_.img_MingChi[0]->show();
    }
}

bool CardPlay::PlayResAnimation(int resId, int loops) {
    // The control plays what it loaded by itself, on its own timer, and goes blank after the last loop. An
    // animation that cannot be loaded leaves it empty.
    const QByteArray bytes = ResourceBytes(resId);
    if (bytes.isEmpty()) {
        // Setting an empty GifPicture blanks the control, so nothing from an earlier animation
        // stays on it.
        form_.GIFplayer->SetAnimatedGIF(GifPicture());
        return false;
    }
    const bool loaded = form_.GIFplayer->LoadAnimatedGIF_Array(bytes);
    form_.GIFplayer->SetLoops(loops);
    return loaded;
}

}  // namespace qintar
