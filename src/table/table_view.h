// The table window as the session sees it: the one class that names the
// table's widgets for the session's ports. The countdown, the buttons, the
// status lines, the resets, the own cards' pictures and the animation place.
#pragma once

#include "core/game_state.h"
#include "session/ports.h"
#include "table/main_form.h"

#include <QColor>
#include <QLabel>

#include <functional>
#include <string>

namespace qintar {

class VideoLibrary;
class TableChat;
class RefusedPlayNotice;
class ZoomWindows;

// Shown in the status line when the rules refuse the raised cards.
inline constexpr const char* kRefusedPlayText = "不能这样出牌！";

// Colours of the countdown digits.
inline const QColor kCountdownGreen(0, 255, 0);
inline const QColor kCountdownRed(255, 0, 0);

// The windows beside the table that the view reaches, none owned; each may be absent.
struct TableNeighbours {
    // The table's chat, whose history leaving the table empties and whose
    // speech bubbles float over the table.
    TableChat* Chat = nullptr;
    // The refused-play notice `ChuPai`; without one the status line tells it.
    RefusedPlayNotice* Notice = nullptr;
    // The video zoom windows, which float over the table.
    ZoomWindows* Zooms = nullptr;
    // The program's orderly close of the window and its neighbours.
    std::function<void()> Unload;
};

class TableWindowView final : public TableView, public CardView, public AnimationPort, public SeatView {
public:
    TableWindowView(MainForm& form, const GameState& state, TableNeighbours neighbours = {})
        : form_(form),
          state_(state),
          chat_(neighbours.Chat),
          notice_(neighbours.Notice),
          zooms_(neighbours.Zooms),
          unload_(std::move(neighbours.Unload)) {}

    // TableView: the countdown `Number` beside `Time_Img`, the decision buttons `img_oper1`, the play buttons
    // `Operation`, the bar `AnNiu` and the status lines `Sysmsg`.
    void NewGameReset() override { form_.NewGameReset(); }
    void ShowCountdown(int seconds, bool red) override;
    void HideCountdown() override;
    void HideDecisionButtons(int first, int last) override;
    void HidePlayButtons(int first, int last) override;
    void ShowBarPicture(int button, int entry) override;
    void SetStatusLine(int line, const std::string& text) override;
    void MinimizeTable() override { form_.showMinimized(); }
    // The window in its normal state (the lobby's restore order).
    void ShowNormal() { form_.showNormal(); }
    // Start-up: the location text under the table and the window's caption.
    void SetLocation(const std::string& text, int fontSize);
    void SetCaption(const std::string& caption);
    void ShowRefusedPlay() override;
    void ClearTable() override;

    // CardView.
    void PlaceOwnCards() override;
    void DrawOwnPlay(const OwnPlay& play) override;
    void ShowOwnFinishBadge(int resId) override;

    // AnimationPort: the animated control `GIFplayer`.
    void SetPlayerVisible(bool visible) override { form_.GIFplayer->setVisible(visible); }
    bool PlayResAnimation(int resId, int loops) override;

    // SeatView.
    void ShowReadyMark(int view) override;
    void HideReadyMarks() override;
    void SetReadyMarkClass(int view, int wealthClass) override;
    void ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) override;
    void ClearSeat(int view) override;
    void ClearMarkAndPortrait(int view) override;
    void ClearSideName(int view) override;
    void ClearStatusLine(int line) override;
    void AddStatusText(const std::string& text) override { form_.AddStatusText(QString::fromStdString(text)); }
    void RestoreTable() override;
    bool TableMinimized() const override { return form_.isMinimized(); }
    void CloseFloatingWindows() override;
    void CloseSpeechBubbles() override;
    void ParkSpeechBubbles() override;
    void UnloadTable() override {
        if (unload_) unload_();
    }

private:
    static bool IsView(int view) { return view >= 0 && view < kViewSeats; }
    void ShowFace(ImageControl* picture, CardCode code);

    MainForm& form_;
    const GameState& state_;
    TableChat* chat_;
    RefusedPlayNotice* notice_;
    ZoomWindows* zooms_;
    std::function<void()> unload_;
};

}  // namespace qintar
