/*
 * Implements the session's table, card, animation and seat ports over the main form's widgets.
 * Calls read the shared game state for hands, seats and scale, and write only widgets. Indices
 * outside widget or resource tables are dropped rather than clamped. The chat, notice and zoom
 * neighbours are optional; each call that uses one falls back or does nothing without it.
 */
#include "table/table_view.h"

#include "core/picture_ids.h"
#include "desktop/window_effects.h"
#include "play/hand.h"
#include "play/layout.h"
#include "play/own_play.h"
#include "services/picture_resources.h"
#include "table/chat/table_chat.h"
#include "table/hand_table_view.h"
#include "table/refused_play_notice.h"
#include "table/zoom_windows.h"

#include "table/design_picture.h"

#include <QFont>
#include <QGuiApplication>
#include <QLayout>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QUrl>

#include <algorithm>

namespace qintar {

namespace {
// ClearTable shows this entry on bar button 2 after the table is left.
constexpr int kStartPicture = 4;  // 开始 in the bar's picture table

// Design key of the own-card control with the given picture number; DrawOwnPlay takes the width of
// control 0 from it.
ControlKey OwnCardKey(int picture) { return ControlKey{FormControl::cardImage0, picture}; }

bool IsPicture(int index) { return index >= 0 && index < kCardImages; }
}  // namespace

// --- TableView -------------------------------------------------------------------------------------------------------

void TableWindowView::ShowCountdown(int seconds, bool red) {
    QLabel* number = form_.Number;
    number->setText(QString::number(seconds));
    QPalette palette = number->palette();
    palette.setColor(QPalette::WindowText, red ? kCountdownRed : kCountdownGreen);
    number->setPalette(palette);
    form_.Time_Img->show();
    number->show();
    // The backing picture is raised before the number so the digits stay on top of it.
    form_.BringToFront(form_.Time_Img);
    form_.BringToFront(number);
}

void TableWindowView::HideCountdown() {
    form_.Number->hide();
    form_.Time_Img->hide();
}

void TableWindowView::HideDecisionButtons(int first, int last) {
    // The range is inclusive and clamped to the button list; e.g. first -2 and last 10 with 6
    // buttons hides 0 to 5, and first greater than last does nothing. Each button is disabled as
    // well as hidden.
    for (int i = std::max(first, 0); i <= last && i < int(form_.img_oper1.size()); ++i) {
        form_.img_oper1[i]->hide();
        form_.img_oper1[i]->setEnabled(false);
    }
}

void TableWindowView::HidePlayButtons(int first, int last) {
    for (int i = std::max(first, 0); i <= last && i < int(form_.Operation.size()); ++i) {
        form_.Operation[i]->hide();
        form_.Operation[i]->setEnabled(false);
    }
}

void TableWindowView::ShowBarPicture(int button, int entry) {
    const auto& ids = form_.ResIds().AnNiuResIds;
    // Both the button and the picture-table entry must be in range, or nothing changes.
    if (button < 0 || button >= int(form_.AnNiu.size()) || entry < 0 || entry >= int(ids.size())) return;
    form_.AnNiu[button]->LoadPicture(ids[entry]);
}

void TableWindowView::SetStatusLine(int line, const std::string& text) {
    if (line < 0 || line > 1) return;
    QListWidget* list = form_.Sysmsg[line];
    list->clear();
    list->addItem(QString::fromStdString(text));
}

void TableWindowView::SetLocation(const std::string& text, int fontSize) {
    QFont font = form_.Location->font();
    font.setPointSize(fontSize);
    form_.Location->setFont(font);
    form_.Location->setText(QString::fromStdString(text));
}

void TableWindowView::SetCaption(const std::string& caption) { form_.setWindowTitle(QString::fromStdString(caption)); }

void TableWindowView::ShowRefusedPlay() {
    if (notice_ != nullptr)
        notice_->ShowNotice();
    else
        SetStatusLine(0, kRefusedPlayText);
}

void TableWindowView::ClearTable() {
    for (QListWidget* line : form_.Sysmsg) line->clear();
    if (chat_ != nullptr) chat_->TableLeft();
    for (int v = 0; v < kViewSeats; ++v) {
        form_.Tou[v]->ClearPicture();
        form_.Nid[v]->clear();
        form_.Cash[v]->clear();
        form_.Level[v]->clear();
        form_.OK[v]->hide();
    }
    form_.name1->clear();
    form_.name2->clear();
    // The speak marks are hidden only from view 1 on, leaving view 0's as it is.
    for (int v = 1; v < kViewSeats; ++v) form_.Speak[v]->hide();
    // The window is minimized and bar button 2 shows the start picture again.
    form_.showMinimized();
    ShowBarPicture(2, kStartPicture);
}

// --- CardView --------------------------------------------------------------------------------------------------------

void TableWindowView::PlaceOwnCards() {
    const SeatState& hand = state_.Seats[0];
    const int count = HeldCount(hand);
    for (int slot = 0; slot < count; ++slot) {
        const int picture = hand.Cards[slot].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        // Only the top of each held card moves and its left stays. Slots whose picture index is
        // out of range are left untouched.
        card->move(card->x(), OwnCardDrawnTop(form_, state_, slot));
    }
}

void TableWindowView::ShowFace(ImageControl* picture, CardCode code) {
    const ImageResIdTables& ids = form_.ResIds();
    // A marked joker shows a portrait instead of a card face: entry 0 for the big joker, entry 1
    // for the other.
    if (code.IsMarkedJoker()) {
        picture->LoadPicture(ids.PortraitResIds[code.CardRank() == kBigJoker ? 0 : 1]);
        return;
    }
    const int key = code.PictureKey();
    // A key outside the face table leaves the previous picture in place.
    if (key >= 0 && key < int(ids.CardFaceResIds.size())) picture->LoadPicture(ids.CardFaceResIds[key]);
}

void TableWindowView::DrawOwnPlay(const OwnPlay& play) {
    const double sx = state_.View.ScreenScaleX;
    const SeatState& hand = state_.Seats[0];

    // The played cards, face up in the own row.
    for (int i = 0; i < play.Count; ++i) {
        const int picture = play.Cards[i].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        // Each played card is hidden while its geometry and face change, then shown and raised.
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
        // The emblem sits at x = 40·scale when seat 0 is the emperor, otherwise at 0, and at y =
        // 610·scale; e.g. scale 1.5 with EmperorSeat 0 gives (60, 915).
        emblem->move(RoundHalfEven(state_.Hand.EmperorSeat == 0 ? 40 * sx : 0), RoundHalfEven(610 * sx));
        emblem->show();
        form_.BringToFront(emblem);
    }

    // The rest of the hand, closed up.
    const int count = HeldCount(hand);
    // The remaining cards are laid out again from a start that depends on their count, the design
    // width of card control 0 and the scale.
    const int start = RelaidHandStart(count, form_.DesignRect(OwnCardKey(0)).width(), sx);
    for (int k = 0; k < count; ++k) {
        const int picture = hand.Cards[k].ImageIndex;
        if (!IsPicture(picture)) continue;
        ImageControl* card = form_.cardImage0[picture];
        card->hide();
        // The left comes from RelaidCardLeft, while the top follows the same per-slot rule that
        // PlaceOwnCards uses.
        card->move(RoundHalfEven(RelaidCardLeft(start, k, sx)), OwnCardDrawnTop(form_, state_, k));
        card->show();
    }
}

void TableWindowView::ShowOwnFinishBadge(int resId) {
    form_.img_MingChi[0]->LoadPicture(resId);
    form_.img_MingChi[0]->show();
}

// --- AnimationPort ---------------------------------------------------------------------------------------------------

bool TableWindowView::PlayResAnimation(int resId, int loops) {
    // The control plays what it loaded by itself, on its own timer, and goes blank after the last loop. An
    // animation that cannot be loaded leaves it empty, never with the previous animation.
    const QByteArray bytes = ResourceBytes(resId);
    if (bytes.isEmpty()) {
        form_.GIFplayer->SetAnimatedGIF(GifPicture());
        return false;
    }
    // Loops are set after loading even if the load fails; the result reports only whether the load
    // worked.
    const bool loaded = form_.GIFplayer->LoadAnimatedGIF_Array(bytes);
    form_.GIFplayer->SetLoops(loops);
    return loaded;
}

}  // namespace qintar

namespace qintar {

// --- SeatView
// ---------------------------------------------------------------------------------------------------------

void TableWindowView::ShowReadyMark(int view) {
    // Views outside 0 to kViewSeats-1 are ignored here and in every seat call that checks IsView.
    if (!IsView(view)) return;
    form_.OK[view]->show();
    form_.BringToFront(form_.OK[view]);
}

void TableWindowView::HideReadyMarks() {
    for (ImageControl* mark : form_.OK) mark->hide();
}

void TableWindowView::SetReadyMarkClass(int view, int wealthClass) {
    const auto& ids = form_.ResIds().ReadyMarkResIds;
    // The mark's picture follows the wealth class; an out-of-range class or view changes nothing.
    if (!IsView(view) || wealthClass < 0 || wealthClass >= int(ids.size())) return;
    form_.OK[view]->LoadPicture(ids[wealthClass]);
}

void TableWindowView::ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) {
    const auto& avatars = form_.ResIds().AvatarResIds;
    if (!IsView(view)) return;
    // An out-of-range avatar index keeps the previous portrait, while the texts are still updated.
    if (avatarIndex >= 0 && avatarIndex < int(avatars.size())) form_.Tou[view]->LoadPicture(avatars[avatarIndex]);
    const QString nickname = QString::fromStdString(player.Nickname);
    // Only views 1 and 4 have a side name label in addition to their tag line.
    if (view == 1) form_.name1->setText(nickname);
    if (view == 4) form_.name2->setText(nickname);
    // The tag line reads [NameTag] Nickname, and coins show with no decimals followed by 金币; e.g.
    // 1234.6 becomes 1235金币.
    form_.Nid[view]->setText("[" + QString::fromStdString(player.NameTag) + "] " + nickname);
    form_.Cash[view]->setText(QString::number(player.Coins, 'f', 0) + QStringLiteral("金币"));
    form_.Level[view]->setText(QString::fromStdString(player.LevelTitle));
    form_.BringToFront(form_.Nid[view]);
    form_.BringToFront(form_.Cash[view]);
    form_.BringToFront(form_.Level[view]);
}

void TableWindowView::ClearSeat(int view) {
    if (!IsView(view)) return;
    ClearMarkAndPortrait(view);
    form_.Nid[view]->clear();
    form_.Cash[view]->clear();
    form_.Level[view]->clear();
}

void TableWindowView::ClearMarkAndPortrait(int view) {
    if (!IsView(view)) return;
    form_.OK[view]->hide();
    form_.Tou[view]->ClearPicture();
}

void TableWindowView::ClearSideName(int view) {
    if (view == 1) form_.name1->clear();
    if (view == 4) form_.name2->clear();
}

void TableWindowView::ClearStatusLine(int line) {
    if (line == 0 || line == 1) form_.Sysmsg[line]->clear();
}

void TableWindowView::CloseFloatingWindows() {
    if (zooms_ != nullptr) zooms_->CloseShown();
    CloseSpeechBubbles();
}

void TableWindowView::CloseSpeechBubbles() {
    if (chat_ != nullptr) chat_->CloseSpeechBubbles();
}

void TableWindowView::ParkSpeechBubbles() {
    // Parking makes the bubbles transparent rather than closing them.
    if (chat_ != nullptr) chat_->Bubbles().MakeTransparent();
}

void TableWindowView::RestoreTable() {
    form_.showNormal();
    if (!WindowEffectsShown()) return;  // nothing to bring forward there
    form_.raise();
    form_.activateWindow();
}

}  // namespace qintar
