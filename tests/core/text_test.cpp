// The text helpers beside the converter: wrapping for the chat history,
// padding for the result sheet, and the test of a file name's piece from the wire.
#include "core/text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace qintar {
namespace {

std::vector<std::string> Wrap(const std::string& text, int maxColumns) {
    std::vector<std::string> lines;
    AddWrappedText([&](const std::string& l) { lines.push_back(l); }, text, maxColumns);
    return lines;
}

TEST(AddWrappedText, LinesByDisplayColumns) {
    struct Case {
        const char* name;
        std::string text;
        int maxColumns;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty", "", 44, {}},
        {"NUL first", std::string("\0abc", 4), 44, {}},
        {"fits", "hello", 44, {"hello"}},
        {"exactly max columns", "abcd", 4, {"abcd"}},
        // First line: one character more than the count that completed it;
        // later lines start with a space; the last ends with the last character.
        {"three lines", "abcdefghij", 4, {"abcde", " fgh", " ij"}},
        {"double-byte characters count two", "中文中文中", 4, {"中文中", " 文中"}},
        {"nothing after NUL", std::string("abcdef\0xyz", 10), 4, {"abcde", " f"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.maxColumns), c.lines) << c.name;
}

TEST(TextHelpers, SingleByteCharAndPadding) {
    EXPECT_TRUE(IsSingleByteChar("a"));
    EXPECT_FALSE(IsSingleByteChar("中"));
    EXPECT_EQ(PadSpaces("7", 11), std::string(10, ' ') + "7");
    EXPECT_EQ(PadSpaces("第一级", 5), "  第一级");
    EXPECT_EQ(PadSpaces("abcdefghijkl", 11), "abcdefghijkl");
}

TEST(FileNameSafety, OnlyAsciiLettersAndDigits) {
    EXPECT_TRUE(IsFileNameSafe(std::string_view("27")));
    EXPECT_TRUE(IsFileNameSafe(std::string_view("aZ09")));
    EXPECT_TRUE(IsFileNameSafe(std::string_view("")));
    for (const char* bad : {"..", "a/b", "a b", "a\\b", "\xC4\xE3", "a.wav", "a\x01"})
        EXPECT_FALSE(IsFileNameSafe(std::string_view(bad))) << bad;
    EXPECT_TRUE(IsFileNameSafe(std::uint8_t{'a'}));
    EXPECT_TRUE(IsFileNameSafe(std::uint8_t{'7'}));
    for (std::uint8_t bad : std::initializer_list<std::uint8_t>{0, '/', '.', ' ', 0x80, 0xFF})
        EXPECT_FALSE(IsFileNameSafe(bad)) << int(bad);
}

}  // namespace
}  // namespace qintar
