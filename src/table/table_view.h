// The table window as the session sees it: the one class that names the
// table's widgets for the session's ports. The countdown, the buttons, the
// status lines, the resets, the own cards' pictures, the animation place and
// the other seats' video panes.
#pragma once

#include "core/game_state.h"
#include "session/ports.h"
#include "table/main_form.h"

#include <QColor>
#include <QLabel>

#include <string>

namespace qintar {

class VideoLibrary;
class RefusedPlayNotice;

// Shown in the status line when the rules refuse the raised cards.
inline constexpr const char* kRefusedPlayText = "不能这样出牌！";

// Colours of the countdown digits.
inline const QColor kCountdownGreen(0, 255, 0);
inline const QColor kCountdownRed(255, 0, 0);

class TableWindowView final : public TableView, public CardView, public AnimationPort, public VideoPort {
public:
    TableWindowView(MainForm& form, GameState& state, VideoLibrary& video)
        : form_(form), state_(state), video_(video) {}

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

    // AnimationPort. Until the animated control takes the place, the
    // animation's first picture shows there, still.
    void SetPlayerVisible(bool visible) override { form_.GIFplayer->setVisible(visible); }
    bool PlayResAnimation(int resId, int loops) override;

    // VideoPort.
    void CloseAllSeatVideo() override;

    // The refused-play notice `ChuPai`; without one the status line tells it.
    void SetRefusedPlayNotice(RefusedPlayNotice* notice) { notice_ = notice; }

private:
    void ShowFace(ImageControl* picture, CardCode code);

    MainForm& form_;
    GameState& state_;
    VideoLibrary& video_;
    QLabel* animationFrame_ = nullptr;  // owned by the animation's place
    RefusedPlayNotice* notice_ = nullptr;
};

}  // namespace qintar
