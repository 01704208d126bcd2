// Alt then C: the chat history's key, pressed on the table (opens it) or in
// the history's list (closes it). One pair for both: Alt on the table and C in
// the list complete it too. The table's own state, apart from the game's.
#pragma once

namespace qintar {

class AltThenC {
public:
    enum class Key { Alt, C, Other };

    // A key pressed: Alt and C are taken in either order, another key between
    // breaks the pair. True when this key completes it; the pair starts over then.
    bool Press(Key key) {
        if (key == Key::Alt) {
            alt_ = true;
        } else if (key == Key::C) {
            c_ = true;
        } else {
            Break();
        }
        if (!alt_ || !c_) return false;
        Break();
        return true;
    }
    // The pair forgotten, as by another key (the table's hide-all key).
    void Break() { alt_ = c_ = false; }
    // Alt or C is waiting for the other.
    bool Pending() const { return alt_ || c_; }

private:
    bool alt_ = false;
    bool c_ = false;
};

}  // namespace qintar
