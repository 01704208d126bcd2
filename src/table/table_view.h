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

#include <functional>
#include <string>
#include <vector>

namespace qintar {

class VideoLibrary;

// Shown in the status line when the rules refuse the raised cards.
inline constexpr const char* kRefusedPlayText = "不能这样出牌！";

// Colours of the countdown digits.
inline const QColor kCountdownGreen(0, 255, 0);
inline const QColor kCountdownRed(255, 0, 0);

class TableWindowView final : public TableView,
                              public CardView,
                              public AnimationPort,
                              public VideoPort,
                              public SeatView {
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
    bool StartOwnCamera() override { return form_.StartOwnCamera(); }
    // The slot choice of the seating over the video library, once the peer
    // socket has logged in (SetPeerLoggedIn).
    void RequestSeatVideo(int view, const std::string& account) override;
    void ClearSeatVideo(int view) override;
    void CloseAccountSlots(const std::string& account) override;
    void SetPeerLoggedIn(bool on) { peerLoggedIn_ = on; }

    // SeatView.
    bool SeatNamed(int view) const override;
    bool ReadyMarkShown(int view) const override;
    void ShowReadyMark(int view) override;
    void SetReadyMarkClass(int view, int wealthClass) override;
    void ShowPlayer(int view, const PlayerInfo& player, int avatarIndex) override;
    void ClearSeat(int view) override;
    void ClearMarkAndPortrait(int view) override;
    void ClearSideName(int view) override;
    void ClearStatusLine(int line) override;
    void AddStatusText(const std::string& text) override { form_.AddStatusText(QString::fromStdString(text)); }
    void RestoreTable() override;
    bool TableMinimized() const override { return form_.isMinimized(); }
    // Only http and https addresses are followed; the place is shown.
    void ShowAdvert(const std::string& url) override;
    void HideRefusedPlay() override {}
    // Each runs the hooks the windows that float over the table have set.
    void CloseFloatingWindows() override { RunHooks(floatingHooks_); }
    void CloseSpeechBubbles() override { RunHooks(bubbleHooks_); }
    void ParkSpeechBubbles() override { RunHooks(bubbleParkHooks_); }
    void UnloadTable() override {
        if (unload_) unload_();
    }

    // The zoom windows and the speech bubbles register how they are closed.
    void AddFloatingWindowHook(std::function<void()> close) { floatingHooks_.push_back(std::move(close)); }
    void AddSpeechBubbleHook(std::function<void()> close) { bubbleHooks_.push_back(std::move(close)); }
    void AddSpeechBubbleParkHook(std::function<void()> park) { bubbleParkHooks_.push_back(std::move(park)); }
    // The program's orderly close of the window and its neighbours.
    void SetUnload(std::function<void()> unload) { unload_ = std::move(unload); }

private:
    static void RunHooks(const std::vector<std::function<void()>>& hooks) {
        for (const auto& hook : hooks) hook();
    }
    static bool IsView(int view) { return view >= 0 && view < kViewSeats; }
    void ShowFace(ImageControl* picture, CardCode code);

    MainForm& form_;
    GameState& state_;
    VideoLibrary& video_;
    QLabel* animationFrame_ = nullptr;  // owned by the animation's place
    bool peerLoggedIn_ = false;
    std::vector<std::function<void()>> floatingHooks_;
    std::vector<std::function<void()>> bubbleHooks_;
    std::vector<std::function<void()>> bubbleParkHooks_;
    std::function<void()> unload_;
};

}  // namespace qintar
