/*
 * Tests parsing of the start-up line, which has thirteen fields, each ended by '$'. It covers the
 * parsed field values, the proxy and named-hall fields, and blank input reported as Empty. Faults
 * of structure, number format or length are reported as Malformed, and the named-hall flag is read
 * leniently. It also tests HallTitleOf on lines that are not yet checked, ReadStartupText choosing
 * between the arguments and a stdin reader, and LocationFontSize. Lines come from LineFields,
 * which starts from a valid direct line and replaces one field at a time by its 1-based index.
 */
#include "link/startup/command_line.h"
#include "line_builder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qintar {
namespace {

using test::LineFields;

// The default line has "0" for proxy type and port and empty proxy host, user, password and
// named-hall fields, so the numeric fields parse to 0 and the flag to false.
TEST(StartupLine, DirectLineWithEmptyProxyFieldsIsRead) {
    const auto r = ParseStartupLine(LineFields().Text());
    ASSERT_TRUE(r.Ok());
    const StartupLine& l = r.Line;
    EXPECT_EQ(l.Account, "alice");
    EXPECT_EQ(l.LoginTicket, "T0KEN-secret");
    EXPECT_EQ(l.ServerHost, "10.0.0.7");
    EXPECT_EQ(l.ServerPort, 5000);
    EXPECT_EQ(l.Location, "北京");
    EXPECT_EQ(l.ProxyType, 0);
    EXPECT_EQ(l.ProxyPort, 0);
    EXPECT_FALSE(l.NamedHallMode);
}

// Fields 6 to 13 are proxy type, host, port, user, password, named-hall flag, hall title and table
// caption. Values holding spaces or '@' come back unchanged, so only '$' separates fields.
TEST(StartupLine, ProxyAndNamedLobbyFieldsAreRead) {
    const auto r = ParseStartupLine(LineFields()
                                        .Set(6, "5")
                                        .Set(7, "proxy.example")
                                        .Set(8, "1080")
                                        .Set(9, "用户")
                                        .Set(10, "p@ss word")
                                        .Set(11, "1")
                                        .Set(12, "大厅 A")
                                        .Set(13, "桌子 7")
                                        .Text());
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Line.ProxyType, 5);
    EXPECT_EQ(r.Line.ProxyHost, "proxy.example");
    EXPECT_EQ(r.Line.ProxyPort, 1080);
    EXPECT_EQ(r.Line.ProxyUser, "用户");
    EXPECT_EQ(r.Line.ProxyPass, "p@ss word");
    EXPECT_TRUE(r.Line.NamedHallMode);
    EXPECT_EQ(r.Line.HallTitle, "大厅 A");
    EXPECT_EQ(r.Line.TableCaption, "桌子 7");
}

// Input made only of whitespace, including CR and LF, is Empty rather than Malformed. The quoted
// text is streamed so that a failure shows which case it was.
TEST(StartupLine, BlankLinesAreNotFromTheLobby) {
    for (const char* text : {"", "   ", " \t\r\n"}) {
        EXPECT_EQ(ParseStartupLine(text).Error, StartupLineError::Empty) << '"' << text << '"';
    }
}

// One table row: a label printed on failure, the whole line text, and whether Ok() is expected.
struct LineCase {
    const char* name;
    std::string text;
    bool ok;
};

// Every case is derived from the valid default line. For "12 fields", good ends in '$', so rfind
// from size()-2 finds the '$' before the empty last field, and substr keeps up to that '$',
// dropping field 13. Ports must be 0..65535, and blanks around them are accepted. The account may
// have at most 16 characters and the ticket at most 240, neither with double-byte characters.
// Proxy user and password may have at most 255 characters. Proxy type only has to be a number.
std::vector<LineCase> LineCases() {
    const std::string good = LineFields().Text();
    return {
        {"surrounding blanks are trimmed", "  " + good + "  ", true},
        {"fields after the 13th are ignored", good + "extra$more$", true},
        {"12 fields", good.substr(0, good.rfind('$', good.size() - 2) + 1), false},
        {"last character not $", good + "x", false},
        {"no $ at all", "alice ticket", false},
        {"server port 65535", LineFields().Set(4, "65535").Text(), true},
        {"server port 0", LineFields().Set(4, "0").Text(), true},
        {"server port 65536", LineFields().Set(4, "65536").Text(), false},
        {"server port 70000", LineFields().Set(4, "70000").Text(), false},
        {"server port empty", LineFields().Set(4, "").Text(), false},
        {"server port not a number", LineFields().Set(4, "abc").Text(), false},
        {"server port negative", LineFields().Set(4, "-1").Text(), false},
        {"server port with a decimal point", LineFields().Set(4, "80.5").Text(), false},
        {"server port with blanks around it", LineFields().Set(4, " 80 ").Text(), true},
        {"proxy type empty", LineFields().Set(6, "").Text(), false},
        {"proxy type not a number", LineFields().Set(6, "socks").Text(), false},
        {"proxy type other than 0 or 5", LineFields().Set(6, "7").Text(), true},
        {"proxy port empty on a direct line", LineFields().Set(8, "").Text(), false},
        {"proxy port not a number", LineFields().Set(8, "x1").Text(), false},
        {"proxy port 65536", LineFields().Set(8, "65536").Text(), false},
        {"account of 16 characters", LineFields().Set(1, std::string(16, 'a')).Text(), true},
        {"account of 17 characters", LineFields().Set(1, std::string(17, 'a')).Text(), false},
        {"account with a double-byte character", LineFields().Set(1, "张三").Text(), false},
        {"ticket of 240 characters", LineFields().Set(2, std::string(240, 't')).Text(), true},
        {"ticket of 241 characters", LineFields().Set(2, std::string(241, 't')).Text(), false},
        {"ticket with a double-byte character", LineFields().Set(2, "tick中").Text(), false},
        {"proxy user of 255 characters", LineFields().Set(9, std::string(255, 'u')).Text(), true},
        {"proxy user of 256 characters", LineFields().Set(9, std::string(256, 'u')).Text(), false},
        {"proxy password of 256 characters", LineFields().Set(10, std::string(256, 'p')).Text(), false},
        {"proxy user of 255 double-byte characters",
         [] {
             // Builds 255 copies of a three-byte UTF-8 character, 765 bytes in all, which still
             // passes: the proxy-user limit counts characters, not bytes.
             std::string s;
             for (int i = 0; i < 255; ++i) s += "中";
             return LineFields().Set(9, s).Text();
         }(),
         true},
    };
}

// None of these lines is blank, so each rejected case must report Malformed and never Empty.
TEST(StartupLine, RulesOfTheLine) {
    for (const auto& c : LineCases()) {
        const auto r = ParseStartupLine(c.text);
        EXPECT_EQ(r.Ok(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(r.Error, StartupLineError::Malformed) << c.name;
        }
    }
}

// The flag is on when the number the field starts with, after optional blanks, is 1. So "01",
// "1abc", "1." and "1.0" turn it on, while "1.5", "10", "a1" and "" do not. None of these values
// makes the line fail.
TEST(StartupLine, NamedLobbyFlagIsTheNumberTheFieldStartsWith) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true},  {"01", true},  {"1abc", true}, {" 1", true},  {"", false},    {"0", false},
        {"2", false}, {"10", false}, {"a1", false},  {"1.0", true}, {"1.5", false}, {"1.", true},
    };
    for (const auto& [field, on] : cases) {
        const auto r = ParseStartupLine(LineFields().Set(11, field).Text());
        ASSERT_TRUE(r.Ok()) << field;
        EXPECT_EQ(r.Line.NamedHallMode, on) << '"' << field << '"';
    }
}

// HallTitleOf returns the field-12 title even when another field, here the port "bad", would make
// ParseStartupLine fail. It returns kDefaultHallTitle for the default line, whose flag and title
// are empty, and for text with no fields.
TEST(StartupLine, LobbyTitleIsReadableBeforeTheLineIsChecked) {
    EXPECT_EQ(HallTitleOf(LineFields().Text()), kDefaultHallTitle);
    EXPECT_EQ(HallTitleOf(LineFields().Set(11, "1").Set(12, "大厅").Text()), "大厅");
    // A line broken after field 12 still names its lobby.
    EXPECT_EQ(HallTitleOf(LineFields().Set(11, "1").Set(12, "大厅").Set(4, "bad").Text()), "大厅");
    EXPECT_EQ(HallTitleOf("garbage"), kDefaultHallTitle);
    EXPECT_EQ(HallTitleOf(""), kDefaultHallTitle);
}

// Each reader counts its calls in reads. A lone "-" argument reads once and passes on the text, or
// nullopt when there is none. Any other argument list is joined with single spaces and never calls
// the reader, so reads stays at 3.
TEST(StartupLine, LineComesFromArgumentsOrFromStandardInput) {
    int reads = 0;
    auto line = [&reads](std::optional<std::string> text) {
        return [&reads, text] {
            ++reads;
            return text;
        };
    };
    EXPECT_EQ(ReadStartupText({"-"}, line("a$b$c$")), "a$b$c$");
    EXPECT_EQ(ReadStartupText({"-"}, line("")), "");
    // Asked to end while the line was awaited: no line.
    EXPECT_EQ(ReadStartupText({"-"}, line(std::nullopt)), std::nullopt);
    EXPECT_EQ(reads, 3);
    // This reader must never be called, because none of the following argument lists is a lone
    // "-".
    const auto unused = line("never read");
    EXPECT_EQ(ReadStartupText({"a$b", "c$"}, unused), "a$b c$");
    EXPECT_EQ(ReadStartupText({"-", "x$"}, unused), "- x$");
    EXPECT_EQ(ReadStartupText({}, unused), "");
    // Blank text is returned as it is, and ParseStartupLine rejects it later.
    EXPECT_EQ(ReadStartupText({"   "}, unused), "   ");  // blank: not from the lobby (BlankLinesAreNotFromTheLobby)
    EXPECT_EQ(reads, 3);
}

// The size is 12 for up to ten characters and 10 above that, and the true flag lowers each by 2.
// Ten three-byte characters give 10 with the flag and eleven give 8, so length is counted in
// characters.
TEST(StartupLine, LocationFontShrinksForLongNames) {
    EXPECT_EQ(LocationFontSize("0123456789", false), 12);
    EXPECT_EQ(LocationFontSize("01234567890", false), 10);
    EXPECT_EQ(LocationFontSize("0123456789", true), 10);
    EXPECT_EQ(LocationFontSize("01234567890", true), 8);
    // Characters, not bytes.
    EXPECT_EQ(LocationFontSize("一二三四五六七八九十", true), 10);
    EXPECT_EQ(LocationFontSize("一二三四五六七八九十一", true), 8);
}

}  // namespace
}  // namespace qintar
