// `ProcessCommand`: the one place a received command takes effect. It keeps
// the echo tag, decodes the command once into its typed, bounded message and
// routes it to the handler of its theme (`SessionHandlers`).
#pragma once

#include "core/game_state.h"
#include "protocol/command.h"
#include "protocol/server_messages.h"
#include "session/handlers.h"
#include "session/seat_mask.h"

namespace qintar {

// One handler per server message; the session's themes implement them.
class MessageHandlers {
public:
    virtual ~MessageHandlers() = default;
    virtual void Handle(const DealMessage& m) = 0;
    virtual void Handle(const EmperorMessage& m) = 0;
    virtual void Handle(const GuardMessage& m) = 0;
    virtual void Handle(const RebelMessage& m) = 0;
    virtual void Handle(const KickMessage& m) = 0;
    virtual void Handle(const PlayMessage& m) = 0;
    virtual void Handle(const HandOverMessage& m) = 0;
    virtual void Handle(const GameAbortedMessage& m) = 0;
    virtual void Handle(const LoginReplyMessage& m) = 0;
    virtual void Handle(const ChatLineMessage& m) = 0;
    virtual void Handle(const PlayerJoinedMessage& m) = 0;
    virtual void Handle(const PlayerLeftMessage& m) = 0;
    virtual void Handle(const TableClosedMessage& m) = 0;
    virtual void Handle(const PlayerReadyMessage& m) = 0;
    virtual void Handle(const ReconnectReplyMessage& m) = 0;
};

// Every message to the handler of its theme.
class SessionHandlers final : public MessageHandlers {
public:
    explicit SessionHandlers(const HandlerContext& c)
        : login_(c), seating_(c), decisions_(c), hand_(c), aborts_(c), chat_(c) {}

    void Handle(const DealMessage& m) override { hand_.OnDeal(m); }
    void Handle(const EmperorMessage& m) override { decisions_.OnEmperor(m); }
    void Handle(const GuardMessage& m) override { decisions_.OnGuard(m); }
    void Handle(const RebelMessage& m) override { decisions_.OnRebel(m); }
    void Handle(const KickMessage& m) override { decisions_.OnKick(m); }
    void Handle(const PlayMessage& m) override { hand_.OnPlay(m); }
    void Handle(const HandOverMessage& m) override { hand_.OnHandOver(m); }
    void Handle(const GameAbortedMessage& m) override { aborts_.OnGameAborted(m); }
    void Handle(const LoginReplyMessage& m) override { login_.OnLoginReply(m); }
    void Handle(const ChatLineMessage& m) override { chat_.OnChatLine(m); }
    void Handle(const PlayerJoinedMessage& m) override { seating_.OnPlayerJoined(m); }
    void Handle(const PlayerLeftMessage& m) override { seating_.OnPlayerLeft(m); }
    void Handle(const TableClosedMessage& m) override { aborts_.OnTableClosed(m); }
    void Handle(const PlayerReadyMessage& m) override { seating_.OnPlayerReady(m); }
    void Handle(const ReconnectReplyMessage& m) override { login_.OnReconnectReply(m); }

private:
    LoginReplies login_;
    Seating seating_;
    Decisions decisions_;
    HandPlay hand_;
    Aborts aborts_;
    ChatRelay chat_;
};

class CommandDispatcher {
public:
    CommandDispatcher(SessionState& state, MessageHandlers& handlers) : state_(state), handlers_(handlers) {}

    // Handles one command completely. A call made while another command is
    // still being handled (inside a handler's wait) is refused and logged:
    // the main loop never cuts a command while Busy().
    void ProcessCommand(const Command& cmd);
    bool Busy() const { return busy_; }

private:
    SessionState& state_;
    MessageHandlers& handlers_;
    bool busy_ = false;
};

}  // namespace qintar
