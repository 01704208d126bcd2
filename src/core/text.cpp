/*
 * Splits UTF-8 text into code points once, in Utf8Chars, and builds each other helper on that
 * split, so counting, cutting, padding and wrapping treat a malformed byte as one character.
 * Widths for wrapping come from each character's GBK size through ToGbk, so a character GBK cannot
 * hold converts to '?' and counts as one column.
 */
#include "core/text.h"

#include "core/gbk.h"

#include <algorithm>

namespace qintar {

std::vector<std::string_view> Utf8Chars(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets the length; a stray continuation byte (0x80 to 0xBF) stays at 1.
        std::size_t len = 1;
        if (b >= 0xF0 && b < 0xF8)
            len = 4;
        else if (b >= 0xE0)
            len = 3;
        else if (b >= 0xC0)
            len = 2;
        // A sequence cut off by the end, a byte of 0xF8 or more, or a missing continuation byte
        // falls back to one byte, so the loop always advances.
        if (b >= 0xF8 || i + len > text.size()) len = 1;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        }
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // All spaces or empty gives an empty view.
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

int CharCount(std::string_view text) { return static_cast<int>(Utf8Chars(text).size()); }

std::string DropChars(std::string_view text, int n) {
    const auto chars = Utf8Chars(text);
    std::string out;
    // A negative n drops nothing.
    for (std::size_t k = static_cast<std::size_t>(std::max(n, 0)); k < chars.size(); ++k) out.append(chars[k]);
    return out;
}

std::string FirstChars(std::string_view text, int n) {
    const auto chars = Utf8Chars(text);
    std::string out;
    for (std::size_t k = 0; k < chars.size() && static_cast<int>(k) < n; ++k) out.append(chars[k]);
    return out;
}

bool IsSingleByteChar(std::string_view text) {
    const auto chars = Utf8Chars(text);
    if (chars.empty()) return true;
    // An empty text counts as single-byte.
    return ToGbk(chars.front()).size() <= 1;
}

void AddWrappedText(const std::function<void(const std::string&)>& addLine, std::string_view text, int maxColumns) {
    auto chars = Utf8Chars(text);
    for (std::size_t k = 0; k < chars.size(); ++k) {
        // The first NUL ends the text.
        if (chars[k] == std::string_view("\0", 1)) {
            chars.resize(k);
            break;
        }
    }
    const int n = static_cast<int>(chars.size());
    if (n <= 0) return;
    auto join = [&](int from, int to) {  // characters from..to, 1-based, inclusive
        std::string s;
        for (int i = from; i <= to; ++i) s.append(chars[i - 1]);
        return s;
    };
    int width = 0;
    int start = 1;
    for (int i = 1; i <= n; ++i) {
        // The line closes once the columns before character i reach maxColumns. The first line
        // also takes character i, and later lines stop before it. With five double-byte characters
        // and maxColumns 4, the lines are characters 1 to 3, then " " plus 4 and 5.
        if (i == n || width >= maxColumns) {
            if (start == 1) {
                addLine(join(1, i));
                start = i + 1;
            } else if (i == n) {
                addLine(" " + join(start, n));
                start = i;
            } else {
                addLine(" " + join(start, i - 1));
                start = i;
            }
            width = 0;
        }
        width += IsSingleByteChar(chars[i - 1]) ? 1 : 2;
    }
}

std::string PadSpaces(std::string_view text, int width) {
    // Counts characters, not display columns.
    const int length = static_cast<int>(Utf8Chars(text).size());
    if (length >= width) return std::string(text);
    return std::string(static_cast<std::size_t>(width - length), ' ') + std::string(text);
}

bool IsFileNameSafe(std::uint8_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsFileNameSafe(std::string_view part) {
    for (char c : part)
        if (!IsFileNameSafe(static_cast<std::uint8_t>(c))) return false;
    return true;
}

}  // namespace qintar
