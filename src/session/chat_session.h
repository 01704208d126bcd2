// The chat at the table as the session keeps it: a received line worded for
// the local player, filtered and shown with its bubble, its clip and the chat
// button's blink; a line typed or a phrase chosen composed into its command
// and sent through the link. The chat windows only draw and report input.
#pragma once

#include "core/game_state.h"
#include "protocol/server_messages.h"
#include "session/chat_actions.h"
#include "session/chat_port.h"

namespace qintar {

class CommandLink;

// A received chat line: the server's own line as it stands; another's worded
// from the local player's point of view and filtered, with the speaker's
// phrase bubble (once the own seat is known) and voice clip. The status area
// gets the line's first 45 characters. A line of another seat starts the chat
// button's blink from 8.
void ShowChatLine(GameState& state, ChatPort& chat, const ChatLineMessage& m);

class ChatSession final : public ChatInput {
public:
    ChatSession(GameState& state, CommandLink& link, ChatPort& chat) : state_(state), link_(link), chat_(chat) {}

    bool SendTypedLine(const std::string& box, const ChatWhisper& whisper) override;
    void SendPhrase(int kind, int row, const std::string& phrase, int clipNumber, const std::string& box,
                    const ChatWhisper& whisper) override;
    std::optional<ChatWhisper> WhisperTo(int view) override;

private:
    GameState& state_;
    CommandLink& link_;
    ChatPort& chat_;
};

}  // namespace qintar
