// Message boxes and the end of the process, for the session and start-up.
#pragma once

#include "session/ports.h"

#include <functional>
#include <string>

class QWidget;

namespace qintar {

// Shows a message box with an OK button; an empty title is the default one.
// Every text also goes to stderr as one line; on the offscreen platform no
// dialog is shown (nobody could press OK). The text is plain text. The box
// stays in front of the owner window while that window is on the screen.
void ShowMessageBox(const std::string& text, const std::string& title, QWidget* owner = nullptr);

class ProcessControl final : public ProcessPort {
public:
    // The default end flushes the output and exits at once.
    ProcessControl();
    void EndProcess() override;
    void MessageBox(const std::string& text, const std::string& title) override { ShowMessageBox(text, title, owner_); }
    // The table window, which the message boxes stay in front of.
    void SetOwnerWindow(QWidget* owner) { owner_ = owner; }
    // How the process ends; tests replace it.
    void SetProcessEnd(std::function<void()> end) { end_ = std::move(end); }

private:
    std::function<void()> end_;
    QWidget* owner_ = nullptr;
};

}  // namespace qintar
