// The result windows as the session sees them: the sheet window `Score`, the
// history table `Hero`, the player card `Information` beside a portrait, the
// game-history file, and the windows the button bar opens. Each window is
// created on its first use.
#pragma once

#include "core/game_state.h"
#include "core/web_host.h"
#include "services/game_history.h"
#include "session/result_ports.h"
#include "table/hero_window.h"
#include "table/information_window.h"
#include "table/main_form.h"
#include "table/score_window.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace qintar {

// The rules page lies on kDefaultWebHost unless QINTAR_WEB_HOST names another
// (http or https only).
inline constexpr const char* kRulesPath = "/gameinfo/qintar/index.php";
// The rules page's address; empty when the host is not an http or https address.
QUrl RulesPageUrl(const QString& host);

class ResultTableView final : public ResultView, public GameHistory, public BarWindows {
public:
    ResultTableView(MainForm& form, GameState& state);
    ~ResultTableView() override;

    // ResultView.
    void ShowSheet(const SheetLists& lists, const std::array<NameColour, kViewSeats>& names) override;
    void AddHeroScore(int view, const std::string& grade, const std::string& total) override;
    void AddHeroGame(const std::string& numberLine) override;
    void ShowSeatLevel(int view, const std::string& title) override;
    void ShowSeatCash(int view, const std::string& text) override;
    void LayoutResultCards(int view, int count) override;
    void PopUpScore() override;
    void ClearResults() override;

    // GameHistory. The first sheet that cannot be stored is told on the status lines.
    void SaveGameSheet(int game, const SheetLists& lists) override;
    void DeleteHistory() override;

    // BarWindows.
    void HideResultWindows() override;
    void ShowOwnReadyMark() override;
    void HideTable() override;
    void ToggleScoreSheet(int game) override;
    void ToggleHero() override;
    void OpenRulesPage() override;

    // The sheet of game n from the history file into `Score` (n = 0: nothing),
    // with the names coloured by the winners of that game.
    void LoadGameSheet(int game);

    // The player card of view seat v beside its portrait, unless a card is
    // shown already or nobody sits there.
    void ShowPlayerCard(int view);
    // The card hidden when it is shown.
    void HidePlayerCard();

    // The seat's name and portrait in `Score` and `Hero`, from its player
    // record; a seat nobody holds keeps what it shows. Each of the two windows
    // takes them again whenever it is shown.
    void ShowSeatPlayer(int view);
    void ShowSeatPlayers();

    // Windows of other parts that 隐藏 hides; null ones are skipped. Not owned.
    void SetNeighbourWindows(QWidget* talk, QWidget* vosSet, QWidget* huifu);
    // How web pages are opened; tests replace it.
    void SetUrlOpener(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }
    void SetHistoryFile(const GameHistoryFile& file) { history_ = file; }
    const GameHistoryFile& HistoryFile() const { return history_; }

    // The windows, created on first use.
    ScoreWindow& Score();
    HeroWindow& Hero();
    InformationWindow& Information();
    bool HasScore() const { return score_ != nullptr; }
    bool HasHero() const { return hero_ != nullptr; }
    bool HasInformation() const { return information_ != nullptr; }

private:
    MainForm& form_;
    GameState& state_;
    GameHistoryFile history_;
    bool historyFailureTold_ = false;
    std::unique_ptr<ScoreWindow> score_;
    std::unique_ptr<HeroWindow> hero_;
    std::unique_ptr<InformationWindow> information_;
    QWidget* talk_ = nullptr;
    QWidget* vosSet_ = nullptr;
    QWidget* huifu_ = nullptr;
    std::function<bool(const QUrl&)> openUrl_;
};

// The chat, sound-settings and exit windows as the bar reaches them, until
// their own parts stand in: the chat box is emptied, and the other buttons
// show or hide the window they are given, if any.
class BarNeighbourStandIns final : public BarNeighbours {
public:
    explicit BarNeighbourStandIns(MainForm& form) : form_(form) {}
    void SetWindows(QWidget* talk, QWidget* vosSet, QWidget* exitDialog) {
        talk_ = talk;
        vosSet_ = vosSet;
        exit_ = exitDialog;
    }

    void SendChatLine() override;
    void ToggleChatHistory() override;
    void ToggleSoundSettings() override;
    void ToggleExitDialog(bool warning) override;

private:
    MainForm& form_;
    QWidget* talk_ = nullptr;
    QWidget* vosSet_ = nullptr;
    QWidget* exit_ = nullptr;
};

}  // namespace qintar
