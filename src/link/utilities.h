// Small procedures the whole client shares: waits, text helpers for the chat
// history and the result sheet, and the file test used when leaving.
// Texts are UTF-8; "characters" are Unicode code points, and a character is
// single-byte or double-byte by its GBK form.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar {

// Blocks the thread: no event, timer or socket is handled meanwhile.
void SleepSeconds(float seconds);

// Waits while handling every event (clicks, timers, socket data, lobby
// messages). Whatever those handlers change is changed when this returns:
// the caller re-checks the state it relies on.
void WaitSeconds(float seconds);

// Splits UTF-8 text into its characters; a byte that starts no valid sequence
// is a character of its own.
std::vector<std::string_view> Utf8Chars(std::string_view text);

// True when the first character of text is one byte in GBK.
bool IsSingleByteChar(std::string_view text);

// Adds text to a list as wrapped lines of about maxColumns display columns
// (single-byte characters one column, double-byte two). Later lines start
// with a space; nothing after a NUL character is shown.
void AddWrappedText(const std::function<void(const std::string&)>& addLine, std::string_view text, int maxColumns);

// Right-aligns text in width characters; longer texts come back unchanged.
std::string PadSpaces(std::string_view text, int width);

// True when path names a regular, non-hidden file whose stored name is
// exactly name (case-sensitive).
bool DirMatches(const std::string& path, const std::string& name);

}  // namespace qintar
