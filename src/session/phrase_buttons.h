// The pictures of the two phrase buttons beside the chat box as the mouse
// moves: a button shows its hover picture once the mouse is over it and its
// normal picture again once the mouse is over the picture around the two.
// Neither has a picture before the mouse first moves over them.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace qintar {

// The phrase buttons' pictures by button (1 or 2): normal, then under the mouse.
inline constexpr int kPhraseButtonPicture[2] = {516, 517};
inline constexpr int kPhraseButtonHoverPicture[2] = {518, 519};

class PhraseButtonHover {
public:
    // The mouse over button `kind` (1 or 2): the picture it loads now; nothing
    // while it shows its hover picture already.
    std::optional<int> MouseOver(int kind);
    // The mouse over the picture around the buttons: each button that showed
    // its hover picture and the normal picture it loads, button 1 first.
    std::vector<std::pair<int, int>> MouseAround();
    // Leaving the table forgets which button showed its hover picture; the
    // pictures stay as they are.
    void Forget() { hover_[0] = hover_[1] = false; }

private:
    bool hover_[2] = {false, false};
};

}  // namespace qintar
