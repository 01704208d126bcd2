#include "session/process_command.h"

#include <QtGlobal>

namespace qintar {

int ViewSeatOfMask(const GameState& state, std::uint8_t maskByte) {
    const int seat = SeatIndexOfMask(maskByte & kSeatMaskBits);
    const int own = SeatIndexOfMask(state.Seats[0].SeatMask & kSeatMaskBits);
    return ViewSeat(seat, own);
}

void CommandDispatcher::ProcessCommand(Command& cmd) {
    if (busy_) {
        qWarning("command of type %d arrived inside another command's handler; dropped", cmd[kTypeOffset]);
        return;
    }
    busy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    const std::uint8_t type = cmd[kTypeOffset];
    if (type != CmdReconnectReply) {
        state_.EchoTag[0] = cmd[kEchoTagOffset];
        state_.EchoTag[1] = cmd[kEchoTagOffset + 1];
    }
    switch (type) {
    case CmdDeal: handlers_.OnDeal(cmd); break;
    case CmdEmperor: handlers_.OnEmperor(cmd); break;
    case CmdGuard: handlers_.OnGuard(cmd); break;
    case CmdRebel: handlers_.OnRebel(cmd); break;
    case CmdKick: handlers_.OnKick(cmd); break;
    case CmdPlay: handlers_.OnPlay(cmd); break;
    case CmdHandOver: handlers_.OnHandOver(cmd); break;
    case CmdGameAborted: handlers_.OnGameAborted(cmd); break;
    case CmdLoginReply: handlers_.OnLoginReply(cmd); break;
    case CmdChatLine: handlers_.OnChatLine(cmd); break;
    case CmdPlayerJoined: handlers_.OnPlayerJoined(cmd); break;
    case CmdPlayerLeft: handlers_.OnPlayerLeft(cmd); break;
    case CmdTableClosed: handlers_.OnTableClosed(cmd); break;
    case CmdPlayerReady: handlers_.OnPlayerReady(cmd); break;
    case CmdReconnectReply: handlers_.OnReconnectReply(cmd); break;
    default: break;  // no other type is taken; dropped without a word
    }
}

}  // namespace qintar
