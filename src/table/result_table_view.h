// The result windows as the session sees them: the sheet window `Score`, the
// history table `Hero`, the player card `Information` beside a portrait or a
// video pane, and the windows the button bar opens. The sheets of earlier
// games are read back from the session's history service.
// Each window is created on its first use.
#pragma once

#include "core/game_state.h"
#include "core/web_host.h"
#include "session/result_ports.h"
#include "table/hero_window.h"
#include "table/history_service.h"
#include "table/information_window.h"
#include "table/main_form.h"
#include "table/pane_bar.h"
#include "table/score_window.h"

#include <QUrl>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace qintar {

// The rules page lies on the web host (http or https only).
inline constexpr const char* kRulesPath = "/gameinfo/qintar/index.php";
// The rules page's address; empty when the host is not an http or https address.
QUrl RulesPageUrl(const QString& host);

class ResultTableView final : public ResultWindows, public BarWindows, public PaneCard {
public:
    ResultTableView(MainForm& form, const GameState& state, const HistoryService& history);
    ~ResultTableView() override;

    // ResultWindows.
    void ShowSeatInResults(int view, const std::string& nickname, int avatarIndex) override;
    void ClearResultLists() override;
    void ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& names) override;
    void AddHeroScore(int view, const std::string& grade, const std::string& total) override;
    void AddHeroGame(const std::string& numberLine) override;
    void ShowSeatLevel(int view, const std::string& title) override;
    void ShowSeatCash(int view, const std::string& text) override;
    void LayoutResultCards(int view, int count) override;
    void PopUpScore() override;
    void ShowHero() override;
    void ShowScore() override;
    void ClearResults() override;

    // BarWindows (and ResultWindows).
    void HideResultWindows() override;
    void HideTable() override;
    void ToggleScoreSheet(int game) override;
    void ToggleHero() override;
    void OpenRulesPage() override;

    // The sheet of game n from the history file into `Score` (n = 0: nothing),
    // with the names coloured by the winners of that game once all its lists
    // have read back; the lists that did not read, and the colours, stay as
    // they are (nothing changes for a game that was never stored).
    void LoadGameSheet(int game);

    // The player card of view seat v beside its portrait, unless a card is
    // shown already or nobody sits there.
    void ShowPlayerCard(int view);
    // The card hidden when it is shown.
    void HidePlayerCard();
    // The card closed: made afresh at its next showing.
    void ClosePlayerCard();

    // PaneCard: the same card over a seat's video pane.
    bool CardShown() const override;
    QSize CardSize() const override;
    void ShowCard(int view, const PlayerInfo& player, QPoint at) override;

    // The seat's name and portrait in `Score` and `Hero`, from its player
    // record; a seat nobody holds keeps what it shows. Each of the two windows
    // takes them again whenever it is shown.
    void ShowSeatPlayer(int view);
    void ShowSeatPlayers();

    // How web pages are opened; tests replace it.
    void SetUrlOpener(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }
    // The web host of the rules page; DefaultWebHost() until the program names another.
    void SetWebHost(const QString& host) { webHost_ = host; }

    // The windows, created on first use.
    ScoreWindow& Score();
    HeroWindow& Hero();
    InformationWindow& Information();
    bool HasScore() const { return score_ != nullptr; }
    bool HasHero() const { return hero_ != nullptr; }
    bool HasInformation() const { return information_ != nullptr; }

    // A seat's name and portrait as `Score` and `Hero` show them: kept here until the windows are made, so that a
    // seated table holds neither window (nor the pictures and fonts they load) before one is opened.
    struct SeatShown {
        bool Shown = false;
        QString Name;
        int Avatar = 0;
    };

private:
    void ShowSeat(int view, const std::string& nickname, int avatarIndex);

    MainForm& form_;
    const GameState& state_;
    const HistoryService& history_;
    QString webHost_ = QString::fromStdString(DefaultWebHost());
    std::array<SeatShown, kViewSeats> seats_{};  // emptied with the windows' seats (ClearResults)
    bool resultsEmptied_ = false;                // a window made from now on starts emptied (no design captions)
    std::unique_ptr<ScoreWindow> score_;
    std::unique_ptr<HeroWindow> hero_;
    std::unique_ptr<InformationWindow> information_;
    std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace qintar
