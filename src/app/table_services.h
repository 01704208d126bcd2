// What the main loop and the command handling ask of the table window, the
// sound, the lobby window and the animation player, over the real parts:
// `MainForm`, the sound service and the lobby link.
#pragma once

#include "core/game_state.h"
#include "link/lobby/lobby_link.h"
#include "link/seams.h"
#include "table/main_form.h"

#include <QLabel>

#include <string>

namespace qintar {

// The lobby window through the lobby link, found by `HallTitle`.
class HallServices final : public LobbyServices {
public:
    HallServices(LobbyLink& link, WindowPort& windows) : link_(link), windows_(windows) {}
    bool HallExists() override { return windows_.FindWindow(link_.HallTitle()); }
    void RestoreHall() override { link_.RestoreHall(); }
    void MinimizeHall() override { link_.MinimizeHall(); }
    void PostToHall(int message) override { link_.PostToHall(static_cast<std::uint32_t>(message)); }

private:
    LobbyLink& link_;
    WindowPort& windows_;
};

// The sound service; paths relative to the program folder resolve against the
// folder of the executable.
class SoundPlayer final : public SoundServices {
public:
    bool SoundDeviceOn() const override;
    bool SoundOn() const override;
    void PlayWave(const std::string& path, bool looping) override;
    void SetWaveVolume(int volume) override;
};

// The table window's part: countdown, buttons, status lines, resets and keys.
class TableServices final : public TableWindowServices {
public:
    static constexpr int kHideAllKey = 112;  // F1

    TableServices(MainForm& form, GameState& state, LobbyServices& lobby) : form_(form), state_(state), lobby_(lobby) {}

    void NewGameReset() override { form_.NewGameReset(); }
    // F1 with no shift: the hide-all key. The table and the lobby are
    // minimised and the hide-all mode is on; other keys do nothing here.
    void KeyDown(int keyCode, int shift) override;
    void ShowCountdown(int seconds, bool red) override;
    void HideCountdown() override;
    void HideDecisionButtons(int first, int last) override;
    void HidePlayButtons(int first, int last) override;
    void ShowButtonPicture(int button, int resId) override;
    void SetStatusLine(int line, const std::string& text) override;
    void MinimizeTable() override { form_.showMinimized(); }

private:
    MainForm& form_;
    GameState& state_;
    LobbyServices& lobby_;
};

// The animation player's place on the table.
class AnimationSurface final : public AnimationServices {
public:
    explicit AnimationSurface(MainForm& form) : form_(form) {}
    void SetPlayerVisible(bool visible) override { form_.GIFplayer->setVisible(visible); }

private:
    MainForm& form_;
};

// Colours of the countdown digits.
inline const QColor kCountdownGreen(0, 255, 0);
inline const QColor kCountdownRed(255, 0, 0);

}  // namespace qintar
