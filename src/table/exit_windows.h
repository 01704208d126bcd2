// The two windows that lead out of the table: `frmExit`, which asks the player
// to confirm leaving, and `frmOtherExit`, which shows a text that ends the stay
// (a lost link, a closed table, an aborted game) with two buttons that both
// leave, and stays the client's front window while it shows. ExitWindows makes
// each on first use and closes them.
#pragma once

#include "session/stay_ports.h"
#include "table/design_window.h"
#include "table/image_control.h"

#include <QLabel>

class QKeyEvent;

#include <functional>
#include <memory>

namespace qintar {

inline constexpr const char* kExitQuestion = "您真的要退出吗？";
inline constexpr const char* kExitInGameWarning = "游戏正在进行，逃跑会扣分！";

struct ImageResIdTables;

class ExitWindow final : public DesignWindow {
public:
    // Load: the buttons get the confirm and cancel pictures; the warning line
    // is hidden until a showing asks for it.
    explicit ExitWindow(const ImageResIdTables& ids, QWidget* parent = nullptr);

    // The dialog has no keys of its own: those pressed while it has the
    // keyboard (after a click on it) are the table's, so Esc hides it again.
    void SetKeyTarget(QWidget* target) { keyTarget_ = target; }

    ImageControl* pbCloseMe = nullptr;
    ImageControl* pbCancel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* keyTarget_ = nullptr;
};

class OtherExitWindow final : public DesignWindow {
public:
    explicit OtherExitWindow(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    ImageControl* imgOK = nullptr;
    ImageControl* imgCancel = nullptr;
};

class ExitWindows final : public ExitWindowsPort {
public:
    // The table window they centre over and stand in front of, the table
    // surface `frmExit` is placed over and hands its keys to (the whole window
    // when there is none), and the picture tables of the buttons.
    ExitWindows(QWidget& table, const ImageResIdTables& ids, QWidget* surface = nullptr)
        : table_(table), ids_(ids), surface_(surface) {}
    ~ExitWindows() override;

    // What the buttons do: the player confirmed leaving; a button of the notice.
    void SetActions(std::function<void()> exitConfirmed, std::function<void()> otherExitChosen) {
        exitConfirmed_ = std::move(exitConfirmed);
        otherExitChosen_ = std::move(otherExitChosen);
    }

    // ExitWindowsPort.
    void ToggleExitDialog(bool warning, bool topmost) override;
    void CloseExitConfirmation() override;
    void ShowOtherExit(const std::string& text) override;
    void UnloadExitWindows() override;

    // The hide-all keys: `frmExit` hidden, keeping it; or closed.
    void HideExit();
    void CloseExit();

    // The windows while loaded; null otherwise.
    ExitWindow* frmExit() const { return exit_.get(); }
    OtherExitWindow* frmOtherExit() const { return otherExit_.get(); }

private:
    void LoadExit();
    // Over the middle of the table surface.
    void PlaceExit();

    QWidget& table_;
    const ImageResIdTables& ids_;
    QWidget* surface_ = nullptr;
    std::unique_ptr<ExitWindow> exit_;
    std::unique_ptr<OtherExitWindow> otherExit_;
    std::function<void()> exitConfirmed_;
    std::function<void()> otherExitChosen_;
};

}  // namespace qintar
