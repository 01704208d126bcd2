/*
 * Turns Qt key presses on the table surface and the chat box into the game's key codes and acts on
 * them. Watch stores both widgets and installs this object as their event filter. eventFilter
 * sends each press to Pic1KeyDown or ChatKeyDown. These call TableActions, step the shared
 * AltThenC pair and open the chat history through KeyedWindows.
 */
#include "table/table_keys.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>

namespace qintar {

// Qt's key values for A to Z and 0 to 9 equal their ASCII codes, so they pass through unchanged
// ('C' gives 67, which is kKeyC). Qt numbers F1 to F12 in a row, so F2 maps to kKeyF1 + 1 = 113.
int GameKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Alt: return kKeyAlt;
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Control: return kKeyControl;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Tab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Space: return kKeySpace;
    default: return 0;
    }
}

TableKeys::TableKeys(QWidget& window, AltThenC& hotKeys, TableActions& actions, KeyedWindows& windows)
    : window_(window), hotKeys_(hotKeys), actions_(actions), windows_(windows) {}

void TableKeys::Pic1KeyDown(int keyCode) {
    if (keyCode == kKeyEscape) {
        actions_.ToggleExitDialog(false);
        return;  // Esc neither completes nor breaks Alt and C
    }
    // F1 does not return here: after hiding everything it still reaches the Alt-then-C pair below
    // as Key::Other.
    if (keyCode == kKeyF1) actions_.HideAll();
    const AltThenC::Key key = keyCode == kKeyAlt ? AltThenC::Key::Alt
                              : keyCode == kKeyC ? AltThenC::Key::C
                                                 : AltThenC::Key::Other;
    // Example: a 1024x768 window puts the history's corner at (307, 507), from lround(307.2) and
    // lround(506.88).
    if (hotKeys_.Press(key)) {
        // Screen coordinates from the window's size alone, as the game always placed it.
        windows_.ShowChatHistory(
            QPoint(int(std::lround(0.3 * window_.width())), int(std::lround(0.66 * window_.height()))));
    }
}

void TableKeys::ChatKeyDown(int keyCode) {
    if (keyCode == kKeyF1) actions_.HideAllFromChatBox();
}

void TableKeys::Watch(QWidget* pic1, QWidget* chat) {
    pic1_ = pic1;
    chat_ = chat;
    pic1->installEventFilter(this);
    chat->installEventFilter(this);
}

bool TableKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == chat_) {
        if (GameKeyCode(*key) != kKeyF1) return false;  // the chat's own keys
        ChatKeyDown(kKeyF1);
        return true;
    }
    // Keys the chat box leaves pass on to the table surface: only the surface's own count.
    const QWidget* focus = QApplication::focusWidget();
    // A press on the surface is left alone while focus sits in one of its descendants. Otherwise
    // every press is consumed, including keys whose game code is 0.
    if (watched == pic1_ && (focus == nullptr || focus == pic1_ || !pic1_->isAncestorOf(focus))) {
        Pic1KeyDown(GameKeyCode(*key));
        return true;
    }
    return false;
}

}  // namespace qintar
