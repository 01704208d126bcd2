#include "link/lobby/endpoint_window_port.h"

#include "link/hall_messages.h"

#include <algorithm>
#include <chrono>

namespace qintar {

namespace {
// Answers to the lobby's queries: a later query gets a fresh one.
bool AnswerToAQuery(const WindowMessage& message) {
    return message.Msg == kHallMsgGameInProgress || message.Msg == kHallMsgConnecting;
}
}  // namespace

bool EndpointWindowPort::FindWindow(const std::string& title) { return WindowExists(folder_, title); }

bool EndpointWindowPort::SendSysCommand(const std::string& title, std::uint32_t command) {
    return PostMessage(title, kWmSysCommand, command, 0);
}

bool EndpointWindowPort::PostMessage(const std::string& title, std::uint32_t msg, std::uint32_t wParam,
                                     std::uint32_t lParam) {
    std::unique_ptr<WindowOutbox>& outbox = outboxes_[title];
    if (!outbox) outbox = std::make_unique<WindowOutbox>(folder_, title, kKeptMessages, AnswerToAQuery);
    const PostResult result = outbox->Post(WindowMessage{msg, wParam, lParam});
    return result == PostResult::Delivered || result == PostResult::Kept;
}

std::size_t EndpointWindowPort::Kept(const std::string& title) const {
    const auto found = outboxes_.find(title);
    return found == outboxes_.end() ? 0 : found->second->KeptCount();
}

void EndpointWindowPort::DeliverKept(int ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (auto& [title, outbox] : outboxes_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        outbox->DeliverKept(static_cast<int>(std::max<long long>(0, left)));
    }
}

}  // namespace qintar
