// The table's secondary windows as the hide-all keys, the button bar's 隐藏
// and the table's unload reach them: the player card, the chat history, the
// phrase window, the sound settings, the exit dialog, the ranking, the result
// sheet, the refused-play notice and the speech bubbles. Each window is
// reached through its own object, handed over when the program is wired.
#pragma once

#include "session/result_ports.h"
#include "session/window_ports.h"

namespace qintar {

class ExitWindows;
class RefusedPlayNotice;
class ResultTableView;
class SoundSettings;
class TableChat;
class TableTimers;
class ZoomWindows;

class TableSecondaryWindows final : public SecondaryWindows {
public:
    TableSecondaryWindows(ResultTableView& results, TableChat& chat, SoundSettings& settings, ExitWindows& exits,
                          RefusedPlayNotice& notice)
        : results_(results), chat_(chat), settings_(settings), exits_(exits), notice_(notice) {}

    // SecondaryWindows. F1 on the table closes the player card, the sound
    // settings, the exit dialog and the refused-play notice (their state goes)
    // and hides the rest; F1 in the chat box only hides them all.
    void HideAllSecondary(HideAllKey key) override;
    void HideSpeechBubbles() override;

    // The table window's unload: every other window closed, in its order.
    void UnloadAll(ZoomWindows& zooms, TableTimers& timers);

private:
    ResultTableView& results_;
    TableChat& chat_;
    SoundSettings& settings_;
    ExitWindows& exits_;
    RefusedPlayNotice& notice_;
};

// What the button bar opens beside the result windows: the chat box's line,
// the chat history, the sound settings, and the side windows 隐藏 hides.
class TableBarNeighbours final : public BarNeighbours {
public:
    TableBarNeighbours(TableChat& chat, SoundSettings& settings) : chat_(chat), settings_(settings) {}

    void SendChatLine() override;
    void ToggleChatHistory() override;
    void ToggleSoundSettings() override;
    void HideSideWindows() override;

private:
    TableChat& chat_;
    SoundSettings& settings_;
};

}  // namespace qintar
