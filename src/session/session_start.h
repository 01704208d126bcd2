// Start-up's values in the session's part of the game state: start-up (in the
// link) asks for them through the calls it declares, and the session sets them.
#pragma once

#include "core/game_state.h"
#include "link/startup/startup_sequence.h"

#include <string>

namespace qintar {

class SessionStart final : public StartupSession {
public:
    explicit SessionStart(SessionState& state) : state_(state) {}

    void SetStartValues() override;
    void SetOwnAccount(const std::string& account) override { state_.Seats[0].Account = account; }
    void ResetTableState() override;
    void UseNamedLobbyTurn() override;
    void ClearOwnSeat() override;

private:
    SessionState& state_;
};

}  // namespace qintar
