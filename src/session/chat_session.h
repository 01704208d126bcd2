// The chat at the table as the session keeps it: a received line worded for
// the local player, filtered and shown with its bubble, its clip and the chat
// button's blink; a line typed or a phrase chosen composed into its command
// and sent through the link; the chat box's rules (the 800 ms limit, the
// spectator rule, the whisper prefix and its removal). The chat windows only
// draw, report input and apply what the session answers.
#pragma once

#include "core/game_state.h"
#include "platform/clock.h"
#include "protocol/server_messages.h"
#include "session/chat_actions.h"
#include "session/chat_port.h"

#include <optional>
#include <string>

namespace qintar {

class CommandLink;
class MainLoop;

// A received chat line: the server's own line as it stands; another's worded
// from the local player's point of view and filtered, with the speaker's
// phrase bubble (once the own seat is known) and voice clip. The status area
// gets the line's first 45 characters. A line of another seat starts the chat
// button's blink from 8.
void ShowChatLine(SessionState& state, MainLoop& loop, ChatPort& chat, const ChatLineMessage& m);

// The chat box's rules and the lines the player sends. Time is the clock's:
// an Enter send opens an 800 ms wait in which Enter sends nothing.
class ChatSession final : public ChatInput {
public:
    // The wait after an Enter send.
    static constexpr double kEnterWaitSeconds = 0.8;

    ChatSession(SessionState& state, CommandLink& link, ChatPort& chat, const Clock& clock)
        : state_(state), link_(link), chat_(chat), clock_(clock) {}

    ChatBoxEdit KeyPressed(ChatKey key, const std::string& box, int caret) override;
    ChatBoxEdit ChatChanged() override;
    ChatBoxEdit PortraitClicked(int view, const std::string& box) override;
    ChatBoxEdit SendBoxLine(const std::string& box) override;
    ChatBoxEdit SendPhrase(int kind, int row, const std::string& phrase, int clipNumber,
                           const std::string& box) override;

private:
    // Compose-and-send of the box's text: true when a line went out, which
    // also ends the whisper's prefix.
    bool ComposeAndSend(const std::string& box);
    // The box's text set from `from` to `to`: a change of the text carries out
    // a pending removal of the prefix, as a change by the player would. The
    // text the box then holds.
    std::string SetBox(const std::string& from, const std::string& to);
    // A pending removal of the prefix: the saved text without it; the whisper ends.
    std::string CutPrefix();

    SessionState& state_;
    CommandLink& link_;
    ChatPort& chat_;
    const Clock& clock_;
    // Enter sends nothing before this time; none while no Enter has sent.
    std::optional<double> waitEnds_;
    // The whisper written in the box: its prefix (empty for none) and the
    // addressee's seat mask, which outlives the prefix until a removal.
    std::string whisperPrefix_;
    int whisperTarget_ = 0;
    // The box's text when a backspace came while a prefix stood, and whether
    // the box's next change removes the prefix.
    std::string savedText_;
    bool cutPrefixPending_ = false;
};

}  // namespace qintar
