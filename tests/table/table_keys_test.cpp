// The table's keys: Esc, Alt and C, F1 on the table surface and F1 in the chat
// box, by key code and through real key events.
#include "table/table_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qintar {
namespace {

// Implements both interfaces that TableKeys is given and logs each reaction as text, in order.
// Card, table, decision, play-button and deal callbacks log nothing, so the expected sequences
// list only hiding, restoring, the exit dialog and the chat history.
struct Recorder final : public TableActions, public KeyedWindows {
    std::vector<std::string> calls;
    void HideAll() override { calls.push_back("HideAll"); }
    void HideAllFromChatBox() override { calls.push_back("HideAllFromChatBox"); }
    void TableRestored() override { calls.push_back("TableRestored"); }
    void PressOwnCard(int, bool) override {}
    void PressTable(int) override {}
    void ClickDecision(int) override {}
    void ClickPlayButton(int) override {}
    void DealAnimationStep() override {}
    void ToggleExitDialog(bool topmost) override { calls.push_back(topmost ? "ExitDialog topmost" : "ExitDialog"); }
    void ShowChatHistory(QPoint at) override {
        calls.push_back("ChatHistory " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    }
    void HideChatWindows() override { calls.push_back("HideChatWindows"); }
};

// The chat box is a child of the window, so the window owns and deletes it. It is made in the
// constructor body, after keys is already built, so keys learns of it only through Watch.
class Keys : public ::testing::Test {
protected:
    Keys() {
        // The size fixes where the chat history opens: 1040 × 0.3 = 312 and 796 × 0.66 = 525.36,
        // which the expected text shows as 525.
        window.resize(1040, 796);
        chat = new QLineEdit(&window);
    }
    Recorder rec;
    QWidget window;
    QLineEdit* chat;
    AltThenC hotKeys;
    // Declared last so that rec, window and hotKeys are built before keys takes references to
    // them. rec is passed twice, once for each interface.
    TableKeys keys{window, hotKeys, rec, rec};
};

TEST_F(Keys, SequencesOnTheTable) {
    const std::string history = "ChatHistory 312,525";  // 0.3 and 0.66 of the window's size
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::string> calls;
    };
    // Rules these cases show: Alt and C complete in either order, and a repeated Alt keeps the
    // pair pending. Any other key breaks it, and F1 clears it as well as hiding everything. Esc
    // only toggles the exit dialog. A completed pair opens the history once, and one more C does
    // not reopen it.
    const Case cases[] = {
        {"Alt then C", {kKeyAlt, kKeyC}, {history}},
        {"C then Alt", {kKeyC, kKeyAlt}, {history}},
        {"Alt held while C", {kKeyAlt, kKeyAlt, kKeyC}, {history}},
        {"another key between", {kKeyAlt, 'X', kKeyC}, {}},
        {"F1 clears a pending Alt", {kKeyAlt, kKeyF1, kKeyC}, {"HideAll"}},
        {"Esc neither completes nor breaks it", {kKeyAlt, kKeyEscape, kKeyC}, {"ExitDialog", history}},
        {"Esc twice: shown, then hidden", {kKeyEscape, kKeyEscape}, {"ExitDialog", "ExitDialog"}},
        {"opened once, then a fresh pair", {kKeyAlt, kKeyC, kKeyC}, {history}},
    };
    // Break clears any Alt or C still pending from the previous case.
    for (const Case& c : cases) {
        rec.calls.clear();
        hotKeys.Break();
        for (int k : c.keys) keys.Pic1KeyDown(k);
        EXPECT_EQ(rec.calls, c.calls) << c.name;
    }
}

// Esc and Alt in the chat box reach no table action, and Alt leaves nothing pending in hotKeys.
TEST_F(Keys, TheChatBoxAnswersOnlyF1WithItsOwnHideAll) {
    keys.ChatKeyDown(kKeyEscape);
    keys.ChatKeyDown(kKeyAlt);
    keys.ChatKeyDown(kKeyF1);
    EXPECT_EQ(rec.calls, std::vector<std::string>{"HideAllFromChatBox"});
    EXPECT_FALSE(hotKeys.Pending());
}

TEST_F(Keys, RealKeyEventsReachTheirHandlersAndTheChatKeepsItsOwnKeys) {
    keys.Watch(&window, chat);
    auto press = [](QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Only Key_A carries text, so the line edit has a character to type.
        QKeyEvent e(QEvent::KeyPress, key, mods, key == Qt::Key_A ? QStringLiteral("a") : QString());
        QApplication::sendEvent(w, &e);
    };
    press(chat, Qt::Key_A);
    press(chat, Qt::Key_F1);
    // The 'a' reaching the line edit shows that the watcher passes ordinary keys through to the
    // chat.
    EXPECT_EQ(chat->text(), QStringLiteral("a"));
    EXPECT_EQ(rec.calls, std::vector<std::string>{"HideAllFromChatBox"});

    rec.calls.clear();
    // Here the pair comes from Alt followed by C with Alt still held.
    press(&window, Qt::Key_Alt, Qt::AltModifier);
    press(&window, Qt::Key_C, Qt::AltModifier);
    press(&window, Qt::Key_F1, Qt::ShiftModifier);  // the shift state does not matter
    press(&window, Qt::Key_Escape);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"ChatHistory 312,525", "HideAll", "ExitDialog"}));
}

// Key_Left, which the table does not use, is expected to give 0.
TEST(GameKeyCodes, KeysMapToTheGamesCodes) {
    const std::pair<int, int> cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_F1, 112}, {Qt::Key_F2, 113},
                                         {Qt::Key_Alt, 18},    {Qt::Key_C, 67},   {Qt::Key_X, 88},
                                         {Qt::Key_Shift, 16},  {Qt::Key_Left, 0}};
    for (const auto& [key, code] : cases) EXPECT_EQ(GameKeyCode(QKeyEvent(QEvent::KeyPress, key, {})), code) << key;
}

}  // namespace
}  // namespace qintar
