// The window port over the window endpoints in the runtime folder.
#pragma once

#include "link/lobby/lobby_link.h"

#include <string>

namespace qintar {

class EndpointWindowPort : public WindowPort {
public:
    explicit EndpointWindowPort(std::string folder) : folder_(std::move(folder)) {}

    bool FindWindow(const std::string& title) override;
    bool SendSysCommand(const std::string& title, std::uint32_t command) override;
    bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;

private:
    std::string folder_;
};

}  // namespace qintar
