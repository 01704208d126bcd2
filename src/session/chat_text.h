// The rules of table chat that need no window: how a line is composed for
// sending, how a received line is worded for the local player, the banned-word
// filter, the whisper prefix and the names of the voice clips. Texts are
// UTF-8; a "character" is a Unicode code point.
#pragma once

#include "core/game_state.h"
#include "core/text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar {

// Between the speaker's nickname and the words of a public line.
inline constexpr std::string_view kSaidText = "说道： ";
// The history's notice for a line typed within 800 ms of the last.
inline constexpr std::string_view kTooFastText = "（发送消息太快！）";

// Every occurrence of `from` in text replaced by `to`, left to right in one
// pass; an empty `from` replaces nothing.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The banned words, removed one after the other in this order.
inline constexpr std::array<std::string_view, 15> kBannedWords = {
    "霍青穹", "蔺无咎", "司马烬", "柏寒舟",   "黑石会",  // the five configured names
    "他妈的", "她妈的", "它妈的", "婊子养的", "婊子",   "淫", "色情", "黄色", "shit", "fuck"};

// Text with every banned word removed, one word after the other, each in a
// single case-sensitive pass.
std::string FilterChat(std::string_view text);

// The line a received chat line shows, worded from the local player's point
// of view: whispers (a line whose whole addressee byte is not 0) as speaker 对
// addressee 说道：, the own nickname as 你 in the own lines. speakerView and
// targetView are view seats 0 to 4.
std::string WordChatLine(std::string_view text, bool whisper, int speakerView, int targetView,
                         const SessionState& state);

// The file name of a voice clip: "v", voice set, voice code, sex and voice
// kind in decimal, the voice letter, the voice number in decimal, ".wav".
// Nothing when a part would bring anything but ASCII letters and digits into
// the name (a voice set or code from the server, a letter from a chat line).
std::optional<std::string> VoiceClipName(const PlayerInfo& speaker, std::uint8_t voiceLetter, int voiceNumber);

// A typed line composed for sending.
struct ComposedLine {
    bool Send = false;             // false: nothing goes out
    std::string Text;              // the text the link packs into the command
    std::uint8_t WhisperMask = 0;  // [11]
};

// Compose-and-send of the chat box: box is the box's text, prefix and target
// the whisper written in the box, nickname the local player's.
ComposedLine ComposeChatLine(std::string_view box, std::string_view prefix, int target, std::string_view nickname);

// A phrase of the phrase window composed for sending: a whisper when the
// prefix stands in the box, else a public line.
ComposedLine ComposePhraseLine(std::string_view phrase, std::string_view box, std::string_view prefix, int target,
                               std::string_view nickname);

// The display lines of a history line: wrapped at `columns` display columns
// (double-byte characters count two), later lines starting with a space.
std::vector<std::string> WrapChatLine(std::string_view text, int columns);

// The prefix that addresses a player in the chat box: 你对 nickname 说 ：
std::string WhisperPrefixFor(std::string_view nickname);

}  // namespace qintar
