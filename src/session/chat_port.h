// The chat display of the table as the session hands it what to show: the
// history's lines, the phrase bubbles and the voice clips; and its side
// windows as a press on the table hides them. The session decides what shows
// and how a line is worded; the chat windows only draw and play.
#pragma once

#include <string>

namespace qintar {

class ChatPort {
public:
    virtual ~ChatPort() = default;
    // One line at the end of the chat history (wrapped there), and
    // `statusText` in the table's status area.
    virtual void ShowChatLine(const std::string& line, const std::string& statusText) = 0;
    // The seat's speech bubble shows phrase `number` (from 1) of phrase list
    // `kind` (1 or 2) while the table window is in its normal state; a number
    // the list lacks shows nothing.
    virtual void ShowPhraseBubble(int view, int kind, int number) = 0;
    // A speaker's voice clip (a file name in the voice folder) in voice slot `slot`.
    virtual void PlayVoiceClip(const std::string& clip, int slot) = 0;
    // The own clip of a phrase (a file name in the voice folder) on the main
    // buffer, at the full level.
    virtual void PlayOwnClip(const std::string& clip) = 0;
    // The chat history and the phrase window hidden (a press on the table).
    virtual void HideChatWindows() = 0;
};

}  // namespace qintar
