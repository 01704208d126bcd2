// The chat's own actions and the one way a chat line leaves the table.
// `ChatActions` is what the button bar (发送, 聊天) and the table's keys ask of
// the chat; `ChatInput` is what the chat windows report to the session, which
// words the line and sends it.
#pragma once

#include <optional>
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

// A whisper in the chat box: the prefix that addresses the player
// and the seat mask of the addressee.
struct ChatWhisper {
    std::string Prefix;
    int Target = 0;
};

class ChatInput {
public:
    virtual ~ChatInput() = default;
    // The chat box's text goes out, with the whisper written in the box
    // (an empty prefix for none). False when nothing goes out (an empty box,
    // or the prefix alone).
    virtual bool SendTypedLine(const std::string& box, const ChatWhisper& whisper) = 0;
    // Row `row` (from 0) of phrase list `kind` (1 or 2) chosen: its text and
    // its clip number go out, whispered when the whisper's prefix stands in
    // the box; a phrase of list 2 plays the own clip.
    virtual void SendPhrase(int kind, int row, const std::string& phrase, int clipNumber, const std::string& box,
                            const ChatWhisper& whisper) = 0;
    // The whisper that addresses the player at view seat 1 to 4; nothing
    // while logged out or when nobody sits there.
    virtual std::optional<ChatWhisper> WhisperTo(int view) = 0;
};

}  // namespace qintar
