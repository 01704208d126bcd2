/*
 * Sends each window message through an outbox kept per title, created on first use and reused, so
 * messages a window has not yet read stay queued between calls. Each kind of call picks how its
 * message is kept while the window does not read. DeliverKept gives all outboxes one shared
 * deadline.
 */
#include "link/lobby/endpoint_window_port.h"

#include <algorithm>
#include <chrono>

namespace qintar {

bool EndpointWindowPort::FindWindow(const std::string& title) { return WindowExists(folder_, title); }

bool EndpointWindowPort::SendSysCommand(const std::string& title, std::uint32_t command) {
    return Post(title, WindowMessage{kWmSysCommand, command, 0}, Keeping::LatestSysCommand);
}

bool EndpointWindowPort::PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam,
                                     std::uint32_t lParam) {
    return Post(title, WindowMessage{msg, wParam, lParam}, Keeping::InOrder);
}

bool EndpointWindowPort::PostAnswer(const std::string& title, std::uint32_t msg) {
    return Post(title, WindowMessage{msg, 0, 0}, Keeping::LatestAnswer);
}

bool EndpointWindowPort::Post(const std::string& title, const WindowMessage& message, Keeping keeping) {
    // operator[] makes an empty slot for a new title, which is filled just below.
    std::unique_ptr<WindowOutbox>& outbox = outboxes_[title];
    if (!outbox) outbox = std::make_unique<WindowOutbox>(folder_, title);
    // Only a missing window counts as failure; a message kept for later still returns true.
    return outbox->Post(message, keeping) != PostResult::NoWindow;
}

std::vector<WindowMessage> EndpointWindowPort::Kept(const std::string& title) const {
    const auto found = outboxes_.find(title);
    return found == outboxes_.end() ? std::vector<WindowMessage>{} : found->second->KeptMessages();
}

void EndpointWindowPort::DeliverKept(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (auto& [title, outbox] : outboxes_) {
        // Time left is recomputed for each outbox so the total stays within ms: with 2000 ms, if
        // the first outbox takes 1500, the next gets about 500, and any after the deadline get 0.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        outbox->DeliverKept(static_cast<int>(std::max<long long>(0, left)));
    }
}

}  // namespace qintar
