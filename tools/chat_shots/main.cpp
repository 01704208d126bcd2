// Writes pictures of the table's chat, offscreen, at 1024x768, 800x600 and
// 1280x1024: the table with a speech bubble beside every seat, the chat
// history open over the table (and again after long Latin lines), the status
// area holding two lines of letters, and the
// phrase window on each of its lists. The side windows are
// drawn onto the table's picture where they stand, with their shape and alpha.
//
//     chat_shots OUTDIR [--screen] [CHAT_INI]
//
// With --screen (on a real display, e.g. under xvfb-run) the table and its
// bubbles are also shown as real windows and the screen is grabbed, so the
// windows' shapes are the display server's own.
#include "../shot_support.h"
#include "protocol/client_commands.h"
#include "protocol/server_messages.h"
#include "session/chat_session.h"
#include "session/resets.h"
#include "support/wired_table.h"
#include "table/chat/table_chat.h"
#include "table/main_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qintar;

namespace {

constexpr std::uint8_t kMaskOfView[5] = {4, 8, 16, 1, 2};

void Seat(MainForm& form, GameState& state) {
    const QStringList names = {QStringLiteral("我自己"), QStringLiteral("左边的玩家"), QStringLiteral("老张"),
                               QStringLiteral("小李飞刀"), QStringLiteral("右边的玩家")};
    for (int v = 0; v < 5; ++v) {
        state.Seats[v].SeatMask = kMaskOfView[v];
        state.Seats[v].NameShown = true;
        state.Players[v].Nickname = names[v].toStdString();
        form.Nid[v]->setText(QStringLiteral("[ ] ") + names[v]);
        form.Cash[v]->setText(QString::number(1000 + 37 * v) + QStringLiteral("金币"));
        form.Level[v]->setText(QStringLiteral("第三级"));
        form.Tou[v]->LoadPicture(form.ResIds().AvatarResIds[v * 3]);
        form.Tou[v]->show();
    }
    form.name1->setText(names[1]);
    form.name2->setText(names[4]);
    form.Location->setText(QStringLiteral("擎穹二区 第8桌"));
    state.Login.LoggedIn = true;
}

void Receive(GameState& state, MainLoop& loop, TableChat& chat, std::uint8_t sender, std::uint8_t kind,
             std::uint8_t phrase, std::uint8_t whisper, const std::string& text) {
    ChatLineMessage m;
    m.Header.SeatMask = sender;
    m.Kind = kind;
    m.PhraseNumber = phrase;
    m.RawWhisperMask = m.WhisperMask = whisper;
    m.VoiceLetter = kind == 2 ? 'a' : 0;
    m.Text = text;
    ShowChatLine(state, loop, chat, m);
}

using shots::Composite;
using shots::Save;

}  // namespace

int main(int argc, char** argv) {
    const shots::ShotApplication run(argc, argv, "chat_shots OUTDIR [--screen] [CHAT_INI]");
    if (run.OutDir.isEmpty()) return 2;
    const QString& outDir = run.OutDir;
    bool screenShot = false;
    QString phrases = QCoreApplication::applicationDirPath() + QStringLiteral("/../games/qintar/chat.ini");
    for (int i = 2; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--screen"))
            screenShot = true;
        else
            phrases = QString::fromLocal8Bit(argv[i]);
    }

    bool ok = true;
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        // The program's own wiring, silent, with nothing leaving the process; the table reset for a hand.
        testing::WiredTable t(testing::WiredSwaps{.PhraseFile = phrases, .Screen = screen});
        GameState& state = t.state;
        MainForm& form = t.form;
        ResetHandState(state, state.View);
        form.NewGameReset();
        form.move(0, 0);
        Seat(form, state);
        TableChat& chat = t.chat;
        MainLoop& loop = t.app.Loop;
        const QString tag = QString::number(screen.width());

        Receive(state, loop, chat, 0, 0, 0, 0, "欢迎来到擎穹二区第8桌，祝您游戏愉快！");
        Receive(state, loop, chat, 16, 0, 0, 0, "老张说道： 今天手气不错，大家加油");
        Receive(state, loop, chat, 8, 0, 0, 4, "等会儿一起保皇吧");
        Receive(state, loop, chat, 4, 0, 0, 16, "好的，没问题");
        Receive(state, loop, chat, 2, 0, 0, 0, "右边的玩家说道： 他妈的又是我当皇帝");
        Receive(state, loop, chat, 4, 1, 1, 0, "我自己说道： 大家好，很高兴见到各位！");
        Receive(state, loop, chat, 8, 2, 1, 0, "左边的玩家说道： 皇上万岁万万岁！");
        Receive(state, loop, chat, 16, 1, 2, 0, "老张说道： 快点吧，我等得花儿都谢了。");
        Receive(state, loop, chat, 1, 2, 3, 0, "小李飞刀说道： 快出牌呀！");
        Receive(state, loop, chat, 2, 1, 4, 0, "右边的玩家说道： 这把牌打得真漂亮！");
        for (int v = 0; v < 5; ++v)
            if (frmSpeakBox* box = chat.Bubbles().Find(v))
                for (int t = 0; t < 26; ++t) box->FadeTick();  // fully faded in
        chat.ImgWordMouseMove(1);  // the phrase buttons show their pictures once the mouse passed
        chat.ImgWordMouseMove(2);
        chat.ImgLocationMouseMove();
        chat.TouClick(2);
        form.Chat->setText(form.Chat->text() + QStringLiteral("这把我们赢定了"));

        std::vector<QWidget*> bubbles;
        for (int v = 0; v < 5; ++v) bubbles.push_back(chat.Bubbles().Find(v));
        ok &= Save(Composite(form, bubbles), QStringLiteral("%1/chat_%2_bubbles.png").arg(outDir, tag));
        if (screenShot) {
            form.show();
            for (QWidget* bubble : bubbles)
                if (bubble != nullptr) RaiseWindow(bubble);
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const QPixmap screenPicture = QGuiApplication::primaryScreen()->grabWindow(0);
            ok &= Save(screenPicture.toImage(), QStringLiteral("%1/chat_%2_screen.png").arg(outDir, tag));
            form.hide();
        }

        chat.CloseSpeechBubbles();
        chat.ShowChatHistory();
        ok &= Save(Composite(form, {&chat.TalkWindow()}), QStringLiteral("%1/chat_%2_history.png").arg(outDir, tag));
        // Long Latin lines: a name of sixteen W and a line of eighty, then the same in lower case, between Chinese
        // lines.
        const std::string name(16, 'W');
        Receive(state, loop, chat, 16, 0, 0, 0, name + "说道： " + std::string(80, 'W'));
        Receive(state, loop, chat, 16, 0, 0, 0, "老张说道： 今天手气不错，大家加油");
        Receive(state, loop, chat, 16, 0, 0, 0,
                std::string(16, 'm') + "说道： " + "Hello everyone, good luck and have fun at table 8 tonight!");
        // Latin names between Chinese characters, beside the same words after a space.
        Receive(state, loop, chat, 8, 0, 0, 0, "鲍勃Bob说道： Let us play, Bob");
        Receive(state, loop, chat, 4, 0, 0, 8, "Dave我们一起保皇吧 Dave");
        ok &= Save(Composite(form, {&chat.TalkWindow()}),
                   QStringLiteral("%1/chat_%2_history_latin.png").arg(outDir, tag));
        // The status area with a line of letters on each line, as the status lines keep them (45 characters): a
        // system line of sixty W, and a player's line whose words are sixty W.
        chat.HideChatWindows();
        Receive(state, loop, chat, 0, 0, 0, 0, std::string(60, 'W'));
        Receive(state, loop, chat, 8, 0, 0, 0, "老张说道： Hello everyone, good luck and have fun at table 8 tonight!");
        ok &= Save(Composite(form, {}), QStringLiteral("%1/chat_%2_status_latin.png").arg(outDir, tag));
        for (int kind : {1, 2}) {
            chat.ImgWordClick(kind);
            chat.PhraseWindow().List(kind)->setCurrentRow(1);
            ok &= Save(Composite(form, {&chat.TalkWindow(), &chat.PhraseWindow()}),
                       QStringLiteral("%1/chat_%2_phrases%3.png").arg(outDir, tag).arg(kind));
        }
    }
    return ok ? 0 : 1;
}
