/*
 * Shows game results for the session on and beside the table window. The score sheet, hero list
 * and player card windows are each made only when first asked for, are owned here and are parented
 * to the main form. seats_ remembers each seat's name and portrait as shown, so a window made
 * later can catch up. resultsEmptied_ records that ClearResults ran, so such a window is cleared
 * first. Seat data comes from GameState and stored sheets from HistoryService, both held by
 * reference. Methods that index by a seat view first drop any view outside 0 to kViewSeats−1.
 */
#include "table/result_table_view.h"

#include "desktop/window_effects.h"
#include "play/layout.h"

#include <QDesktopServices>

namespace qintar {

namespace {

// Yellow, and any value outside the three names, falls through to yellow.
QColor ColourOf(NameColour c) {
    switch (c) {
    case NameColour::Green: return kNameGreen;
    case NameColour::Red: return kNameRed;
    case NameColour::Yellow: break;
    }
    return kNameYellow;
}

}  // namespace

QUrl RulesPageUrl(const QString& host) {
    // After trimming, only an http or https URL with a host is kept. Its path becomes kRulesPath
    // and its query and fragment are dropped. Anything else gives an empty URL, which
    // OpenRulesPage takes as nothing to open.
    QUrl url(host.trimmed());
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return {};
    url.setPath(QString::fromLatin1(kRulesPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

ResultTableView::ResultTableView(MainForm& form, const GameState& state, const HistoryService& history)
    : form_(form),
      state_(state),
      history_(history),
      openUrl_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {}

ResultTableView::~ResultTableView() = default;

// The seat's name and portrait as the window shows them.
template <class Window> void ShowSeatIn(Window& window, int view, const QString& name, int avatar) {
    window.SetName(view, name);
    // A portrait index of 0 or less leaves the portrait as it was, and the name is still set.
    if (avatar > 0) window.Tou[view]->LoadPicture(avatar);
}

// A window made late: emptied first if the results were emptied since the table began, as it would have been.
template <class Window>
void ShowSeatsIn(Window& window, const std::array<ResultTableView::SeatShown, kViewSeats>& seats, bool emptied) {
    // Cleared before the remembered seats are replayed, so a late window matches one that lived
    // through ClearResults.
    if (emptied) window.Clear();
    for (int v = 0; v < kViewSeats; ++v)
        if (seats[v].Shown) ShowSeatIn(window, v, seats[v].Name, seats[v].Avatar);
}

ScoreWindow& ResultTableView::Score() {
    // The window is made once, then the remembered seats are shown in it.
    if (!score_) {
        score_ = std::make_unique<ScoreWindow>(&form_);
        ShowSeatsIn(*score_, seats_, resultsEmptied_);
    }
    return *score_;
}

HeroWindow& ResultTableView::Hero() {
    if (!hero_) {
        hero_ = std::make_unique<HeroWindow>(&form_);
        ShowSeatsIn(*hero_, seats_, resultsEmptied_);
        // Opening a game from the hero list takes the score window (making it if need be) and
        // hides it if it is shown. It then loads that game's sheet and shows the window again.
        hero_->OnOpenGame([this](int game) {
            ScoreWindow& score = Score();
            if (score.isVisible()) score.hide();
            LoadGameSheet(game);
            score.show();
        });
    }
    return *hero_;
}

InformationWindow& ResultTableView::Information() {
    // The card window gets no seat catch-up; each showing fills it.
    if (!information_) information_ = std::make_unique<InformationWindow>(&form_);
    return *information_;
}

// --- ResultWindows ---------------------------------------------------------------------------------------------------

void ResultTableView::ShowSeatInResults(int view, const std::string& nickname, int avatarIndex) {
    ShowSeat(view, nickname, avatarIndex);
}

void ResultTableView::ClearResultLists() {
    // Only an existing window's lists are cleared; seats_ is left as it is.
    if (!score_) return;
    for (QListWidget* list : score_->State) list->clear();
}

void ResultTableView::ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& names) {
    // The window is taken and the seat names refreshed before the lists and the name colours are
    // set.
    ScoreWindow& score = Score();
    ShowSeatPlayers();
    score.SetLists(lists);
    for (int v = 0; v < kViewSeats; ++v) score.SetNameColour(v, ColourOf(names[v]));
}

void ResultTableView::AddHeroScore(int view, const std::string& grade, const std::string& total) {
    // The view is checked before Hero(), so a bad view does not make the window.
    if (view < 0 || view >= kViewSeats) return;
    HeroWindow& hero = Hero();
    hero.Grade[view]->addItem(QString::fromStdString(grade));
    hero.sunScore[view]->setText(QString::fromStdString(total));
}

void ResultTableView::AddHeroGame(const std::string& numberLine) {
    Hero().Num->addItem(QString::fromStdString(numberLine));
}

void ResultTableView::ShowSeatLevel(int view, const std::string& title) {
    if (view < 0 || view >= kViewSeats) return;
    // BringToFront keeps the level line above the table's other controls.
    form_.Level[view]->setText(QString::fromStdString(title));
    form_.BringToFront(form_.Level[view]);
}

void ResultTableView::ShowSeatCash(int view, const std::string& text) {
    if (view < 0 || view >= kViewSeats) return;
    form_.Cash[view]->setText(QString::fromStdString(text));
}

void ResultTableView::LayoutResultCards(int view, int count) {
    if (view < 0 || view >= kViewSeats) return;
    const SeatState& seat = state_.Seats[view];
    // count is clamped to 0..kMaxCards before the check for view 0, the player's own seat, which
    // lays out nothing here.
    count = std::clamp(count, 0, kMaxCards);
    if (view == 0) return;
    const double sx = state_.View.ScreenScaleX;
    const double sy = state_.View.ScreenScaleY;
    const ImageResIdTables& ids = form_.ResIds();
    for (int i = 0; i < count; ++i) {
        const int picture = seat.Cards[i].ImageIndex;
        // A card whose image index is outside 0..kCardImages−1 is skipped. A face is loaded only
        // when its picture key is in the table with an id above 0; otherwise the control keeps its
        // last picture.
        if (picture < 0 || picture >= kCardImages) continue;
        ImageControl* card = form_.CardImages(view)[picture];
        const int key = seat.Cards[i].Code.PictureKey();
        if (key >= 0 && key < int(ids.CardFaceResIds.size()) && ids.CardFaceResIds[key] > 0)
            card->LoadPicture(ids.CardFaceResIds[key]);
        card->hide();
        const CardPlace at = ResultCardPlace(view, count, i, sx);
        // Edges are rounded half to even, as the card layout does. The card is hidden while it
        // moves, then raised, shown and stretched.
        card->setGeometry(RoundHalfEven(at.Left), RoundHalfEven(at.Top), RoundHalfEven(ResultCardWidth(sx)),
                          RoundHalfEven(ResultCardHeight(sy)));
        form_.BringToFront(card);
        card->show();
        card->SetStretch(true);
    }
}

void ResultTableView::PopUpScore() {
    ScoreWindow& score = Score();
    ShowSeatPlayers();
    score.CentreOnTable();
    // In Qt, changing a shown window's flags hides it, so the flag is set before the show.
    score.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    score.show();
    RaiseWindow(&score);
}

void ResultTableView::ShowHero() {
    HeroWindow& hero = Hero();
    ShowSeatPlayers();
    hero.show();
    RaiseWindow(&hero);
}

void ResultTableView::ShowScore() {
    ScoreWindow& score = Score();
    ShowSeatPlayers();
    score.show();
    RaiseWindow(&score);
}

void ResultTableView::ClearResults() {
    // resultsEmptied_ is never cleared in this code, so from here on every window made later
    // starts cleared.
    seats_ = {};
    resultsEmptied_ = true;
    if (score_) {
        score_->Clear();
        score_->hide();
    }
    if (hero_) {
        hero_->Clear();
        hero_->hide();
    }
}

void ResultTableView::ShowSeatPlayer(int view) {
    if (view < 0 || view >= kViewSeats) return;
    const PlayerInfo& player = state_.Players[view];
    ShowSeat(view, player.Nickname, player.Portrait);
}

void ResultTableView::ShowSeat(int view, const std::string& nickname, int avatarIndex) {
    const auto& avatars = form_.ResIds().AvatarResIds;
    // An empty nickname leaves the seat as it was. An avatar index outside AvatarResIds gives 0:
    // with 3 ids, index 5 shows the name but keeps the last portrait.
    if (view < 0 || view >= kViewSeats || nickname.empty()) return;
    const QString name = QString::fromStdString(nickname);
    const int avatar = avatarIndex >= 0 && avatarIndex < int(avatars.size()) ? avatars[avatarIndex] : 0;
    SeatShown& seat = seats_[view];
    seat.Shown = true;
    seat.Name = name;
    if (avatar > 0) seat.Avatar = avatar;  // a portrait that cannot be shown leaves the last one
    if (score_) ShowSeatIn(*score_, view, name, avatar);
    if (hero_) ShowSeatIn(*hero_, view, name, avatar);
}

void ResultTableView::ShowSeatPlayers() {
    for (int v = 0; v < kViewSeats; ++v) ShowSeatPlayer(v);
}

// --- the sheets of earlier games -----------------------------------------------------------------------------------

void ResultTableView::LoadGameSheet(int game) {
    // Game 0 loads nothing and does not make the score window.
    if (game == 0) return;
    ScoreWindow& score = Score();
    const std::vector<std::vector<std::string>> lists = history_.Load(game);
    // The lists are restored whatever their count; only the colours wait for a full load.
    score.RestoreLists(lists);
    // A load that ended early (a game not stored, a count that does not read) leaves the colours as they are, as
    // do the games whose winners were not kept.
    if (lists.size() < kHistoryLists) return;
    if (const auto names = KeptSheetNames(state_.Table, game))
        for (int v = 0; v < kViewSeats; ++v) score.SetNameColour(v, ColourOf((*names)[v]));
}

// --- BarWindows ------------------------------------------------------------------------------------------------------

void ResultTableView::HideResultWindows() {
    if (hero_) hero_->hide();
    if (score_) score_->hide();
}

void ResultTableView::HideTable() {
    // The table is minimised and both result windows hidden; the player card is left as it is.
    form_.showMinimized();
    HideResultWindows();
}

void ResultTableView::ToggleScoreSheet(int game) {
    ScoreWindow& score = Score();
    // The window is re-centred before the test, so hiding it also moves it.
    score.CentreOnTable();
    if (score.isVisible()) {
        score.hide();
        return;
    }
    ShowSeatPlayers();
    LoadGameSheet(game);
    score.show();
    RaiseWindow(&score);
}

void ResultTableView::ToggleHero() {
    HeroWindow& hero = Hero();
    hero.CentreOnTable();
    if (hero.isVisible()) {
        hero.hide();
        return;
    }
    ShowSeatPlayers();
    hero.show();
    RaiseWindow(&hero);
}

void ResultTableView::OpenRulesPage() {
    const QUrl url = RulesPageUrl(webHost_);
    // A host that does not form a URL, or an empty opener, opens nothing; the opener's result is
    // not used.
    if (url.isEmpty()) return;
    if (openUrl_) openUrl_(url);
}

// --- the player card -------------------------------------------------------------------------------------------------

void ResultTableView::ShowPlayerCard(int view) {
    if (view < 0 || view >= kViewSeats) return;
    // While a card is shown, a new request is ignored, so the card stays on its seat until it is
    // hidden.
    if (information_ && information_->isVisible()) return;
    const PlayerInfo& player = state_.Players[view];
    if (player.Nickname.empty()) return;
    InformationWindow& card = Information();
    // The card is placed beside pic1 on the form's screen area, as the portrait shows the seat
    // (not over a video pane).
    const CardAnchor anchor =
        TableCardAnchor(form_, *form_.pic1, form_.ScreenArea(), state_.View.ScreenScaleX, state_.View.ScreenScaleY);
    card.move(PlayerCardPlace(view, false, card.size(), anchor));
    card.Fill(player, view);
    card.show();
}

void ResultTableView::HidePlayerCard() {
    // Hiding keeps the window and its contents; ClosePlayerCard destroys it, and the next showing
    // makes a new one.
    if (information_ && information_->isVisible()) information_->hide();
}

void ResultTableView::ClosePlayerCard() { information_.reset(); }

bool ResultTableView::CardShown() const { return information_ && information_->isVisible(); }

// Without a window, the size comes from InformationWindow::CardSize, so asking does not make one.
QSize ResultTableView::CardSize() const { return information_ ? information_->size() : InformationWindow::CardSize(); }

// The place is used as given, with no move back onto the screen and no check of the view.
void ResultTableView::ShowCard(int view, const PlayerInfo& player, QPoint at) {
    InformationWindow& card = Information();
    card.move(at);
    card.Fill(player, view);
    card.show();
}

}  // namespace qintar
