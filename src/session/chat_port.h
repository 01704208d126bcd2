// The chat display of the table as the command handling hands it a line,
// and its side windows as a press on the table hides them.
#pragma once

#include "protocol/server_messages.h"

namespace qintar {

class ChatPort {
public:
    virtual ~ChatPort() = default;
    // Shows one received chat line: wording, filtering, history, status area,
    // bubble and voice are the chat's.
    virtual void ShowChat(const ChatLineMessage& line) = 0;
    // The chat history and the phrase window hidden (a press on the table).
    virtual void HideChatWindows() = 0;
};

}  // namespace qintar
