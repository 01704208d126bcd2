// Message boxes and the end of the process, for the session and start-up.
#pragma once

#include "session/ports.h"

#include <functional>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace qintar {

// The box both calls below show: the plain text, one button 确定, and wide
// enough for a window frame to draw the whole title beside its own buttons
// (an empty title is the program's name). Without an owner it stays on top.
std::unique_ptr<QMessageBox> MakeMessageBox(const std::string& text, const std::string& title, QWidget* owner);

// Shows a message box with an OK button; an empty title is the default one.
// Every text also goes to stderr as one line; on the offscreen platform no
// dialog is shown (nobody could press OK). The text is plain text. The box
// stays in front of the owner window while that window is on the screen.
void ShowMessageBox(const std::string& text, const std::string& title, QWidget* owner = nullptr);

// The same box without waiting: it shows and the call returns; `closed` runs
// when OK is pressed. On the offscreen platform the text goes to stderr and
// `closed` runs at once.
void ShowNoticeBox(const std::string& text, std::function<void()> closed, QWidget* owner = nullptr);

class ProcessControl final : public ProcessPort {
public:
    // owner: the table window, which the message boxes stay in front of. The
    // default end flushes the output and exits at once.
    explicit ProcessControl(QWidget* owner);
    void EndProcess() override;
    void MessageBox(const std::string& text, const std::string& title) override { ShowMessageBox(text, title, owner_); }
    void ShowNotice(const std::string& text, std::function<void()> closed) override {
        ShowNoticeBox(text, std::move(closed), owner_);
    }
    // How the process ends; tests replace it.
    void SetProcessEnd(std::function<void()> end) { end_ = std::move(end); }
    // What must still go out before any end (the lobby's kept messages).
    void SetBeforeEnd(std::function<void()> last) { beforeEnd_ = std::move(last); }

private:
    std::function<void()> end_;
    std::function<void()> beforeEnd_;
    QWidget* owner_;
};

}  // namespace qintar
