// Where the command handlers hand a received chat line: the table's chat shows
// it (history, status area, bubble, voice clip, blink).
#pragma once

#include "protocol/server_messages.h"

namespace qintar {

class ChatPort {
public:
    virtual ~ChatPort() = default;
    virtual void ShowChat(const ChatLineMessage& m) = 0;
};

}  // namespace qintar
