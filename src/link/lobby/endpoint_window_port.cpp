#include "link/lobby/endpoint_window_port.h"

#include "platform/endpoints/window_endpoint.h"

namespace qintar {

bool EndpointWindowPort::FindWindow(const std::string& title) { return WindowExists(folder_, title); }

bool EndpointWindowPort::SendSysCommand(const std::string& title, std::uint32_t command) {
    return PostMessage(title, kWmSysCommand, command, 0);
}

bool EndpointWindowPort::PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam,
                                     std::uint32_t lParam) {
    return PostWindowMessage(folder_, title, WindowMessage{msg, wParam, lParam}) != PostResult::NoWindow;
}

}  // namespace qintar
