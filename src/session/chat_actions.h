// The chat's own actions and the one way a chat line leaves the table.
// `ChatActions` is what the button bar (发送, 聊天) and the table's keys ask of
// the chat; `ChatSender` is what the chat windows ask of the link.
#pragma once

#include "protocol/command.h"

#include <string>

namespace qintar {

class ChatActions {
public:
    virtual ~ChatActions() = default;
    // The send button 发送: takes the chat box's line, empties the box and
    // sends the line as Enter would, without the 800 ms limit or the spectator
    // rule.
    virtual void SendChatLine() = 0;
    // The chat button 聊天 and the label beside the chat box: opens the chat
    // history over the table, or closes it when it is open.
    virtual void ShowChatHistory() = 0;
    // Hides the chat history and the phrase window (a press on the table, the
    // hide button, dragging the window, the hide-all keys).
    virtual void HideChatWindows() = 0;
    // Closes every speech bubble (minimising, leaving through the exit dialog).
    virtual void CloseSpeechBubbles() = 0;
    // Hides every speech bubble (the hide-all key in the chat box).
    virtual void HideSpeechBubbles() = 0;
};

class ChatSender {
public:
    virtual ~ChatSender() = default;
    // Queues a chat command carrying text (UTF-8): packed as GBK, cut to 100
    // characters; an empty text queues nothing.
    virtual void SendChat(Command& cmd, const std::string& text) = 0;
};

}  // namespace qintar
