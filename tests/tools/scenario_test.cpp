// The scenario text of the scripted server: every step's written form, its
// defaults, comments, quoting and line numbers, errors that name their line,
// and the scenarios shipped for the demo and the tests.
#include "scripted_server/scenario.h"

#include "core/gbk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qintar::tools {
namespace {

using Kind = ScriptStep::Kind;

struct StepCase {
    const char* text;
    Kind kind;
    int number;
    int ms;
    std::size_t length;
    std::vector<std::size_t> points;
};

TEST(ScenarioFormat, EachStepReadsAsWritten) {
    // Defaults shown here: the length is kCommandSize unless partial= sets it, even to 0. Expect
    // and await-close wait 10000 ms, gate waits 60000 ms, and timeout=none gives kNoLimit. wait
    // reads hex, so 0x10 gives 16. Send leaves number at 0, while chunk and expect store theirs.
    const std::vector<StepCase> cases = {
        {"accept", Kind::Accept, 0, 0, kCommandSize, {}},
        {"send 6", Kind::Send, 0, 0, kCommandSize, {}},
        {"send 6 partial=100", Kind::Send, 0, 0, 100, {}},
        {"send 6 partial=0", Kind::Send, 0, 0, 0, {}},
        {"chunk 7", Kind::Chunk, 7, 0, kCommandSize, {}},
        {"chunk 0 pause=25", Kind::Chunk, 0, 25, kCommandSize, {}},
        {"split 1 136 271", Kind::Split, 0, 0, kCommandSize, {1, 136, 271}},
        {"hold", Kind::Hold, 0, 0, kCommandSize, {}},
        {"flush", Kind::Flush, 0, 0, kCommandSize, {}},
        {"wait 0x10", Kind::Wait, 0, 16, kCommandSize, {}},
        {"expect 18", Kind::Expect, 18, 10000, kCommandSize, {}},
        {"expect 255 timeout=20000", Kind::Expect, 255, 20000, kCommandSize, {}},
        {"gate lead", Kind::Gate, 0, 60000, kCommandSize, {}},
        {"gate lead timeout=5", Kind::Gate, 0, 5, kCommandSize, {}},
        {"gate lead timeout=none", Kind::Gate, 0, kNoLimit, kCommandSize, {}},
        {"expect 7 timeout=none", Kind::Expect, 7, kNoLimit, kCommandSize, {}},
        {"on again send 19", Kind::On, 0, 0, kCommandSize, {}},
        {"on again send 19 partial=9", Kind::On, 0, 0, 9, {}},
        {"close", Kind::Close, 0, 0, kCommandSize, {}},
        {"await-close", Kind::AwaitClose, 0, 10000, kCommandSize, {}},
        {"await-close timeout=0", Kind::AwaitClose, 0, 0, kCommandSize, {}},
        {"await-close timeout=none", Kind::AwaitClose, 0, kNoLimit, kCommandSize, {}},
    };
    for (const StepCase& c : cases) {
        std::string error;
        const auto steps = ParseScenario(c.text, error);
        // ASSERT ends the test at the first case that fails to parse, since later checks would
        // read an empty result.
        ASSERT_TRUE(steps) << c.text << ": " << error;
        ASSERT_EQ(steps->size(), 1u) << c.text;
        const ScriptStep& s = steps->front();
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.number, c.number) << c.text;
        EXPECT_EQ(s.ms, c.ms) << c.text;
        EXPECT_EQ(s.length, c.length) << c.text;
        EXPECT_EQ(s.points, c.points) << c.text;
        EXPECT_EQ(s.line, 1) << c.text;
    }
}

// An expect's fields name the bytes the client's command must hold; only those are compared.
TEST(ScenarioFormat, AnExpectChecksTheBytesOfItsFieldsOnly) {
    std::string error;
    // 17=3 sets one byte. 20:hex=200618 sets three bytes from hex pairs, 0x20, 0x06 and 0x18, at
    // 20, 21 and 22. That is why checked holds 17 and 20 to 23, and a bare expect checks nothing.
    const auto steps = ParseScenario("expect 7 17=3 20:hex=200618 23=0 timeout=500\nexpect 7\ngate played\n", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 3u);
    const ScriptStep& played = (*steps)[0];
    EXPECT_EQ(played.ms, 500);
    EXPECT_EQ(played.checked, (std::vector<std::size_t>{17, 20, 21, 22, 23}));
    EXPECT_EQ(played.command[17], 3);
    EXPECT_EQ(played.command[20], 0x20);
    EXPECT_EQ(played.command[22], 0x18);
    EXPECT_EQ(played.command[23], 0);
    EXPECT_TRUE((*steps)[1].checked.empty());
    EXPECT_EQ((*steps)[2].mark, "played");
    // Refused forms: partial on an expect, a field written after timeout, offset 300, and a gate
    // with no mark or with two marks.
    for (const char* bad : {"expect 7 partial=5", "expect 7 timeout=5 17=3", "expect 7 300=1", "gate", "gate a b"}) {
        EXPECT_FALSE(ParseScenario(bad, error)) << bad;
    }
}

// An `on` step names its mark and holds the command the mark asks for.
TEST(ScenarioFormat, AnOnStepHoldsItsMarkAndItsCommand) {
    std::string error;
    const auto steps = ParseScenario("on bubbles send 19 6=16 16:text=\"好\"\n", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 1u);
    const ScriptStep& on = steps->front();
    EXPECT_EQ(on.mark, "bubbles");
    EXPECT_EQ(on.command[kTypeOffset], 19);
    EXPECT_EQ(on.command[6], 16);
    // Quoted text is stored as GBK bytes. Only its first byte is compared here.
    EXPECT_EQ(on.command[16], static_cast<std::uint8_t>(ToGbk("好")[0]));
    // Each refused form lacks a piece: the mark, the send word, the command type or a field's
    // value. It may also use expect, or a type of 300.
    for (const char* bad : {"on", "on a", "on a send", "on a expect 7", "on a send 300", "on a send 19 6", "on a 19"}) {
        EXPECT_FALSE(ParseScenario(bad, error)) << bad;
    }
}

TEST(ScenarioFormat, CommentsBlankLinesAndQuotedText) {
    std::string error;
    const auto steps = ParseScenario(
        "# a scenario\n"
        "\n"
        "   \t\r\n"
        "send 19 6=2 16:text=\"说 \\\"好\\\" # 不是注释\\\\\"  # a comment\r\n"
        "accept # after a step\n",
        error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    const ScriptStep& send = (*steps)[0];
    EXPECT_EQ(send.line, 4);
    EXPECT_EQ(send.command[kTypeOffset], 19);
    EXPECT_EQ(send.command[6], 2);
    const std::string gbk = ToGbk("说 \"好\" # 不是注释\\");
    EXPECT_EQ(std::string(send.command.begin() + 16, send.command.begin() + 16 + gbk.size()), gbk);
    // The copied text is followed by a zero byte in the command.
    EXPECT_EQ(send.command[16 + gbk.size()], 0);
    EXPECT_EQ((*steps)[1].kind, Kind::Accept);
    EXPECT_EQ((*steps)[1].line, 5);
}

TEST(ScenarioFormat, AnErrorNamesItsLineAndNothingIsPlayed) {
    for (const auto& [text, line] : std::vector<std::pair<const char*, const char*>>{
             {"accept\nsend 6\nwait soon\n", "line 3: "},
             {"send 6 16:text=\"open\n", "line 1: "},
             {"accept\n\n# x\nsplit 4 x\n", "line 4: "},
             {"hold\nflush now\n", "line 2: "},
             {"wait 5 6\n", "line 1: "},
             {"chunk 4 pause=none\n", "line 1: "},
             {"gate lead timeout=never\n", "line 1: "},
             {"wait none\n", "line 1: "},
         }) {
        std::string error;
        EXPECT_FALSE(ParseScenario(text, error)) << text;
        // rfind(prefix, 0) == 0 is a starts-with test on the error text.
        EXPECT_EQ(error.rfind(line, 0), 0u) << text << " gave " << error;
    }
}

TEST(ScenarioFormat, TheShippedScenariosRead) {
    int files = 0;
    // SCENARIO_DIR comes from the build, and files other than .txt are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(SCENARIO_DIR)) {
        if (entry.path().extension() != ".txt") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        const auto steps = ParseScenario(text.str(), error);
        ASSERT_TRUE(steps) << entry.path() << ": " << error;
        EXPECT_FALSE(steps->empty()) << entry.path();
    }
    // At least two scenario files must have been found, so an empty or wrong directory fails the
    // test.
    EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace qintar::tools
