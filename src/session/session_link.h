// The main loop's calls, for the session. The loop is built before the
// session (the session stops and halts it); until the session is attached a
// tick does nothing, and no tick runs before start-up starts the loop.
#pragma once

#include "link/link_client.h"
#include "session/session.h"

#include <cstdint>

namespace qintar {

class SessionLink final : public LinkClient {
public:
    void Attach(Session& session) { session_ = &session; }

    void ProcessCommand(Command& cmd) override {
        if (session_ != nullptr) session_->ProcessCommand(cmd);
    }
    bool Busy() const override { return session_ != nullptr && session_->Busy(); }
    void PostToHall(std::uint32_t msg) override {
        if (session_ != nullptr) session_->PostToHall(msg);
    }
    bool SilenceTimedOut() override { return session_ != nullptr && session_->SilenceTimedOut(); }
    bool LinkDown() override { return session_ != nullptr && session_->LinkDown(); }
    void BlinkStep() override {
        if (session_ != nullptr) session_->BlinkStep();
    }
    void DecisionStep() override {
        if (session_ != nullptr) session_->DecisionStep();
    }
    void PlayStep() override {
        if (session_ != nullptr) session_->PlayStep();
    }
    void ReadyStep() override {
        if (session_ != nullptr) session_->ReadyStep();
    }

private:
    Session* session_ = nullptr;
};

}  // namespace qintar
