// The table's chat on the real table window, offscreen: received lines
// through ProcessCommand (history, status area, bubble, clip, blink), the chat
// box sending through the real send queue, the phrase window, the history
// window and the speech bubbles with their shape and fade.
#include "desktop/window_effects.h"
#include "link/command_link.h"
#include "protocol/client_commands.h"
#include "services/ini_file.h"
#include "services/picture_resources.h"
#include "session/chat_text.h"
#include "support/chat_seats.h"
#include "support/link_fakes.h"
#include "support/mouse.h"
#include "support/wired_table.h"
#include "table/chat/table_chat.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::FakeGameSocket;

// Own seat: absolute 2 (mask 4). View seats 1..4 are absolute 3, 4, 0, 1.
constexpr const auto& kMaskOfView = testing::kChatMaskOfView;

class RecordingVoice final : public ChatVoice {
public:
    std::vector<std::pair<QString, int>> voices;
    std::vector<QString> own;
    void PlayVoice(const QString& path, int slot) override { voices.emplace_back(path, slot); }
    void PlayOwnClip(const QString& path) override { own.push_back(path); }
};

void WriteGbkFile(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string bytes = ToSystemCodePage(text);
    f.write(bytes.data(), qint64(bytes.size()));
}

struct ChatFixture {
    QTemporaryDir dir;
    FakeGameSocket socket;
    RecordingVoice voice;
    testing::WiredTable wired;
    GameState& state = wired.state;
    MainForm& form = wired.form;
    Session& session = wired.session;
    CommandLink& link = wired.link;
    TableChat& chat = wired.chat;
    testing::FixedClock& clock = wired.clock;

    QString PhraseFile() {
        const QString path = dir.filePath(QStringLiteral("chat.ini"));
        WriteGbkFile(path, QStringLiteral("[Phrase1]\r\nnum=4\r\n1=大家好\r\n2=快点吧\r\n3=再见了\r\n4=") +
                               QString(100, QChar(0x6C49)) +
                               QStringLiteral("\r\n"
                                              "[Phrase2]\r\nnum=3\r\n1=皇上万岁\r\n2=造反有理\r\n3=快出牌呀！\r\n"));
        return path;
    }

    explicit ChatFixture(QSize screen = {1024, 768})
        : wired(testing::WiredSwaps{.PhraseFile = PhraseFile(),
                                    .Screen = screen,
                                    .Voice = &voice,
                                    .SoundFolder = QStringLiteral("/snd/"),
                                    .Socket = &socket}) {
        form.move(0, 0);
        for (QListWidget* line : form.Sysmsg) line->clear();
        testing::SeatChatPlayers(state);
    }

    // A received chat line.
    void Receive(std::uint8_t sender, std::uint8_t kind, std::uint8_t phrase, std::uint8_t whisper,
                 const std::string& text, std::uint8_t letter = 0, std::uint8_t number = 0) {
        Command cmd = BuildChatLine(0, kind, phrase, whisper, letter);
        cmd[6] = sender;
        cmd[15] = number;
        PackChatText(cmd, text);
        session.ProcessCommand(cmd);
    }
    void ReceiveBytes(Command cmd) { session.ProcessCommand(cmd); }

    // Commands the send queue holds, written out to the socket.
    std::vector<std::vector<std::uint8_t>> Sent() {
        while (link.SendWaiting() > 0) link.SendStep();
        return socket.sent;
    }

    std::vector<std::string> History() {
        std::vector<std::string> lines;
        if (!chat.TalkLoaded()) return lines;
        for (int i = 0; i < chat.TalkWindow().Text1->count(); ++i)
            lines.push_back(chat.TalkWindow().Text1->item(i)->text().toStdString());
        return lines;
    }
    std::string Status(int line) {
        return form.Sysmsg[line]->count() > 0 ? form.Sysmsg[line]->item(0)->text().toStdString() : std::string();
    }

    // Keys in the chat box.
    void Key(int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(form.Chat, &press);
    }
    void Type(const QString& text) {
        for (QChar c : text) Key(0, QString(c));
    }
    void Enter() { Key(Qt::Key_Return, QStringLiteral("\r")); }
};

// The control shows resource picture resId.
bool Shows(const ImageControl* c, int resId) {
    const QImage want = QPixmap::fromImage(ResourceImage(resId)).toImage();
    return !want.isNull() && c->pixmap().toImage() == want;
}

std::string TextOf(const std::vector<std::uint8_t>& cmd) {
    std::string gbk;
    for (std::size_t p = 16; p < 216 && cmd[p] != 0; ++p) gbk += static_cast<char>(cmd[p]);
    return FromSystemCodePage(gbk).toStdString();
}

// ---------------------------------------------------------------------------------------------------------------
// Received lines

TEST(ShowChat, EachKindOfLineReachesHistoryStatusBubbleClipAndBlink) {
    struct Case {
        const char* name;
        std::uint8_t sender, kind, phrase, whisper;
        std::string text;
        std::string history;     // the line as the history shows it
        int bubbleSeat;          // -1: no bubble
        std::string bubbleText;  // the receiver's own phrase
        std::string clip;        // empty: no clip
        bool blink;
    };
    const std::vector<Case> cases = {
        {"public line of another", 16, 0, 0, 0, "乙说道： 大家好", "乙说道： 大家好", -1, "", "", true},
        {"whisper to me", 16, 0, 0, 4, "你好", "乙对你说道： 你好", -1, "", "", true},
        {"my whisper", 4, 0, 0, 16, "你好", "你对乙说道： 你好", -1, "", "", false},
        {"my public line", 4, 0, 0, 0, "甲说道： 我是甲", "你说道： 我是你", -1, "", "", false},
        {"phrase of list 1", 1, 1, 2, 0, "丁说道： 快点吧", "丁说道： 快点吧", 3, "快点吧", "", true},
        {"phrase of list 2", 8, 2, 3, 0, "丙说道： 快出牌呀！", "丙说道： 快出牌呀！", 1, "快出牌呀！",
         "/snd/v272013a0.wav", true},
        {"my phrase of list 2", 4, 2, 1, 0, "甲说道： 皇上万岁", "你说道： 皇上万岁", 0, "皇上万岁", "", false},
        {"filtered words", 2, 0, 0, 0, "戊说道： 他妈的黄色shit", "戊说道： ", -1, "", "", true},
        {"server line", 0, 0, 0, 0, "系统：他妈的", "系统：他妈的", -1, "", "", false},
    };
    for (const Case& c : cases) {
        ChatFixture f;
        f.Receive(c.sender, c.kind, c.phrase, c.whisper, c.text, c.kind == 2 ? 'a' : 0);
        EXPECT_EQ(f.History(), std::vector<std::string>{c.history}) << c.name;
        EXPECT_EQ(f.Status(0), c.history) << c.name;
        for (int v = 0; v < kViewSeats; ++v) {
            frmSpeakBox* box = f.chat.Bubbles().Find(v);
            EXPECT_EQ(box != nullptr, v == c.bubbleSeat) << c.name << " seat " << v;
            if (box != nullptr) {
                EXPECT_EQ(box->labPhrase->text().toStdString(), c.bubbleText) << c.name;
                EXPECT_TRUE(box->tmrFadeIn->isActive());
            }
        }
        if (c.clip.empty()) {
            EXPECT_TRUE(f.voice.voices.empty()) << c.name;
        } else {
            ASSERT_EQ(f.voice.voices.size(), 1u) << c.name;
            EXPECT_EQ(f.voice.voices[0].first.toStdString(), c.clip) << c.name;
            EXPECT_EQ(f.voice.voices[0].second, c.bubbleSeat) << c.name;
        }
        EXPECT_EQ(f.state.Clocks.BlinkOn, c.blink) << c.name;
        if (c.blink) {
            EXPECT_EQ(f.state.Clocks.BlinkCount, 8) << c.name;
        }
        EXPECT_TRUE(f.voice.own.empty());
        EXPECT_TRUE(f.Sent().empty()) << c.name;  // nothing goes back
    }
}

TEST(ShowChat, ServerLineWrapsWholeInTheHistoryAndIsCutTo45InTheStatusArea) {
    ChatFixture f;
    std::string text = "系统公告：";
    for (int i = 0; i < 50; ++i) text += "字";
    f.Receive(0, 0, 0, 0, text);
    const auto history = f.History();
    ASSERT_EQ(history.size(), 3u);  // 55 double-byte characters at 44 columns
    EXPECT_EQ(history[0] + DropChars(history[1], 1) + DropChars(history[2], 1), text);
    EXPECT_EQ(f.Status(0), FirstChars(text, 45));
    EXPECT_FALSE(f.state.Clocks.BlinkOn);
}

TEST(ShowChat, PhrasesThatGetNoBubbleStillReachTheHistory) {
    {
        ChatFixture f;  // phrase numbers outside the receiver's list
        f.Receive(16, 1, 0, 0, "乙说道： ？");
        f.Receive(16, 2, 4, 0, "乙说道： ？", 'a');
        f.Receive(16, 1, 255, 0, "乙说道： ？");
        EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 0);
        EXPECT_EQ(f.History().size(), 3u);
        EXPECT_EQ(f.voice.voices.size(), 1u);  // the clip does not depend on the phrase
    }
    {
        ChatFixture f;  // the own seat is not known yet
        f.state.Seats[0].SeatMask = 0;
        f.Receive(16, 1, 1, 0, "乙说道： 大家好");
        EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 0);
        EXPECT_EQ(f.History().size(), 1u);
    }
    {
        ChatFixture f;  // the table window is minimised
        f.form.showMinimized();
        f.Receive(16, 1, 1, 0, "乙说道： 大家好");
        EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 0);
        EXPECT_EQ(f.History().size(), 1u);
    }
}

TEST(ShowChat, UnsafeVoiceNamesPlayNothing) {
    struct Case {
        const char* name;
        std::string voiceSet;
        std::uint8_t letter;
    };
    const Case cases[] = {{"letter /", "27", '/'}, {"letter 0", "27", 0}, {"set with a path", "../..", 'a'}};
    for (const Case& c : cases) {
        ChatFixture f;
        f.state.Players[2].VoiceSet = c.voiceSet;
        f.Receive(16, 2, 1, 0, "乙说道： 皇上万岁", c.letter);
        EXPECT_TRUE(f.voice.voices.empty()) << c.name;
        EXPECT_NE(f.chat.Bubbles().Find(2), nullptr) << c.name;  // the bubble still shows
        EXPECT_EQ(f.History().size(), 1u) << c.name;
    }
}

TEST(ShowChat, TextsWithNoEndOrBrokenGbkShowAsFarAsTheyDecode) {
    ChatFixture f;
    Command full = BuildChatLine(0);
    full[6] = 16;
    for (std::size_t p = 16; p < 216; ++p) full[p] = 'x';
    full[215] = 0xB0;  // a lead byte at [215] takes [216]
    full[216] = 0xA1;
    f.ReceiveBytes(full);
    Command broken = BuildChatLine(0);
    broken[6] = 16;
    broken[16] = 0xFF;  // not GBK
    broken[17] = 0x30;
    broken[18] = 'o';
    broken[19] = 'k';
    f.ReceiveBytes(broken);
    const auto history = f.History();
    ASSERT_GE(history.size(), 2u);
    std::string all;
    for (std::size_t i = 0; i + 1 < history.size(); ++i) all += i == 0 ? history[i] : DropChars(history[i], 1);
    EXPECT_EQ(all, std::string(199, 'x') + "啊");
    EXPECT_NE(history.back().find("ok"), std::string::npos);
}

TEST(ShowChat, ALineOfAnotherRestartsTheBlinkFromEight) {
    ChatFixture f;
    f.Receive(16, 0, 0, 0, "乙说道： 一");
    f.state.Clocks.BlinkCount = 3;
    f.state.Link.TaskTicks[TickBlink] = 5;
    f.Receive(1, 0, 0, 0, "丁说道： 二");
    EXPECT_EQ(f.state.Clocks.BlinkCount, 8);
    EXPECT_EQ(f.state.Link.TaskTicks[TickBlink], 0);
    EXPECT_TRUE(f.state.Clocks.BlinkOn);
}

// ---------------------------------------------------------------------------------------------------------------
// The chat box

// The chat box's rules (the wait between lines, the whisper prefix) are the session's; here the window hands
// them its keys and clicks and shows their answers, and the lines go out through the real send queue.
TEST(ChatBox, EnterSendsThePublicLineAndTheWindowShowsTheSessionsRefusal) {
    ChatFixture f;
    f.Type(QStringLiteral("你好"));
    f.Enter();
    auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 19);
    EXPECT_EQ(sent[0][6], 4);
    EXPECT_EQ(sent[0][11], 0);
    EXPECT_EQ(TextOf(sent[0]), "甲说道： 你好");
    const std::string gbk = ToSystemCodePage(QStringLiteral("甲说道： 你好"));
    EXPECT_TRUE(std::equal(gbk.begin(), gbk.end(), sent[0].begin() + 16,
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_TRUE(f.form.Chat->text().isEmpty());

    // A second line at once is refused: the history shows the notice, the box empties, nothing goes out.
    f.Type(QStringLiteral("再说"));
    f.Enter();
    EXPECT_EQ(f.Sent().size(), 1u);
    EXPECT_EQ(f.History(), std::vector<std::string>{"（发送消息太快！）"});
    EXPECT_TRUE(f.form.Chat->text().isEmpty());
}

TEST(ChatBox, APortraitClickWritesThePrefixAndBackspaceRightAfterItRemovesItWhole) {
    ChatFixture f;
    f.chat.TouClick(1);
    EXPECT_EQ(f.form.Chat->text(), QStringLiteral("你对丙说 ："));
    f.Type(QStringLiteral("你好"));
    EXPECT_EQ(f.form.Chat->text(), QStringLiteral("你对丙说 ：你好"));

    // Backspace after the words removes one character; right after the prefix, the prefix.
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.form.Chat->text(), QStringLiteral("你对丙说 ：你"));
    f.form.Chat->setCursorPosition(6);
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.form.Chat->text(), QStringLiteral("你"));
    EXPECT_EQ(f.form.Chat->cursorPosition(), 1);
}

TEST(ChatBox, AWhisperCarriesTheTargetAndTheWordsAlone) {
    ChatFixture f;
    f.chat.TouClick(2);
    f.Type(QStringLiteral("你好"));
    f.Enter();
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][11], 16);
    EXPECT_EQ(TextOf(sent[0]), "你好");
    EXPECT_TRUE(f.form.Chat->text().isEmpty());
}

TEST(ChatBox, ALongLineIsCutTo100CharactersWithTheTwoByteCharactersWhole) {
    ChatFixture f;
    f.form.Chat->setText(QString(100, QChar(0x6C49)));
    f.chat.SendChatLine();  // the send button: no 800 ms limit
    // A phrase of 100 double-byte characters whispered goes alone.
    f.chat.TouClick(2);
    f.chat.PhraseDoubleClick(1, 3);
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 2u);
    // The public line: nickname, 说道： and a blank count among the 100.
    EXPECT_EQ(TextOf(sent[0]), "甲说道： " + QString(95, QChar(0x6C49)).toStdString());
    EXPECT_NE(sent[0][214], 0);
    EXPECT_EQ(sent[0][215], 0);  // 199 bytes
    EXPECT_EQ(TextOf(sent[1]), QString(100, QChar(0x6C49)).toStdString());
    EXPECT_NE(sent[1][215], 0);  // 100 double-byte characters fill [16..215]
    for (const auto& cmd : sent)
        for (std::size_t p = 216; p < 260; ++p) EXPECT_EQ(cmd[p], 0) << p;
}

// Keys that give no character (Shift, Ctrl, the arrows, Delete) leave a history of more than 100 lines alone; a
// character key empties it.
TEST(ChatBox, OnlyACharacterKeyEmptiesAHistoryOfMoreThan100Lines) {
    ChatFixture f;
    for (int i = 0; i < 101; ++i) f.chat.TalkWindow().AddDisplayLine(QString::number(i));
    EXPECT_EQ(f.History().size(), 101u);
    for (int key : {int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_F2)})
        f.Key(key);
    f.Key(Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(f.History().size(), 101u);
    f.Type(QStringLiteral("a"));
    EXPECT_TRUE(f.History().empty());
}

// ---------------------------------------------------------------------------------------------------------------
// Phrases

TEST(Phrases, TheFileGivesTheListsAsCounted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chat.ini"));
    WriteGbkFile(path, QStringLiteral("[Phrase1]\nnum=3\n1=一\n3=三\n4=四\n[Phrase2]\nnum=abc\n1=x\n"));
    EXPECT_EQ(ReadPhrases(path, QStringLiteral("Phrase1")),
              (std::vector<QString>{QStringLiteral("一"), QString(), QStringLiteral("三")}));
    EXPECT_TRUE(ReadPhrases(path, QStringLiteral("Phrase2")).empty());
    EXPECT_TRUE(ReadPhrases(dir.filePath(QStringLiteral("none.ini")), QStringLiteral("Phrase1")).empty());

    struct Case {
        const char* value;
        int count;
    };
    const Case counts[] = {{"3", 3}, {" 7x", 7}, {"2.5", 2}, {"3.5", 4},
                           {"", 0},  {"abc", 0}, {"-3", 0},  {"99999", 255}};
    for (const Case& c : counts) EXPECT_EQ(PhraseCount(QString::fromUtf8(c.value)), c.count) << c.value;
}

TEST(Phrases, ADoubleClickOnList2SendsThePhraseAndPlaysTheOwnClip) {
    ChatFixture f;
    f.chat.ImgWordClick(2);
    f.chat.PhraseDoubleClick(2, 2);
    const auto sent = f.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][9], 2);
    EXPECT_EQ(sent[0][10], 3);
    EXPECT_EQ(sent[0][11], 0);
    EXPECT_EQ(sent[0][13], 97);
    EXPECT_EQ(sent[0][15], 0);
    EXPECT_EQ(TextOf(sent[0]), "甲说道： 快出牌呀！");
    ASSERT_EQ(f.voice.own.size(), 1u);
    EXPECT_EQ(f.voice.own[0], QStringLiteral("/snd/v271013a0.wav"));
    EXPECT_FALSE(f.chat.PhraseWindow().isVisible());

    // List 1: no clip, no voice letter.
    f.chat.PhraseDoubleClick(1, 0);
    const auto more = f.Sent();
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[1][9], 1);
    EXPECT_EQ(more[1][10], 1);
    EXPECT_EQ(more[1][13], 0);
    EXPECT_EQ(f.voice.own.size(), 1u);
}

TEST(Phrases, TheButtonsOpenSwitchAndCloseTheWindowAndHideTheHistory) {
    ChatFixture f;
    huifu& w = f.chat.PhraseWindow();
    f.chat.ShowChatHistory();
    f.chat.ImgWordClick(1);
    EXPECT_FALSE(f.chat.TalkWindow().isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.List1->isHidden());
    EXPECT_TRUE(w.List2->isHidden());
    // Placed at 30 % and 66 % of the table picture.
    EXPECT_EQ(w.pos(), QPoint(qRound(0.30 * f.form.pic1->width()), qRound(0.66 * f.form.pic1->height())));
    f.chat.ImgWordClick(2);  // switches
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.List1->isHidden());
    EXPECT_FALSE(w.List2->isHidden());
    f.chat.ImgWordClick(2);  // closes
    EXPECT_FALSE(w.isVisible());
    f.chat.ImgWordClick(1);
    f.chat.ImgWordClick(1);
    EXPECT_FALSE(w.isVisible());
}

TEST(Phrases, HoverPicturesFollowTheMouse) {
    ChatFixture f;
    EXPECT_FALSE(f.form.imgword1->HasPicture());  // no picture until the mouse comes
    EXPECT_FALSE(f.form.imgword2->HasPicture());
    f.chat.ImgWordMouseMove(1);
    EXPECT_TRUE(Shows(f.form.imgword1, 518));
    EXPECT_FALSE(f.form.imgword2->HasPicture());
    f.chat.ImgWordMouseMove(2);
    EXPECT_TRUE(Shows(f.form.imgword2, 519));
    f.chat.ImgLocationMouseMove();
    EXPECT_TRUE(Shows(f.form.imgword1, 516));
    EXPECT_TRUE(Shows(f.form.imgword2, 517));
}

// ---------------------------------------------------------------------------------------------------------------
// The history window

TEST(ChatHistory, OpensTopmostBesideTheTableAndClosesAgain) {
    ChatFixture f;
    f.form.move(40, 30);
    f.chat.ShowChatHistory();
    Talk& talk = f.chat.TalkWindow();
    EXPECT_TRUE(talk.isVisible());
    EXPECT_TRUE(talk.windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect table = f.form.frameGeometry();
    EXPECT_EQ(talk.pos(), QPoint(40 + qRound(0.30 * table.width()), 30 + qRound(0.66 * table.height())));
    f.chat.ShowChatHistory();
    EXPECT_FALSE(talk.isVisible());

    ChatFixture s({800, 600});
    s.form.move(40, 30);
    s.chat.ShowChatHistory();  // on the small scale: from the screen's corner
    const QRect small = s.form.frameGeometry();
    EXPECT_EQ(s.chat.TalkWindow().pos(), QPoint(qRound(0.22 * small.width()), qRound(0.60 * small.height())));
}

TEST(ChatHistory, AClickOnTheLabelOpensItAndAPressOnTheTableHidesBothSideWindows) {
    ChatFixture f;
    // The label acts on the click: the press alone, or a press let go elsewhere, opens nothing.
    testing::Press(f.form.Lbchat);
    EXPECT_FALSE(f.chat.TalkLoaded() && f.chat.TalkWindow().isVisible());
    testing::Release(f.form.Lbchat, QPointF(-20, 2));
    EXPECT_FALSE(f.chat.TalkLoaded() && f.chat.TalkWindow().isVisible());
    testing::Click(f.form.Lbchat);
    EXPECT_TRUE(f.chat.TalkWindow().isVisible());
    f.chat.ImgWordClick(1);
    f.chat.ShowChatHistory(QPoint(10, 10));
    EXPECT_TRUE(f.chat.PhraseWindow().isVisible());
    testing::Press(f.form.pic1);
    EXPECT_FALSE(f.chat.TalkWindow().isVisible());
    EXPECT_FALSE(f.chat.PhraseWindow().isVisible());
}

TEST(ChatHistory, AltThenCInTheListClosesItButAltShiftCDoesNot) {
    ChatFixture f;
    auto press = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(f.chat.TalkWindow().Text1, &e);
    };
    f.chat.ShowChatHistory();
    press(Qt::Key_Alt);
    press(Qt::Key_Shift);
    press(Qt::Key_C);
    EXPECT_TRUE(f.chat.TalkWindow().isVisible());
    press(Qt::Key_A);
    press(Qt::Key_Alt);
    EXPECT_TRUE(f.chat.TalkWindow().isVisible());
    press(Qt::Key_C, Qt::AltModifier);  // Alt held while C is pressed
    EXPECT_FALSE(f.chat.TalkWindow().isVisible());
    EXPECT_FALSE(f.chat.HotKeys().Pending());
}

TEST(ChatHistory, LeavingTheTableEmptiesItAndForgetsThePhraseButtonsHoverAndANewHandHidesIt) {
    ChatFixture f;
    f.Receive(16, 0, 0, 0, "乙说道： 一");
    f.chat.ShowChatHistory();
    f.form.NewGameReset();
    EXPECT_FALSE(f.chat.TalkWindow().isVisible());
    f.chat.ImgWordMouseMove(1);
    f.chat.ImgWordMouseMove(2);
    f.chat.TableLeft();
    EXPECT_TRUE(f.History().empty());
    // The hover is forgotten: the mouse around the buttons leaves their pictures as they are.
    f.chat.ImgLocationMouseMove();
    EXPECT_TRUE(Shows(f.form.imgword1, 518));
    EXPECT_TRUE(Shows(f.form.imgword2, 519));
}

// A long stay: the history keeps its newest display lines, the oldest going
// first, and still shows the last one.
TEST(ChatHistory, KeepsItsNewestLinesAndShowsTheLast) {
    ChatFixture f;
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "字";  // two rows at 44 columns
    for (int i = 0; i < kHistoryKeptLines + 40; ++i)
        f.Receive(0, 0, 0, 0, i == kHistoryKeptLines + 20 ? wide : "line " + std::to_string(i));
    const auto history = f.History();
    ASSERT_EQ(history.size(), std::size_t(kHistoryKeptLines));
    EXPECT_EQ(history.front(), "line 41");
    EXPECT_EQ(history.back(), "line " + std::to_string(kHistoryKeptLines + 39));
    EXPECT_EQ(history[history.size() - 21] + DropChars(history[history.size() - 20], 1), wide);
    QListWidget* list = f.chat.TalkWindow().Text1;
    f.chat.ShowChatHistory();
    QApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

// A paint device that keeps the texts drawn on it, as the style hands them to
// the painter: an elided row arrives ending in "…".
class TextRecorder final : public QPaintDevice {
public:
    // The pieces of text drawn on each baseline (a row of mixed scripts comes
    // in pieces), by their place along it, and the faces they are drawn in.
    std::map<int, std::map<double, QString>> pieces;
    std::map<int, std::map<double, QFont>> faces;
    // The rows drawn, each its pieces joined.
    std::vector<QString> Rows() const {
        std::vector<QString> rows;
        for (const auto& [y, line] : pieces) {
            QString row;
            for (const auto& [x, text] : line) row += text;
            rows.push_back(row);
        }
        return rows;
    }
    // like: the widget whose size and resolution the device takes.
    explicit TextRecorder(const QWidget& like) : like_(like), engine_(*this) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return like_.width();
        case PdmHeight: return like_.height();
        case PdmDepth: return like_.depth();
        case PdmDpiX: return like_.logicalDpiX();
        case PdmDpiY: return like_.logicalDpiY();
        case PdmPhysicalDpiX: return like_.physicalDpiX();
        case PdmPhysicalDpiY: return like_.physicalDpiY();
        case PdmDevicePixelRatio: return qRound(like_.devicePixelRatioF());
        case PdmDevicePixelRatioScaled: return qRound(like_.devicePixelRatioF() * devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            const QPointF onDevice = state->transform().map(at);
            owner_.pieces[qRound(onDevice.y())][onDevice.x()] += item.text();
            owner_.faces[qRound(onDevice.y())][onDevice.x()] = item.font();
        }
        Type type() const override { return User; }

    private:
        TextRecorder& owner_;
    };
    const QWidget& like_;
    mutable Engine engine_;
};

// Every row of a long line shows whole at both sizes: each row's text is drawn
// as it stands, none cut with "…", beside the scroll bar. Run offscreen and,
// with the installed fonts, on an X screen (the desktop lane).
TEST(ChatHistory, EveryWrappedRowShowsWhole) {
    for (QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        ChatFixture f(screen);
        std::string chinese;
        for (int i = 0; i < 90; ++i) chinese += i % 7 == 6 ? "，" : "汉";
        f.Receive(0, 0, 0, 0, "甲说道： " + chinese);
        f.Receive(0, 0, 0, 0, std::string(60, 'W'));
        f.Receive(0, 0, 0, 0, std::string(45, 'W'));
        f.Receive(0, 0, 0, 0, "乙说道： MW汉字" + std::string(30, 'm') + "汉字汉字汉字");
        for (int i = 0; i < 12; ++i) f.Receive(0, 0, 0, 0, "丙说道： 好");  // the scroll bar shows
        f.chat.ShowChatHistory();
        QApplication::processEvents();
        QListWidget* list = f.chat.TalkWindow().Text1;
        ASSERT_TRUE(list->verticalScrollBar()->isVisible());
        ASSERT_GE(list->count(), 10);
        std::vector<QString> rows;
        for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text());
        // Page by page, every row drawn.
        std::set<QString> drawn;
        for (int top = 0; top < list->count(); top += 4) {
            list->scrollToItem(list->item(top), QAbstractItemView::PositionAtTop);
            QApplication::processEvents();
            TextRecorder recorder(*list->viewport());
            list->viewport()->render(&recorder);
            for (const QString& row : recorder.Rows()) drawn.insert(row);
        }
        for (const QString& row : rows) EXPECT_TRUE(drawn.count(row)) << row.toStdString();
        for (const QString& text : drawn) EXPECT_FALSE(text.endsWith(QChar(0x2026))) << text.toStdString();
        // The wrap stays at 44 columns.
        EXPECT_EQ(f.History()[0], WrapChatLine("甲说道： " + chinese, kHistoryColumns)[0]);
    }
}

// A line of a sixteen-W name and eighty W, and a Chinese line, at every size: the rows are the column wrap's own,
// none wrapped again, each drawn within the list's width; the letters take half the width of a Chinese character
// and no row is drawn narrower than 90 % of its faces; the Chinese characters keep the list's own face.
TEST(ChatHistory, LatinLettersTakeHalfAChineseCharacterSoARowOf44ColumnsFits) {
    const std::string latin = std::string(16, 'W') + "说道： " + std::string(80, 'W');
    std::string chinese = "甲说道： ";
    for (int i = 0; i < 60; ++i) chinese += "汉";
    for (QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(screen.width());
        ChatFixture f(screen);
        f.Receive(0, 0, 0, 0, latin);
        f.Receive(0, 0, 0, 0, chinese);
        f.chat.ShowChatHistory();
        QApplication::processEvents();
        Talk& talk = f.chat.TalkWindow();
        QListWidget* list = talk.Text1;
        std::vector<std::string> wrapped = WrapChatLine(latin, kHistoryColumns);
        for (const std::string& row : WrapChatLine(chinese, kHistoryColumns)) wrapped.push_back(row);
        EXPECT_EQ(f.History(), wrapped);

        TextRecorder recorder(*list->viewport());
        list->viewport()->render(&recorder);
        ASSERT_EQ(recorder.Rows().size(), wrapped.size());
        const double han = QFontMetricsF(list->font()).horizontalAdvance(QChar(0x6C49));
        const QString listFace = QFontInfo(list->font()).family();
        for (const auto& [y, line] : recorder.pieces) {
            double left = 1e9, right = -1e9;
            for (const auto& [x, text] : line) {
                const QFont& face = recorder.faces[y][x];
                SCOPED_TRACE(text.toStdString());
                const int stretch = face.stretch() == 0 ? 100 : face.stretch();
                EXPECT_GE(stretch, 90);
                left = std::min(left, x);
                right = std::max(right, x + QFontMetricsF(face).horizontalAdvance(text));
                const QString letters = text.trimmed();
                if (!letters.isEmpty() && letters.front().unicode() < 0x80) {
                    const double letter = QFontMetricsF(face).horizontalAdvance(letters) / double(letters.size());
                    EXPECT_NEAR(letter / (han / 2), stretch / 100.0, 0.05);
                } else if (letters.contains(QChar(0x6C49))) {
                    EXPECT_EQ(QFontInfo(face).family(), listFace);
                }
            }
            EXPECT_LE(right - left, talk.RowTextWidth() + 0.5) << y;
        }
    }
}

// A row too wide for the list even at 90 % of its faces (as every Latin row is where no half-width face can be had)
// is wrapped at the list's width between whole characters, its rest going on after a space.
TEST(ChatHistory, ARowTooWideEvenNarrowerIsWrappedAtTheListsWidth) {
    ChatFixture f;
    Talk& talk = f.chat.TalkWindow();
    const QString row = QStringLiteral("汉") + QString(120, QLatin1Char('W')) + QString::fromUcs4(U"\U0001F600") +
                        QString(10, QLatin1Char('m'));
    talk.AddDisplayLine(row);
    QListWidget* list = talk.Text1;
    ASSERT_GE(list->count(), 2);
    QString joined;
    for (int i = 0; i < list->count(); ++i) {
        const QString shown = list->item(i)->text();
        EXPECT_LE(talk.RowWidth(shown), talk.RowTextWidth()) << i;
        EXPECT_FALSE(shown.back().isHighSurrogate()) << i;
        if (i > 0) {
            EXPECT_TRUE(shown.startsWith(QLatin1Char(' '))) << i;
        }
        joined += i > 0 ? shown.mid(1) : shown;
    }
    EXPECT_EQ(joined, row);
}

// Latin text in a history row is drawn in one face and size whatever stands
// beside it: a name between Chinese characters ("鲍勃Bob说道", "你对Dave说道")
// as the same word after a space at the row's end, in the same face, at the
// same size and as dark, at every size of the table.
TEST(ChatHistory, LatinTextIsDrawnInOneFaceWhateverStandsBesideIt) {
    for (QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(screen.width());
        ChatFixture f(screen);
        Talk& talk = f.chat.TalkWindow();
        const std::vector<std::pair<QString, QString>> rows = {
            {QStringLiteral("鲍勃Bob说道： Let us play Bob"), "Bob"},
            {QStringLiteral("你对Dave说道： Let us play Dave"), "Dave"}};
        for (const auto& [row, word] : rows) talk.AddDisplayLine(row);
        f.chat.ShowChatHistory();
        QApplication::processEvents();
        QListWidget* list = talk.Text1;
        ASSERT_EQ(list->count(), int(rows.size()));

        // The faces: every piece holding Latin letters in one.
        TextRecorder recorder(*list->viewport());
        list->viewport()->render(&recorder);
        std::vector<QFont> latin;
        for (const auto& [y, line] : recorder.pieces)
            for (const auto& [x, text] : line)
                if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter() && c.unicode() < 0x80; }))
                    latin.push_back(recorder.faces[y][x]);
        ASSERT_GE(latin.size(), 4u);
        for (const QFont& face : latin) {
            EXPECT_EQ(QFontInfo(face).family().toStdString(), QFontInfo(latin[0]).family().toStdString());
            EXPECT_EQ(QFontInfo(face).pixelSize(), QFontInfo(latin[0]).pixelSize());
            EXPECT_EQ(face.weight(), latin[0].weight());
            EXPECT_EQ(face.stretch(), latin[0].stretch());
        }

        // What shows: the word's ink and height where it stands between
        // Chinese characters and where it ends the row.
        QImage drawn(list->viewport()->size(), QImage::Format_RGB32);
        drawn.fill(Qt::white);
        list->viewport()->render(&drawn);
        for (int r = 0; r < int(rows.size()); ++r) {
            const QString& row = rows[r].first;
            const QString& word = rows[r].second;
            SCOPED_TRACE(word.toStdString());
            const QRect rect = list->visualItemRect(list->item(r));
            const double left = recorder.pieces.lower_bound(rect.top())->second.begin()->first;
            struct Ink {
                long sum = 0;
                int top = 1 << 20, bottom = -1;
            };
            auto inkOf = [&](qsizetype at) {
                Ink ink;
                const int x0 = int(std::lround(left + talk.RowWidth(row.left(at))));
                const int x1 = int(std::lround(left + talk.RowWidth(row.left(at + word.size()))));
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    for (int x = x0; x < x1; ++x) {
                        const int dark = 255 - qGray(drawn.pixel(x, y));
                        ink.sum += dark;
                        if (dark > 96) {
                            ink.top = std::min(ink.top, y);
                            ink.bottom = std::max(ink.bottom, y);
                        }
                    }
                return ink;
            };
            const Ink between = inkOf(row.indexOf(word));
            const Ink atEnd = inkOf(row.lastIndexOf(word));
            ASSERT_GT(atEnd.sum, 0);
            EXPECT_NEAR(double(between.sum) / double(atEnd.sum), 1.0, 0.1);
            EXPECT_NEAR(between.bottom - between.top, atEnd.bottom - atEnd.top, 1);
        }
    }
}

// The status lines count a chat line in columns as the history does. At every size a system line of 60 W and a
// player's line of letters behind a Chinese name, which the status area keeps as 45 characters, show whole inside
// the box: the letters in the half-width face, at its own width where the box holds them (a line of 45 letters on
// the large boxes), else all of them narrower alike, never below 70 %; the Chinese characters keep the line's face
// at its width. A line of Chinese, too wide for the box, is drawn as before, ending at the box's edge. Run
// offscreen and, with the installed fonts, on an X screen (the desktop lane).
TEST(StatusArea, AChatLineOf45LettersShowsWholeAtEverySize) {
    const std::string letters(60, 'W');
    const std::string player = "老张说道： Hello everyone, good luck and have fun at table 8 tonight!";
    std::string chinese = "小李说道： ";
    for (int i = 0; i < 50; ++i) chinese += "汉";
    for (QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(screen.width());
        ChatFixture f(screen);
        f.form.show();
        // What one status line draws: its text, the right end of its ink, and the stretch of its letters.
        struct Drawn {
            QString text;
            double right = 0;
            std::set<int> letterStretches;
        };
        auto draw = [&](int line) {
            QListWidget* list = f.form.Sysmsg[line];
            const QFont lineFace = list->font();
            const double han = QFontMetricsF(lineFace).horizontalAdvance(QChar(0x6C49));
            TextRecorder recorder(*list->viewport());
            list->viewport()->render(&recorder);
            Drawn drawn;
            for (const QString& row : recorder.Rows()) drawn.text += row;
            for (const auto& [y, pieces] : recorder.pieces) {
                for (const auto& [x, text] : pieces) {
                    const QFont& face = recorder.faces[y][x];
                    const int stretch = face.stretch() == 0 ? 100 : face.stretch();
                    drawn.right = std::max(drawn.right, x + QFontMetricsF(face).horizontalAdvance(text));
                    const QString ink = text.trimmed();
                    if (ink.isEmpty()) continue;
                    SCOPED_TRACE(ink.toStdString());
                    if (ink.front().unicode() < 0x80) {
                        drawn.letterStretches.insert(stretch);
                        const double letter = QFontMetricsF(face).horizontalAdvance(ink) / double(ink.size());
                        EXPECT_NEAR(letter / (han / 2), stretch / 100.0, 0.05);
                    } else {
                        EXPECT_EQ(QFontInfo(face).family(), QFontInfo(lineFace).family());
                        EXPECT_EQ(QFontInfo(face).pixelSize(), QFontInfo(lineFace).pixelSize());
                        EXPECT_EQ(stretch, 100);
                    }
                }
            }
            return drawn;
        };
        auto expectWhole = [&](int line, const std::string& kept) {
            SCOPED_TRACE(kept);
            ASSERT_EQ(f.Status(line), kept);
            const Drawn drawn = draw(line);
            EXPECT_EQ(drawn.text.toStdString(), kept);
            EXPECT_LE(drawn.right, f.form.Sysmsg[line]->viewport()->width()) << "the line runs past the box";
            ASSERT_EQ(drawn.letterStretches.size(), 1u);  // every letter of the line alike
            EXPECT_GE(*drawn.letterStretches.begin(), 70);
            if (kept == FirstChars(letters, 45) && screen.width() != 800) {
                EXPECT_EQ(*drawn.letterStretches.begin(), 100);
            }
        };

        f.Receive(0, 0, 0, 0, letters);  // a system line
        f.Receive(16, 0, 0, 0, player);  // a player's
        QApplication::processEvents();
        expectWhole(0, FirstChars(letters, 45));
        expectWhole(1, FirstChars(player, 45));
        f.Receive(8, 0, 0, 0, chinese);
        QApplication::processEvents();
        expectWhole(0, FirstChars(player, 45));
        const Drawn line1 = draw(1);
        EXPECT_EQ(line1.text.toStdString(), FirstChars(chinese, 45));
        EXPECT_GT(line1.right, f.form.Sysmsg[1]->viewport()->width());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Speech bubbles

TEST(SpeakBoxRegion, RunsOfNonKeyPixelsRowByRow) {
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(qRgb(224, 224, 224));
    image.setPixel(1, 0, qRgb(0, 0, 0));
    image.setPixel(2, 0, qRgb(255, 255, 255));
    image.setPixel(4, 1, qRgb(0, 0, 0));  // the row's last pixel belongs to its run
    std::int32_t key = 0;
    const QRegion region = SpeakBoxRegion(image, key);
    EXPECT_EQ(key, 0xE0E0E0);  // a key below 1 becomes the top-left pixel's colour
    EXPECT_EQ(region, QRegion(1, 0, 2, 1) + QRegion(4, 1, 1, 1));
    // An explicit key is kept: with white as key, everything else is shape.
    std::int32_t white = 0xFFFFFF;
    EXPECT_EQ(SpeakBoxRegion(image, white).rectCount() > 0, true);
    EXPECT_FALSE(SpeakBoxRegion(image, white).contains(QPoint(2, 0)));
    EXPECT_TRUE(SpeakBoxRegion(image, white).contains(QPoint(0, 2)));
}

TEST(SpeakBox, TheWindowRegionFollowsItsPicturesOpaquePixels) {
    for (int seat = 0; seat < 5; ++seat) {
        ChatFixture f;
        f.chat.Bubbles().CreateSpeakBox(f.chat.BubbleFrame(), seat);
        frmSpeakBox* box = f.chat.Bubbles().Find(seat);
        ASSERT_NE(box, nullptr);
        const QImage picture = SpeakBoxPicture(seat).toImage();
        EXPECT_EQ(box->size(), picture.size()) << seat;
        EXPECT_EQ(WindowShape(box), box->Region());
        EXPECT_EQ(box->Tag, QString::number(seat) + QStringLiteral("speak"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("speakbox"));
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        int mismatches = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (box->Region().contains(QPoint(x, y)) != (qAlpha(picture.pixel(x, y)) > 0)) ++mismatches;
        EXPECT_EQ(mismatches, 0) << seat;
        EXPECT_FALSE(box->Region().contains(QPoint(0, 0)));
    }
}

// Alpha after each tick, -1 where the tick set none.
std::vector<int> RunFade(frmSpeakBox& box, int ticks) {
    std::vector<int> alphas;
    for (int i = 0; i < ticks && box.tmrFadeIn->isActive(); ++i) {
        const int before = box.Alpha();
        box.FadeTick();
        alphas.push_back(box.Alpha() == before ? -1 : box.Alpha());
    }
    return alphas;
}

TEST(SpeakBox, FadesInHoldsAndFadesOutOnItsSchedule) {
    ChatFixture f;
    f.form.move(100, 50);
    f.Receive(16, 1, 1, 0, "乙说道： 大家好");
    frmSpeakBox& box = *f.chat.Bubbles().Find(2);
    EXPECT_EQ(box.pos(), QPoint(100 + 70 - 33, 50 + 70));  // seat 2 at 1050 - 500 and 1050 twips
    const std::vector<int> alphas = RunFade(box, 400);
    ASSERT_EQ(alphas.size(), 329u);  // the bubble ends on its 329th tick
    for (int n = 1; n <= 26; ++n) EXPECT_EQ(alphas[n - 1], 8 * n) << n;
    for (int n = 27; n <= 276; ++n) EXPECT_EQ(alphas[n - 1], -1) << n;
    for (int n = 277; n <= 328; ++n) EXPECT_EQ(alphas[n - 1], 210 - 4 * (n - 276)) << n;
    EXPECT_EQ(alphas[328], -1);  // -2 is not applied
    EXPECT_EQ(box.Alpha(), 2);
    EXPECT_FALSE(box.tmrFadeIn->isActive());
    EXPECT_TRUE(box.labPhrase->text().isEmpty());
    // It ends hidden where it stood, not parked off the screen.
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.pos(), QPoint(100 + 70 - 33, 50 + 70));

    // The next phrase brings it back to its place and fades it in again.
    f.Receive(16, 1, 3, 0, "乙说道： 再见了");
    EXPECT_EQ(f.chat.Bubbles().Find(2), &box);
    EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 1);
    EXPECT_EQ(box.pos(), QPoint(100 + 70 - 33, 50 + 70));
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.labPhrase->text(), QStringLiteral("再见了"));
}

TEST(SpeakBox, ANewPhraseRestartsTheFadeAndSeatsFadeIndependently) {
    ChatFixture f;
    f.Receive(16, 1, 1, 0, "乙说道： 大家好");
    frmSpeakBox& two = *f.chat.Bubbles().Find(2);
    RunFade(two, 100);
    f.Receive(1, 1, 2, 0, "丁说道： 快点吧");
    frmSpeakBox& three = *f.chat.Bubbles().Find(3);
    f.Receive(16, 1, 3, 0, "乙说道： 再见了");
    EXPECT_EQ(two.labPhrase->text(), QStringLiteral("再见了"));
    two.FadeTick();
    three.FadeTick();
    three.FadeTick();
    EXPECT_EQ(two.Alpha(), 8);
    EXPECT_EQ(three.Alpha(), 16);
    EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 2);
}

TEST(SpeakBox, ClosingTheBubblesClosesEveryOneAndTheNextPhraseMakesAFreshOne) {
    ChatFixture f;
    f.Receive(16, 1, 1, 0, "乙说道： 大家好");
    f.Receive(8, 1, 1, 0, "丙说道： 大家好");
    f.chat.CloseSpeechBubbles();
    for (int v = 0; v < kViewSeats; ++v) EXPECT_EQ(f.chat.Bubbles().Find(v), nullptr);
    f.Receive(16, 1, 1, 0, "乙说道： 大家好");
    EXPECT_NE(f.chat.Bubbles().Find(2), nullptr);
    EXPECT_EQ(f.chat.Bubbles().ShapedCount(), 3);
}

TEST(SpeakBox, PlacesFollowTheTableAndTheScale) {
    struct Case {
        QSize screen;
        int seat;
        QPoint at;     // from the table's corner, pixels
        QPoint label;  // inside the bubble
    };
    const double s = 0.78125;
    const Case cases[] = {
        {{1024, 768}, 0, {100, 570}, {17, 12}},
        {{1024, 768}, 1, {70, 273}, {38, 23}},
        {{1024, 768}, 3, {720, 70}, {17, 33}},
        {{1024, 768}, 4, {760, 273}, {18, 31}},
        {{800, 600}, 0, {qRound(100 * s), qRound(570 * s)}, {qRound(260 * s / 15), qRound(180 * s / 15)}},
        {{800, 600},
         4,
         {qRound(680 * s), qRound((3000 * s + 1100 * s) / 15)},
         {qRound(270 * s / 15), qRound((470 * s + 50 * s) / 15)}},
        {{800, 600}, 3, {qRound(10800 * s / 15), qRound(70 * s)}, {qRound(360 * s / 15), qRound(600 * s / 15)}},
    };
    for (const Case& c : cases) {
        ChatFixture f(c.screen);
        f.form.move(20, 10);
        f.Receive(kMaskOfView[c.seat], 1, 1, 0, "说道： 大家好");
        frmSpeakBox* box = f.chat.Bubbles().Find(c.seat);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->pos() - QPoint(20, 10), c.at) << c.screen.width() << " seat " << c.seat;
        EXPECT_EQ(box->labPhrase->pos(), c.label) << c.screen.width() << " seat " << c.seat;
        // Moving the table leaves the bubble; the next phrase follows it.
        f.form.move(60, 10);
        EXPECT_EQ(box->pos() - QPoint(20, 10), c.at);
        f.Receive(kMaskOfView[c.seat], 1, 1, 0, "说道： 大家好");
        EXPECT_EQ(box->pos() - QPoint(60, 10), c.at);
    }
}

}  // namespace
}  // namespace qintar
