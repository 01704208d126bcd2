// Chat lines into the send queue: the text goes into `ChatText`, which the
// link packs as GBK into the command.
#pragma once

#include "core/game_state.h"
#include "link/command_link.h"
#include "session/chat_actions.h"

namespace qintar {

class QueuedChatSender final : public ChatSender {
public:
    QueuedChatSender(GameState& state, CommandLink& link) : state_(state), link_(link) {}
    void SendChat(Command& cmd, const std::string& text) override {
        state_.ChatText = text;
        link_.SendCommand(cmd);
    }

private:
    GameState& state_;
    CommandLink& link_;
};

}  // namespace qintar
