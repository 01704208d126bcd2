// The chat box's rules as the session keeps them, with no window: what the
// server receives for each key, portrait click, send button and phrase, and
// what the box and the history show next, on a clock set by hand. The phrase
// buttons' pictures as the mouse moves.
#include "core/gbk.h"
#include "core/text.h"
#include "protocol/client_commands.h"
#include "session/chat_session.h"
#include "session/chat_text.h"
#include "session/phrase_buttons.h"
#include "support/chat_seats.h"
#include "support/link_fakes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qintar {
namespace {

using testing::FakeGameSocket;
using testing::ManualClock;
using testing::RecordingPorts;

// The players sit as SeatChatPlayers seats them: own seat absolute 2 (mask 4), view seats 1..4 absolute 3, 4, 0, 1.
const std::string kToYi = "你对乙说 ：";    // the prefix that addresses 乙 (view 2, mask 16)
const std::string kToBing = "你对丙说 ：";  // the prefix that addresses 丙 (view 1, mask 8)

struct ChatBoxFixture {
    GameState state;
    FakeGameSocket socket;
    CommandLink link{state.Link, socket};
    RecordingPorts ports;
    ManualClock clock;
    ChatSession chat{state, link, ports, clock};
    // The chat box as a window would hold it: the answers applied.
    std::string box;
    std::vector<std::string> history;

    ChatBoxFixture() {
        ports.Watch(link);
        testing::SeatChatPlayers(state);
    }

    // An answer applied as the window applies it: a new text is a change of the box.
    void Apply(const ChatBoxEdit& edit) {
        if (edit.HistoryLine) history.push_back(*edit.HistoryLine);
        if (edit.Text && *edit.Text != box) {
            box = *edit.Text;
            Apply(chat.ChatChanged());
        }
    }
    // Typed by the player: each change reported.
    void Type(const std::string& text) {
        for (std::string_view c : Utf8Chars(text)) {
            Apply(chat.KeyPressed(ChatKey::Other, box, CharCount(box)));
            box += c;
            Apply(chat.ChatChanged());
        }
    }
    ChatBoxEdit Enter() {
        const ChatBoxEdit edit = chat.KeyPressed(ChatKey::Enter, box, CharCount(box));
        Apply(edit);
        return edit;
    }
    // Backspace with the caret after `caret` characters, as the box then takes it.
    void Backspace(int caret) {
        Apply(chat.KeyPressed(ChatKey::Backspace, box, caret));
        if (caret == 0) return;
        box = FirstChars(box, caret - 1) + DropChars(box, caret);
        Apply(chat.ChatChanged());
    }
    void Portrait(int view) { Apply(chat.PortraitClicked(view, box)); }

    struct Line {
        std::string text;
        int whisper;
        bool operator==(const Line&) const = default;
    };
    // The chat lines the server receives, in order.
    std::vector<Line> Sent() {
        while (link.SendWaiting() > 0) link.SendStep();
        std::vector<Line> lines;
        for (const auto& cmd : socket.sent) {
            std::string gbk;
            for (std::size_t p = 16; p < 216 && cmd[p] != 0; ++p) gbk += static_cast<char>(cmd[p]);
            lines.push_back({FromGbk(gbk), cmd[11]});
        }
        return lines;
    }
};

using Line = ChatBoxFixture::Line;

TEST(ChatBoxEnter, SendsAtMostOneLinePer800MsOfTheClock) {
    ChatBoxFixture f;
    const double start = f.clock.now;
    f.Type("你好");
    const ChatBoxEdit first = f.Enter();
    EXPECT_TRUE(first.Consumed);
    EXPECT_EQ(f.box, "");
    ASSERT_EQ(f.Sent(), (std::vector<Line>{{"甲说道： 你好", 0}}));

    // Within the 800 ms the line is dropped with the notice, not kept for later.
    f.clock.now = start + 0.7;
    f.Type("再说");
    EXPECT_TRUE(f.Enter().Consumed);
    EXPECT_EQ(f.box, "");
    EXPECT_EQ(f.history, std::vector<std::string>{std::string(kTooFastText)});
    // An empty box while waiting: nothing at all.
    EXPECT_FALSE(f.Enter().HistoryLine);
    EXPECT_EQ(f.history.size(), 1u);

    // The refused line started no wait of its own: 800 ms after the first send, Enter sends.
    f.clock.now = start + ChatSession::kEnterWaitSeconds;
    f.Type("再说");
    f.Enter();
    EXPECT_EQ(f.Sent().size(), 2u);
    f.clock.now += 0.9;
    f.Type("三");
    f.Enter();
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].text, "甲说道： 三");
    EXPECT_EQ(f.history.size(), 1u);
}

TEST(ChatBoxEnter, AnEmptyBoxStartsTheWaitAndASpectatorsEnterDoesNothing) {
    ChatBoxFixture f;
    f.Enter();  // nothing to send, the wait starts all the same
    EXPECT_TRUE(f.Sent().empty());
    f.clock.now += 0.5;
    f.Type("快");
    f.Enter();
    EXPECT_TRUE(f.Sent().empty());
    EXPECT_EQ(f.history, std::vector<std::string>{std::string(kTooFastText)});

    ChatBoxFixture s;
    s.state.View.IsSpectator = true;
    s.Type("看看");
    const ChatBoxEdit edit = s.Enter();
    EXPECT_TRUE(edit.Consumed);  // Enter never reaches the box
    EXPECT_FALSE(edit.Text);
    EXPECT_FALSE(edit.HistoryLine);
    EXPECT_EQ(s.box, "看看");
    EXPECT_TRUE(s.Sent().empty());
    // Nor does it start the wait: seated again, Enter sends at once.
    s.state.View.IsSpectator = false;
    s.Enter();
    EXPECT_EQ(s.Sent(), (std::vector<Line>{{"甲说道： 看看", 0}}));
}

TEST(ChatBoxEnter, OtherKeysAndBackspaceWithoutAPrefixAreTheBoxsOwn) {
    ChatBoxFixture f;
    f.Type("ab");
    for (ChatKey key : {ChatKey::Other, ChatKey::Backspace}) {
        const ChatBoxEdit edit = f.chat.KeyPressed(key, f.box, 2);
        EXPECT_FALSE(edit.Consumed);
        EXPECT_FALSE(edit.Text);
        EXPECT_FALSE(edit.HistoryLine);
    }
    EXPECT_FALSE(f.chat.ChatChanged().Text);
}

TEST(ChatBoxWhisper, APortraitAddressesThePlayerSeatedThereAndKeepsTheWords) {
    struct Case {
        const char* name;
        bool loggedIn;
        int view;
    };
    const Case nothing[] = {{"logged out", false, 2},
                            {"own portrait", true, 0},
                            {"empty seat", true, 3},
                            {"below the seats", true, -1},
                            {"beyond the seats", true, 5}};
    for (const Case& c : nothing) {
        ChatBoxFixture f;
        f.state.Link.LoggedIn = c.loggedIn;
        f.state.Players[3].Nickname.clear();
        f.Type("话");
        const ChatBoxEdit edit = f.chat.PortraitClicked(c.view, f.box);
        EXPECT_FALSE(edit.Text) << c.name;
        EXPECT_FALSE(edit.Focus) << c.name;
    }

    ChatBoxFixture f;
    f.Type("先写");
    const ChatBoxEdit edit = f.chat.PortraitClicked(2, f.box);
    EXPECT_EQ(edit.Text, kToYi + "先写");
    EXPECT_TRUE(edit.Focus);
    f.Apply(edit);
    f.Portrait(1);  // another addressee replaces the prefix, the words stay
    EXPECT_EQ(f.box, kToBing + "先写");
    f.Enter();
    EXPECT_EQ(f.Sent(), (std::vector<Line>{{"先写", 8}}));
    EXPECT_EQ(f.box, "");

    // The prefix ended with the send: the next line is public.
    f.clock.now += 0.8;
    f.Type("大家");
    f.Enter();
    EXPECT_EQ(f.Sent().back(), (Line{"甲说道： 大家", 0}));
}

TEST(ChatBoxWhisper, APrefixAloneIsNotSentAndStays) {
    for (const std::string& typed : {std::string(), std::string("  ")}) {
        ChatBoxFixture f;
        f.Portrait(2);
        f.Type(typed);
        const ChatBoxEdit edit = f.Enter();
        EXPECT_FALSE(edit.Text);
        EXPECT_EQ(f.box, kToYi + typed);
        EXPECT_TRUE(f.Sent().empty());
        // The wait started all the same; after it the words go to 乙 alone.
        f.clock.now += 0.8;
        f.Type("你好");
        f.Enter();
        EXPECT_EQ(f.Sent(), (std::vector<Line>{{typed + "你好", 16}}));
    }
}

TEST(ChatBoxWhisper, BackspaceIntoThePrefixRemovesItWholeAndTheLineTurnsPublic) {
    struct Case {
        const char* name;
        int caret;        // characters before the caret at the backspace
        std::string box;  // what the box then shows
        Line next;        // the line Enter sends next
    };
    const int prefix = CharCount(kToYi);
    const Case cases[] = {
        {"after the words", prefix + 2, kToYi + "你", {"你", 16}},
        {"right after the prefix", prefix, "你好", {"甲说道： 你好", 0}},
        {"inside the prefix", 2, "你好", {"甲说道： 你好", 0}},
    };
    for (const Case& c : cases) {
        ChatBoxFixture f;
        f.Portrait(2);
        f.Type("你好");
        f.Backspace(c.caret);
        EXPECT_EQ(f.box, c.box) << c.name;
        f.Enter();
        EXPECT_EQ(f.Sent(), std::vector<Line>{c.next}) << c.name;
    }

    // A prefix already gone from the box when the backspace comes: the box
    // empties and the whisper ends all the same.
    ChatBoxFixture f;
    f.Portrait(2);
    f.box = "短";
    f.Apply(f.chat.ChatChanged());
    f.Backspace(1);
    EXPECT_EQ(f.box, "");
    f.Type("好");
    f.Enter();
    EXPECT_EQ(f.Sent(), (std::vector<Line>{{"甲说道： 好", 0}}));
}

TEST(ChatBoxButtons, TheSendButtonKnowsNoWaitAndNoSpectatorAndAlwaysEmptiesTheBox) {
    ChatBoxFixture f;
    f.state.View.IsSpectator = true;
    f.Type("一");
    f.Enter();  // a spectator's Enter: nothing
    f.Apply(f.chat.SendBoxLine(f.box));
    f.Type("二");
    f.Apply(f.chat.SendBoxLine(f.box));
    EXPECT_EQ(f.Sent(), (std::vector<Line>{{"甲说道： 一", 0}, {"甲说道： 二", 0}}));
    EXPECT_EQ(f.box, "");

    // The prefix alone is not sent, but the box is emptied.
    f.Portrait(2);
    f.Apply(f.chat.SendBoxLine(f.box));
    EXPECT_EQ(f.box, "");
    EXPECT_EQ(f.Sent().size(), 2u);
    // Enter after the button is not held back by it.
    f.state.View.IsSpectator = false;
    f.Type("三");
    f.Enter();
    EXPECT_EQ(f.Sent().back(), (Line{"甲说道： 三", 0}));
}

TEST(ChatBoxButtons, APhraseGoesAtOnceAndAloneToTheAddresseeOfAStandingPrefix) {
    ChatBoxFixture f;
    f.Type("x");
    f.Enter();
    f.Apply(f.chat.SendPhrase(1, 0, "大家好", 0, f.box));  // within the 800 ms
    f.Portrait(2);
    f.Type("写了一半");
    f.Apply(f.chat.SendPhrase(2, 2, "快出牌呀！", 0, f.box));
    EXPECT_EQ(f.box, "");  // the words typed after the prefix go too
    f.Apply(f.chat.SendPhrase(1, 1, "快点吧", 0, f.box));
    EXPECT_EQ(f.Sent(), (std::vector<Line>{
                            {"甲说道： x", 0}, {"甲说道： 大家好", 0}, {"快出牌呀！", 16}, {"甲说道： 快点吧", 0}}));
    // Only the phrase of the voice list plays the own clip, once its line is queued.
    const std::string chat = "Server: SendChat " + std::to_string(CmdChatLine);
    EXPECT_EQ(f.ports.calls,
              (std::vector<std::string>{chat, chat, chat, "MainBuffer: PlayOwnClip v271013a0.wav", chat}));
}

TEST(PhraseButtonHover, EachButtonLoadsItsHoverPictureOnceAndTheSurroundRestoresIt) {
    using Back = std::vector<std::pair<int, int>>;
    PhraseButtonHover hover;
    EXPECT_EQ(hover.MouseAround(), Back{});  // no hover yet: nothing loads
    EXPECT_EQ(hover.MouseOver(1), 518);
    EXPECT_EQ(hover.MouseOver(1), std::nullopt);  // already showing it
    EXPECT_EQ(hover.MouseOver(2), 519);
    EXPECT_EQ(hover.MouseAround(), (Back{{1, 516}, {2, 517}}));
    EXPECT_EQ(hover.MouseAround(), Back{});
    EXPECT_EQ(hover.MouseOver(2), 519);
    EXPECT_EQ(hover.MouseAround(), (Back{{2, 517}}));
    EXPECT_EQ(hover.MouseOver(3), std::nullopt);

    // Leaving the table forgets the hover: the pictures stay, the surround restores nothing.
    hover.MouseOver(1);
    hover.Forget();
    EXPECT_EQ(hover.MouseAround(), Back{});
    EXPECT_EQ(hover.MouseOver(1), 518);
}

}  // namespace
}  // namespace qintar
