// The table window's keys: Esc shows or hides the exit dialog, Alt then C
// opens the chat history, F1 is the hide-all key. The table surface takes all
// three; the chat box takes F1 only (its other keys are the chat's own).
// Handlers take the key codes the game has always used, so the main loop can
// press F1 the same way.
#pragma once

#include "core/game_state.h"
#include "session/ports.h"
#include "table/hot_keys.h"

#include <QObject>
#include <QPoint>

class QKeyEvent;
class QWidget;

namespace qintar {

// The game's key codes the table names.
inline constexpr int kKeyBackspace = 8, kKeyTab = 9, kKeyReturn = 13, kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18,
                     kKeyEscape = 27, kKeySpace = 32, kKeyC = 67, kKeyF1 = 112;

// The game's code of a key: letters and digits as their upper-case character,
// the keys above, F1 to F12 as kKeyF1 onwards; 0 for a key that has none.
int GameKeyCode(const QKeyEvent& event);

// The chat windows the keys and the frame's drag reach (the exit dialog is
// the session's: its warning line follows the game).
class KeyedWindows {
public:
    virtual ~KeyedWindows() = default;
    // The chat history shown topmost with its top-left corner at the keys' screen point; on the small scale it
    // stands where its label puts it.
    virtual void ShowChatHistory(QPoint topLeft) = 0;
    // The chat history and the phrase window hidden (the window is about to be dragged).
    virtual void HideChatWindows() = 0;
};

class TableKeys final : public QObject {
public:
    // hotKeys: the Alt-then-C pair the chat history shares (TableChat::HotKeys).
    TableKeys(QWidget& window, AltThenC& hotKeys, TableActions& actions, KeyedWindows& windows);

    // `MainForm.pic1.KeyDown` and `MainForm.Chat.KeyDown`.
    void Pic1KeyDown(int keyCode);
    void ChatKeyDown(int keyCode);

    // Takes the key presses of the table surface and the chat box.
    void Watch(QWidget* pic1, QWidget* chat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    AltThenC& hotKeys_;
    TableActions& actions_;
    KeyedWindows& windows_;
    QWidget* pic1_ = nullptr;
    QWidget* chat_ = nullptr;
};

}  // namespace qintar
