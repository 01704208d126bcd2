// Text helpers over UTF-8 that measure a character by its GBK form, beside the
// converter: splitting into characters, wrapping for the chat history,
// padding for the result sheet, and the test of a file name's piece taken from
// the wire. A "character" is a Unicode code point.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qintar {

// Splits UTF-8 text into its characters; a byte that starts no valid sequence
// is a character of its own.
std::vector<std::string_view> Utf8Chars(std::string_view text);

// The number of characters of text, bad bytes counted as characters of their own.
int CharCount(std::string_view text);
// Text without its first n characters; the first n characters of text.
std::string DropChars(std::string_view text, int n);
std::string FirstChars(std::string_view text, int n);

// Text without spaces (only ' ') at either end.
std::string_view TrimSpaces(std::string_view text);

// True when the first character of text is one byte in GBK.
bool IsSingleByteChar(std::string_view text);

// Adds text to a list as wrapped lines of about maxColumns display columns
// (single-byte characters one column, double-byte two). Later lines start
// with a space; nothing after a NUL character is shown.
void AddWrappedText(const std::function<void(const std::string&)>& addLine, std::string_view text, int maxColumns);

// Right-aligns text in width characters; longer texts come back unchanged.
std::string PadSpaces(std::string_view text, int width);

// True when a piece of a file name taken from the wire holds only ASCII letters and
// digits (the voice set, the voice code, the voice letter); anything else plays no
// clip. The empty text is safe.
bool IsFileNameSafe(std::string_view part);
bool IsFileNameSafe(std::uint8_t character);

}  // namespace qintar
