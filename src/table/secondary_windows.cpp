/*
 * Reaches each secondary window through the object handed to the constructor. HideAllSecondary
 * closes the card, settings, exit dialog and notice for the table-picture key and only hides them
 * otherwise; the chat and result windows are hidden either way. UnloadAll shuts everything in a
 * fixed order, and TableBarNeighbours forwards the bar's requests to chat and settings.
 */
#include "table/secondary_windows.h"

#include "table/chat/table_chat.h"
#include "table/exit_windows.h"
#include "table/reconnect_window.h"
#include "table/refused_play_notice.h"
#include "table/result_table_view.h"
#include "table/vos_set.h"
#include "table/zoom_windows.h"

namespace qintar {

void TableSecondaryWindows::HideAllSecondary(HideAllKey key) {
    const bool close = key == HideAllKey::TablePicture;
    if (close) {
        results_.ClosePlayerCard();
        // Ends any hot-key sequence in progress on the chat box.
        chat_.HotKeys().Break();  // as any key but Alt and C on the table
    } else {
        results_.HidePlayerCard();
    }
    chat_.HideChatWindows();  // the history and the phrase window
    if (close) {
        settings_.Close();
        exits_.CloseExit();
    } else {
        settings_.Hide();
        exits_.HideExit();
    }
    // Hidden under both keys; the result windows are not closed.
    results_.HideResultWindows();  // the ranking and the sheet
    if (close) {
        notice_.CloseNotice();
    } else {
        notice_.hide();
    }
}

void TableSecondaryWindows::HideSpeechBubbles() { chat_.HideSpeechBubbles(); }

void TableSecondaryWindows::UnloadAll(ZoomWindows& zooms, TableTimers& timers) {
    notice_.CloseNotice();
    for (int k = 0; k < kViewSeats; ++k) zooms.Close(k);
    exits_.UnloadExitWindows();
    timers.UnloadReconnectWindow();
    chat_.CloseSpeechBubbles();
    // The result windows are hidden here too, while the card is closed and made afresh later.
    results_.HideResultWindows();
    chat_.HideChatWindows();
    results_.ClosePlayerCard();
    settings_.Close();
}

void TableBarNeighbours::SendChatLine() { chat_.SendChatLine(); }

// Forwards to ShowChatHistory.
void TableBarNeighbours::ToggleChatHistory() { chat_.ShowChatHistory(); }

void TableBarNeighbours::ToggleSoundSettings() { settings_.Toggle(); }

void TableBarNeighbours::HideSideWindows() {
    chat_.HideChatWindows();
    settings_.Hide();
}

}  // namespace qintar
