#include "session/process_command.h"

#include <QtGlobal>

#include <variant>

namespace qintar {

void CommandDispatcher::ProcessCommand(const Command& cmd) {
    if (busy_) {
        qWarning("command of type %d arrived inside another command's handler; dropped", cmd[kTypeOffset]);
        return;
    }
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    const ServerMessage message = DecodeServerCommand(cmd);
    const MessageHeader& header = HeaderOf(message);
    if (header.Type != CmdReconnectReply) state_.EchoTag = header.EchoTag;
    std::visit(
        [this](const auto& m) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, UnknownMessage>) handlers_.Handle(m);
        },
        message);
}

void SessionHandlers::Handle(const DealMessage& m) { hand_.OnDeal(m); }
void SessionHandlers::Handle(const EmperorMessage& m) { decisions_.OnEmperor(m); }
void SessionHandlers::Handle(const GuardMessage& m) { decisions_.OnGuard(m); }
void SessionHandlers::Handle(const RebelMessage& m) { decisions_.OnRebel(m); }
void SessionHandlers::Handle(const KickMessage& m) { decisions_.OnKick(m); }
void SessionHandlers::Handle(const PlayMessage& m) { hand_.OnPlay(m); }
void SessionHandlers::Handle(const HandOverMessage& m) { hand_.OnHandOver(m); }
void SessionHandlers::Handle(const GameAbortedMessage& m) { aborts_.OnGameAborted(m); }
void SessionHandlers::Handle(const LoginReplyMessage& m) { login_.OnLoginReply(m); }
void SessionHandlers::Handle(const ChatLineMessage& m) { chat_.OnChatLine(m); }
void SessionHandlers::Handle(const PlayerJoinedMessage& m) { seating_.OnPlayerJoined(m); }
void SessionHandlers::Handle(const PlayerLeftMessage& m) { seating_.OnPlayerLeft(m); }
void SessionHandlers::Handle(const TableClosedMessage& m) { aborts_.OnTableClosed(m); }
void SessionHandlers::Handle(const PlayerReadyMessage& m) { seating_.OnPlayerReady(m); }
void SessionHandlers::Handle(const ReconnectReplyMessage& m) { login_.OnReconnectReply(m); }

}  // namespace qintar
