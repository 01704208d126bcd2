/*
 * Splits "host:port" at its last colon, checking the host length and the port's digits and range,
 * and reads the text from QINTAR_VIDEO_RELAY.
 */
#include "video/library/relay_address.h"

#include <QByteArray>
#include <QtGlobal>

namespace qintar {

std::optional<RelayAddress> ParseRelayAddress(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    // The last colon, so the host may hold colons: "::1:9000" gives host "::1" and port 9000. A
    // colon at 0 means an empty host.
    if (colon == std::string::npos || colon == 0 || colon > 255) return std::nullopt;
    const std::string port = text.substr(colon + 1);
    // At most five digits, so stoi cannot overflow; "99999" passes here and is rejected by the
    // range check.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int value = std::stoi(port);
    if (value < 1 || value > 65535) return std::nullopt;
    return RelayAddress{text.substr(0, colon), value};
}

std::optional<RelayAddress> RelayAddressFromEnvironment() {
    if (!qEnvironmentVariableIsSet("QINTAR_VIDEO_RELAY")) return std::nullopt;
    return ParseRelayAddress(qgetenv("QINTAR_VIDEO_RELAY").toStdString());
}

}  // namespace qintar
