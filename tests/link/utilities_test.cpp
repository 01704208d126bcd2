// The small shared procedures: text wrapping and padding, the file test and
// the two waits.
#include "link/utilities.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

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

TEST(DirMatches, OnlyAVisibleFileOfExactlyThatName) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    for (const char* name : {"info.qv", ".info.qv"}) {
        QFile file(QString::fromStdString(base + "/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(DirMatches(base + "/info.qv", "info.qv"));
    EXPECT_FALSE(DirMatches(base + "/info.qv", "Info.qv"));
    EXPECT_FALSE(DirMatches(base + "/missing.qv", "missing.qv"));
    EXPECT_FALSE(DirMatches(base + "/.info.qv", ".info.qv"));
    EXPECT_FALSE(DirMatches(base, dir.path().section('/', -1).toStdString()));  // a folder
}

TEST(Waits, WaitHandlesEventsAndSleepDoesNot) {
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    SleepSeconds(0.05f);
    EXPECT_FALSE(fired);
    const auto start = std::chrono::steady_clock::now();
    WaitSeconds(0.1f);
    EXPECT_TRUE(fired);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

}  // namespace
}  // namespace qintar
