/*
 * Runs one received command to completion: a call made while another is still being handled is
 * dropped, otherwise the command is decoded once, its echo tag kept and the message passed to the
 * matching handler overload.
 */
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
    // The guard clears busy_ on every way out, an exception from decoding or a handler included.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{busy_};
    const ServerMessage message = DecodeServerCommand(cmd);
    const MessageHeader& header = HeaderOf(message);
    // A reconnect reply leaves the stored echo tag unchanged.
    if (header.Type != CmdReconnectReply) state_.Login.EchoTag = header.EchoTag;
    std::visit(
        [this](const auto& m) {
            // Unknown messages reach no handler.
            if constexpr (!std::is_same_v<std::decay_t<decltype(m)>, UnknownMessage>) handlers_.Handle(m);
        },
        message);
}

}  // namespace qintar
