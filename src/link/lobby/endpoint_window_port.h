// The window port over the window endpoints in the runtime folder.
#pragma once

#include "link/lobby/lobby_link.h"
#include "platform/endpoints/window_endpoint.h"

#include <map>
#include <memory>
#include <string>

namespace qintar {

// Each window's messages go through an outbox of their own: what a window's
// full queue refuses is kept in order and sent when it reads again (a lobby
// busy elsewhere misses nothing). While the window does not read, only the
// latest answer to a query and the latest restore or minimise wait; every
// other message (the answers to orders, the notices) waits in its place. A
// message is reported as not posted only when the window does not exist.
class EndpointWindowPort : public WindowPort {
public:
    explicit EndpointWindowPort(std::string folder) : folder_(std::move(folder)) {}

    bool FindWindow(const std::string& title) override;
    bool SendSysCommand(const std::string& title, std::uint32_t command) override;
    bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;
    bool PostAnswer(const std::string& title, std::uint32_t msg) override;

    // Before the process ends, what is kept is waited for at most this long.
    static constexpr int kDeliveryAtEndMs = 2000;

    // Messages kept for the window with this title, in the order they will go.
    std::vector<WindowMessage> Kept(const std::string& title) const;
    // Waits for the windows to take what is kept, at most `ms` in all (the process is ending).
    void DeliverKept(int ms);

private:
    bool Post(const std::string& title, const WindowMessage& message, Keeping keeping);

    std::string folder_;
    std::map<std::string, std::unique_ptr<WindowOutbox>> outboxes_;
};

}  // namespace qintar
