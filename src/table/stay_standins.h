// The least the table does for ports whose windows are not there yet: a chat
// line goes to the status area, and the result windows do nothing.
#pragma once

#include "session/chat_port.h"
#include "session/stay_ports.h"
#include "table/main_form.h"

namespace qintar {

// Until the chat windows come: the line's text in the status area (plain text).
class StatusAreaChat final : public ChatPort {
public:
    explicit StatusAreaChat(MainForm& form) : form_(form) {}
    void ShowChat(const ChatLineMessage& line) override { form_.AddStatusText(QString::fromStdString(line.Text)); }

private:
    MainForm& form_;
};

// Until the result sheet, the hands table and the history file come.
class NoResults final : public ResultsPort {
public:
    void ShowSeatInResults(int, const std::string&, int) override {}
    void ShowHero() override {}
    void ShowScore() override {}
    void ClearResults() override {}
};

}  // namespace qintar
