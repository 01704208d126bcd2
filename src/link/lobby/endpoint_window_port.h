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
// busy elsewhere misses nothing). A message that can be neither delivered nor
// kept is reported as not posted.
class EndpointWindowPort : public WindowPort {
public:
    explicit EndpointWindowPort(std::string folder) : folder_(std::move(folder)) {}

    bool FindWindow(const std::string& title) override;
    bool SendSysCommand(const std::string& title, std::uint32_t command) override;
    bool PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) override;

    // Most messages kept for one window. When that many wait, the oldest answer
    // to a query of the lobby (1125, 1126) is given up for a new message; the
    // lobby asks again. Its orders' answers, the restore and minimise, and the
    // notices (22, 771, 1127, 1024) are never given up: with nothing else to
    // give up, the new message is not posted.
    static constexpr std::size_t kKeptMessages = 64;
    // Before the process ends, what is kept is waited for at most this long.
    static constexpr int kDeliveryAtEndMs = 2000;

    // Messages kept for the window with this title.
    std::size_t Kept(const std::string& title) const;
    // Waits for the windows to take what is kept, at most `ms` in all (the process is ending).
    void DeliverKept(int ms);

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<WindowOutbox>> outboxes_;
};

}  // namespace qintar
