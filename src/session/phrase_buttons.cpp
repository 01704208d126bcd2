/*
 * Keeps, per button, whether its hover picture shows, so a picture is loaded only when the state
 * changes.
 */
#include "session/phrase_buttons.h"

namespace qintar {

std::optional<int> PhraseButtonHover::MouseOver(int kind) {
    // Any other kind, such as 0 or 3, returns nothing before indexing hover_.
    if (kind != 1 && kind != 2) return std::nullopt;
    bool& hover = hover_[kind - 1];
    if (hover) return std::nullopt;
    hover = true;
    return kPhraseButtonHoverPicture[kind - 1];
}

std::vector<std::pair<int, int>> PhraseButtonHover::MouseAround() {
    std::vector<std::pair<int, int>> back;
    for (int kind : {1, 2}) {
        if (!hover_[kind - 1]) continue;
        hover_[kind - 1] = false;
        back.emplace_back(kind, kPhraseButtonPicture[kind - 1]);
    }
    return back;
}

}  // namespace qintar
