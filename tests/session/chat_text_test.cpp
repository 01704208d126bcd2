// The chat rules that need no window: composing a line for sending, wording a
// received line for the local player, the banned-word filter, the voice clip
// names and the history's wrapping.
#include "session/chat_text.h"

#include "protocol/client_commands.h"

#include <gtest/gtest.h>

namespace qintar {
namespace {

TEST(FilterChat, RemovesEachBannedWordInOnePassInItsOrder) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"你他妈的快点", "你快点"},
        {"婊子养的东西", "东西"},  // the longer phrase goes whole before 婊子
        {"这是黄色的牌，黄色", "这是的牌，"},
        {"shit happens, FUCK", " happens, FUCK"},  // case-sensitive
        {"fucfuckk", "fuck"},                      // a word joined by a removal stays
        {"淫淫淫", ""},
        {"黑石会的人", "的人"},  // one of the configured names
        {"一句好话", "一句好话"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FilterChat(c.in), c.out) << c.in;
}

TEST(WordChatLine, WordsWhispersAndOwnLinesForTheLocalPlayer) {
    GameState s;
    s.Players[0].Nickname = "甲";
    s.Players[2].Nickname = "乙";
    s.Players[3].Nickname = "丙";
    struct Case {
        const char* name;
        int whisper;  // [11] as sent
        int speaker, target;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"whisper to me", 16, 2, 0, "你好", "乙对你说道： 你好"},
        {"my whisper", 16, 0, 2, "你好", "你对乙说道： 你好"},
        {"a whisper between others keeps the own name", 1, 2, 3, "甲在吗", "乙对丙说道： 甲在吗"},
        {"my public line", 0, 0, 0, "甲说道： 我是甲", "你说道： 我是你"},
        {"another's public line", 0, 2, 0, "乙说道： 甲呢", "乙说道： 甲呢"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordChatLine(c.text, c.whisper != 0, c.speaker, c.target, s), c.line) << c.name;
    // An empty own nickname replaces nothing.
    s.Players[0].Nickname.clear();
    EXPECT_EQ(WordChatLine("说道： 好", false, 0, 0, s), "说道： 好");
}

TEST(VoiceClipName, BuildsTheNameOnlyFromLettersAndDigits) {
    PlayerInfo p;
    p.VoiceSet = "27";
    p.VoiceCode = "30";
    p.Sex = 1;
    p.VoiceKind = 3;
    EXPECT_EQ(VoiceClipName(p, 'a', 0), "v273013a0.wav");
    EXPECT_EQ(VoiceClipName(p, 'b', 12), "v273013b12.wav");
    p.Sex = 0;
    p.VoiceKind = 2;
    EXPECT_EQ(VoiceClipName(p, 'a', 0), "v273002a0.wav");

    EXPECT_FALSE(VoiceClipName(p, '/', 0));
    EXPECT_FALSE(VoiceClipName(p, '.', 0));
    EXPECT_FALSE(VoiceClipName(p, 0, 0));
    EXPECT_FALSE(VoiceClipName(p, 0xB0, 0));
    PlayerInfo bad = p;
    bad.VoiceSet = "../../x";
    EXPECT_FALSE(VoiceClipName(bad, 'a', 0));
    bad = p;
    bad.VoiceCode = "3 0";
    EXPECT_FALSE(VoiceClipName(bad, 'a', 0));
}

TEST(ComposeChatLine, PublicLinesWhispersAndLinesThatAreNotSent) {
    const std::string prefix = WhisperPrefixFor("乙");
    EXPECT_EQ(prefix, "你对乙说 ：");
    struct Case {
        const char* name;
        std::string box, prefix;
        int target;
        bool send;
        std::string text;
        int whisper;
    };
    const Case cases[] = {
        {"public", "你好", "", 0, true, "甲说道： 你好", 0},
        {"empty", "", "", 0, false, "", 0},
        {"spaces only", "   ", "", 0, false, "", 0},
        {"prefix only", prefix, prefix, 16, false, "", 0},
        {"prefix and spaces", prefix + "  ", prefix, 16, false, "", 0},
        {"whisper", prefix + "你好", prefix, 16, true, "你好", 16},
        {"whisper with no target", prefix + "你好", prefix, 0, true, "甲对乙说 ：你好", 0},
        {"prefix no longer in the box", "你好", prefix, 16, true, "甲说道： 你好", 0},
    };
    for (const Case& c : cases) {
        const ComposedLine line = ComposeChatLine(c.box, c.prefix, c.target, "甲");
        EXPECT_EQ(line.Send, c.send) << c.name;
        if (!c.send) continue;
        EXPECT_EQ(line.Text, c.text) << c.name;
        EXPECT_EQ(line.WhisperMask, c.whisper) << c.name;
    }
    // A phrase is sent as it stands, or alone to the addressee when a prefix stands in the box.
    EXPECT_EQ(ComposePhraseLine("快出牌呀！", "", "", 0, "甲").Text, "甲说道： 快出牌呀！");
    const ComposedLine whispered = ComposePhraseLine("快出牌呀！", prefix + "写了一半", prefix, 16, "甲");
    EXPECT_EQ(whispered.Text, "快出牌呀！");
    EXPECT_EQ(whispered.WhisperMask, 16);
}

TEST(WrapChatLine, WrapsAtTheColumnsCountingDoubleByteCharactersTwice) {
    EXPECT_EQ(WrapChatLine("abc", 44), std::vector<std::string>{"abc"});
    EXPECT_TRUE(WrapChatLine("", 44).empty());
    // 30 double-byte characters at 44 columns: 22 fit, then the first line takes the 23rd too.
    std::string text;
    for (int i = 0; i < 30; ++i) text += "汉";
    const auto lines = WrapChatLine(text, 44);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(CharCount(lines[0]), 23);
    EXPECT_EQ(lines[1], " " + DropChars(text, 23));
}

TEST(BuildChatLine, FillsOnlyTheChatFields) {
    const Command c = BuildChatLine(0x24, kPhraseList2, 3, 16, kVoiceLetter);
    Command expected{};
    expected[3] = 19;
    expected[6] = 0x04;
    expected[9] = 2;
    expected[10] = 3;
    expected[11] = 16;
    expected[13] = 97;
    EXPECT_EQ(c, expected);
}

}  // namespace
}  // namespace qintar
