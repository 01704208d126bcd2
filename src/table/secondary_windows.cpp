#include "table/secondary_windows.h"

namespace qintar {

void SecondaryWindowSet::Join(std::string name, std::function<void()> hide, std::function<void()> close) {
    windows_.push_back({std::move(name), std::move(hide), std::move(close)});
}

void SecondaryWindowSet::HideAllSecondary(HideAllKey key) {
    // Each window on its own: one that cannot be hidden does not stop the others.
    for (const Window& w : windows_) {
        if (key == HideAllKey::TablePicture && w.Close)
            w.Close();
        else if (w.Hide)
            w.Hide();
    }
}

void SecondaryWindowSet::HideSpeechBubbles() {
    if (hideBubbles_) hideBubbles_();
}

std::vector<std::string> SecondaryWindowSet::Names() const {
    std::vector<std::string> names;
    for (const Window& w : windows_) names.push_back(w.Name);
    return names;
}

}  // namespace qintar
