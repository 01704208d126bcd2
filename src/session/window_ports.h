// Ports of the table's secondary windows and of the advertisement, as the
// hide-all key and the login reply use them. The windows join them as they
// are built; tests use recording fakes.
#pragma once

#include <functional>
#include <string>

namespace qintar {

// Which key asked for hide-all: F1 on the table closes some of the windows
// (their state is dropped), F1 in the chat box only hides them.
enum class HideAllKey { TablePicture, ChatBox };

// The table's secondary windows: the player card, the chat history, the
// phrase window, the sound settings, the exit dialog, the ranking, the result
// sheet and the refused-play notice, and the speech bubbles.
class SecondaryWindows {
public:
    virtual ~SecondaryWindows() = default;
    // Each secondary window closed or hidden as the key asks.
    virtual void HideAllSecondary(HideAllKey key) = 0;
    // Every speech bubble still shown hidden.
    virtual void HideSpeechBubbles() = 0;
};

// The advertisement.
class AdvertPort {
public:
    virtual ~AdvertPort() = default;
    // Shows the page at the login reply's address; an empty address leaves
    // the advertisement as it is. `failed` is told when this navigation fails,
    // at once or later; a page that loads after a failure stays out of sight.
    virtual void ShowAdvert(const std::string& url, std::function<void()> failed) = 0;
};

}  // namespace qintar
