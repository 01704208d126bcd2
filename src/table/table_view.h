// The table window as the session sees it: the one class that names the
// table's widgets for the session's ports. The countdown, the buttons, the
// status lines, the resets, the own cards' pictures and the animation place.
#pragma once

#include "core/game_state.h"
#include "session/ports.h"
#include "table/main_form.h"

#include <QColor>
#include <QLabel>

#include <string>

namespace qintar {

class VideoLibrary;
class TableChat;
class RefusedPlayNotice;

// Shown in the status line when the rules refuse the raised cards.
inline constexpr const char* kRefusedPlayText = "不能这样出牌！";

// Colours of the countdown digits.
inline const QColor kCountdownGreen(0, 255, 0);
inline const QColor kCountdownRed(255, 0, 0);

class TableWindowView final : public TableView, public CardView, public AnimationPort {
public:
    TableWindowView(MainForm& form, GameState& state) : form_(form), state_(state) {}

    // TableView.
    void NewGameReset() override { form_.NewGameReset(); }
    void ShowCountdown(int seconds, bool red) override;
    void HideCountdown() override;
    void HideDecisionButtons(int first, int last) override;
    void HidePlayButtons(int first, int last) override;
    void ShowBarPicture(int button, int entry) override;
    void SetStatusLine(int line, const std::string& text) override;
    void MinimizeTable() override { form_.showMinimized(); }
    void ShowRefusedPlay() override;
    void ClearTable() override;

    // CardView.
    void PlaceOwnCards() override;
    void DrawOwnPlay(const OwnPlay& play) override;

    // AnimationPort: the animated control `GIFplayer`.
    void SetPlayerVisible(bool visible) override { form_.GIFplayer->setVisible(visible); }
    bool PlayResAnimation(int resId, int loops) override;

    // The table's chat, whose history leaving the table empties; not owned.
    void SetChat(TableChat* chat) { chat_ = chat; }

    // The refused-play notice `ChuPai`; without one the status line tells it.
    void SetRefusedPlayNotice(RefusedPlayNotice* notice) { notice_ = notice; }

private:
    void ShowFace(ImageControl* picture, CardCode code);

    MainForm& form_;
    GameState& state_;
    TableChat* chat_ = nullptr;
    RefusedPlayNotice* notice_ = nullptr;
};

}  // namespace qintar
