// The chat's own actions and the one way a chat line leaves the table.
// `ChatActions` is what the button bar (发送, 聊天) and the table's keys ask of
// the chat; `ChatInput` is what the chat windows report to the session, which
// keeps the chat box's rules (the 800 ms limit, the spectator rule, the
// whisper), words the line and sends it, and tells the windows what the box
// shows next.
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

// A key pressed in the chat box, as the box reports it before the key takes effect.
enum class ChatKey { Enter, Backspace, Other };

// What the chat box and the chat history show after the session took an
// input of the box: the windows apply it and decide nothing themselves.
struct ChatBoxEdit {
    // The key goes no further (Enter never reaches the box).
    bool Consumed = false;
    // A line added at the end of the history, which then shows its last line.
    std::optional<std::string> HistoryLine;
    // The box's new text, the caret at its end; nothing leaves the box as it is.
    std::optional<std::string> Text;
    // The box takes the input focus.
    bool Focus = false;
};

// What the chat box and the phrase window report. Texts are the box's text as
// it stands when the input comes.
class ChatInput {
public:
    virtual ~ChatInput() = default;
    // A key in the chat box before it takes effect; `caret` is the number of
    // characters before the caret. Enter sends the box's line, at most one
    // line per 800 ms and never for a spectator; a backspace into a whisper
    // prefix removes the prefix whole at the box's next change.
    virtual ChatBoxEdit KeyPressed(ChatKey key, const std::string& box, int caret) = 0;
    // The box's text changed, by the player or by an edit applied.
    virtual ChatBoxEdit ChatChanged() = 0;
    // The portrait of view seat `view` clicked: a whisper to the player
    // sitting there is written at the start of the box, keeping the words
    // already written; nothing while logged out, for the own seat or an empty one.
    virtual ChatBoxEdit PortraitClicked(int view, const std::string& box) = 0;
    // The send button: the box emptied, then its line sent as Enter would,
    // without the 800 ms limit or the spectator rule.
    virtual ChatBoxEdit SendBoxLine(const std::string& box) = 0;
    // Row `row` (from 0) of phrase list `kind` (1 or 2) chosen: its text and
    // its clip number go out, whispered when the whisper's prefix stands in
    // the box, which is emptied; a phrase of list 2 plays the own clip.
    virtual ChatBoxEdit SendPhrase(int kind, int row, const std::string& phrase, int clipNumber,
                                   const std::string& box) = 0;
};

}  // namespace qintar
