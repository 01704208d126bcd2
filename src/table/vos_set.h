// `VosSet`, the sound settings window: four rows (背景音乐, 系统声音, 功能声音,
// 牌桌颜色), each with a button that shows what a click does, and 确定 / 取消.
// A change acts at once; 取消 undoes every row changed since the window was
// last closed. Nothing is stored.
#pragma once

#include "core/game_state.h"
#include "services/sound.h"
#include "table/design_window.h"
#include "table/image_control.h"

#include <array>
#include <memory>

namespace qintar {

struct ImageResIdTables;

// The sound switches and the background loop the window changes.
class SoundSwitches {
public:
    virtual ~SoundSwitches() = default;
    virtual bool Get(int row) const = 0;  // 0 MusicOn, 1 SoundOn, 2 SoundDeviceOn
    virtual void Set(int row, bool on) = 0;
    virtual void StartMusic() = 0;  // the background loop, looping, full volume
    virtual void StopWave() = 0;
};

// The sound service's switches and background loop.
class ServiceSoundSwitches final : public SoundSwitches {
public:
    explicit ServiceSoundSwitches(SoundService& sound) : sound_(sound) {}
    bool Get(int row) const override;
    void Set(int row, bool on) override;
    void StartMusic() override;
    void StopWave() override;

private:
    SoundService& sound_;
};

class VosSet final : public DesignWindow {
public:
    static constexpr int kRows = 4;

    // Load. tableColourBlue: the local player's voice set is "00".
    VosSet(const ImageResIdTables& ids, SoundSwitches& switches, bool tableColourBlue, QWidget* parent = nullptr);

    // Command2(row).Click and Command1(0 确定, 1 取消).Click.
    void ToggleRow(int row);
    void Close(bool cancel);

    std::array<ImageControl*, kRows> Image1{};
    std::array<ImageControl*, kRows> Command2{};
    std::array<ImageControl*, 2> Command1{};
    std::array<bool, kRows> OptionChanged{};

    // The entry of the dialog-button table each row's button shows.
    int RowPicture(int row) const { return rowPicture_[row]; }

private:
    void ShowRowPicture(int row, int entry);

    const ImageResIdTables& ids_;
    SoundSwitches& switches_;
    std::array<int, kRows> rowPicture_{};
};

// The 设置 button's window: `VosSet`, loaded on its first showing, shown or
// hidden by the button, hidden or closed by the hide-all keys.
class SoundSettings {
public:
    // The table window and its surface, which the window is placed against.
    SoundSettings(QWidget& table, const QWidget& surface, const ImageResIdTables& ids, SoundSwitches& switches,
                  const GameState& state)
        : table_(table), surface_(surface), ids_(ids), switches_(switches), state_(state) {}
    ~SoundSettings();

    // Hidden when shown; otherwise its right edge on the surface's right
    // edge, its bottom 1500 × ScreenScaleX twips above the surface's bottom, shown.
    void Toggle();
    void Hide();
    // Closed: the window and its state go; the next showing loads it afresh.
    void Close();

    // The window while loaded; null otherwise.
    VosSet* Window() const { return window_.get(); }

private:
    QWidget& table_;
    const QWidget& surface_;
    const ImageResIdTables& ids_;
    SoundSwitches& switches_;
    const GameState& state_;
    std::unique_ptr<VosSet> window_;
};

}  // namespace qintar
