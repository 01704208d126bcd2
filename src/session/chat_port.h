// The chat display of the table as the command handling hands it a line.
#pragma once

#include "protocol/server_messages.h"

namespace qintar {

class ChatPort {
public:
    virtual ~ChatPort() = default;
    // Shows one received chat line: wording, filtering, history, status area,
    // bubble and voice are the chat's.
    virtual void ShowChat(const ChatLineMessage& line) = 0;
};

}  // namespace qintar
