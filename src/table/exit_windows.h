// The two windows that lead out of the table: `frmExit`, which asks the player
// to confirm leaving, and `frmOtherExit`, which shows a text that ends the stay
// (a lost link, a closed table, an aborted game) with two buttons that both
// leave. ExitWindows makes each on first use and closes them.
#pragma once

#include "session/stay_ports.h"
#include "table/design_window.h"
#include "table/image_control.h"

#include <QLabel>

#include <functional>
#include <memory>

namespace qintar {

inline constexpr const char* kExitQuestion = "您真的要退出吗？";
inline constexpr const char* kExitInGameWarning = "游戏正在进行，逃跑会扣分！";

struct ImageResIdTables;

class ExitWindow final : public DesignWindow {
public:
    // Load: the buttons get the confirm and cancel pictures; the warning shows
    // only during a game the player plays in (not watching).
    ExitWindow(const ImageResIdTables& ids, bool warn, QWidget* parent = nullptr);

    ImageControl* pbCloseMe = nullptr;
    ImageControl* pbCancel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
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
    // The table window they centre over; the picture tables of the buttons.
    ExitWindows(QWidget& table, const ImageResIdTables& ids) : table_(table), ids_(ids) {}
    ~ExitWindows() override;

    // What the buttons do: the player confirmed leaving; a button of the notice.
    void SetActions(std::function<void()> exitConfirmed, std::function<void()> otherExitChosen) {
        exitConfirmed_ = std::move(exitConfirmed);
        otherExitChosen_ = std::move(otherExitChosen);
    }

    // `frmExit` shown (the 退出 button and the Esc key), with the warning while warn.
    void ShowExit(bool warn);

    // ExitWindowsPort.
    void ShowOtherExit(const std::string& text) override;
    void UnloadExitWindows() override;

    // The windows while loaded; null otherwise.
    ExitWindow* frmExit() const { return exit_.get(); }
    OtherExitWindow* frmOtherExit() const { return otherExit_.get(); }

private:
    QWidget& table_;
    const ImageResIdTables& ids_;
    std::unique_ptr<ExitWindow> exit_;
    std::unique_ptr<OtherExitWindow> otherExit_;
    std::function<void()> exitConfirmed_;
    std::function<void()> otherExitChosen_;
};

}  // namespace qintar
