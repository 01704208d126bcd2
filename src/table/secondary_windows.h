// The table's secondary windows as hide-all sees them: each window joins with
// how it is hidden and, where F1 on the table closes it, how it is closed
// (closing drops the window's state; it is made afresh on its next use).
#pragma once

#include "session/window_ports.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace qintar {

class SecondaryWindowSet final : public SecondaryWindows {
public:
    // A window joins, in the order hide-all visits them: the player card, the
    // chat history, the phrase window, the sound settings, the exit dialog,
    // the ranking, the result sheet, the refused-play notice. Without a close,
    // both keys hide it.
    void Join(std::string name, std::function<void()> hide, std::function<void()> close = {});
    // How every speech bubble still shown is hidden.
    void JoinSpeechBubbles(std::function<void()> hideAll) { hideBubbles_ = std::move(hideAll); }

    // SecondaryWindows.
    void HideAllSecondary(HideAllKey key) override;
    void HideSpeechBubbles() override;

    std::vector<std::string> Names() const;

private:
    struct Window {
        std::string Name;
        std::function<void()> Hide;
        std::function<void()> Close;
    };
    std::vector<Window> windows_;
    std::function<void()> hideBubbles_;
};

}  // namespace qintar
