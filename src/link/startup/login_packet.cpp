/*
 * Builds the login command: a zeroed command of the login type, with the account bytes from offset
 * 16 and the ticket bytes from offset 32, each cut at its field's end.
 */
#include "link/startup/login_packet.h"

#include <algorithm>

namespace qintar {

Command LoginPacket(std::string_view account, std::string_view ticket) {
    Command packet = ZeroCommand();
    packet[2] = 0;
    packet[kTypeOffset] = CmdLogin;
    // The account field is 32 − 16 = 16 bytes, so a 20-character account keeps its first 16.
    account = account.substr(0, kLoginTicketOffset - kLoginAccountOffset);
    ticket = ticket.substr(0, kCommandSize - kLoginTicketOffset);
    std::copy(account.begin(), account.end(), packet.begin() + kLoginAccountOffset);
    std::copy(ticket.begin(), ticket.end(), packet.begin() + kLoginTicketOffset);
    return packet;
}

}  // namespace qintar
