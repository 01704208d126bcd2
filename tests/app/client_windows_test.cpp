// The program's own wiring across its windows, offscreen: the commands go in
// through ProcessCommand and the player's mouse and keys as real events, and
// what is checked is the real window the player would see.
#include "app/client.h"
#include "core/gbk.h"
#include "link/startup/command_line.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "services/sound.h"
#include "support/hand_commands.h"
#include "support/mouse.h"
#include "support/process_helpers.h"
#include "video/album/photo_album.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qintar {
namespace {

using testing::Click;
using testing::Cmd;
using testing::Deal;
using testing::DealtHand;
using testing::DoubleClick;
using testing::GuardCard;
using testing::MoveOver;
using testing::Play;
using testing::PressAndRelease;
using testing::WaitUntil;

// The own seat is seat 2: view seat v sits at seat (v + 2) mod 5.
constexpr std::uint8_t kOwn = 0x04;
// View seats 2, 3 and 4 fall on seats 4, 0 and 1, so their masks are 1<<4 = 0x10, 1<<0 = 0x01 and
// 1<<1 = 0x02. View 0 falls on seat 2, which gives kOwn = 0x04.
constexpr std::uint8_t kView2 = 0x10, kView3 = 0x01, kView4 = 0x02;
// One bit per seat, taken from the view seat. For example, v = 1 gives (1 + 2) mod 5 = 3 and mask
// 0x08, and v = 3 wraps to seat 0 and mask 0x01.
std::uint8_t MaskOfView(int v) { return static_cast<std::uint8_t>(1u << ((v + 2) % 5)); }

// The game's periods run twenty times faster here: the pauses and animations
// these cases go through are waited for, never the point.
constexpr double kFast = 0.05;

// The table window of the built program, five players seated, on a 1024 x 768 screen.
struct Table {
    // Everything the cases check hangs off this client. It is declared first so that it is fully
    // built before app asks it for its test view.
    Client client;
    // Initialised in declaration order, after client. Moving this member above client would call
    // Test() on an unconstructed object.
    ClientTestView app = client.Test();
    // Counts process-end requests in place of ending the test process. Every case expects it to
    // stay at 0.
    int ends = 0;
    // Null until OpenLobby, and only the cases that need a lobby window open one.
    std::unique_ptr<WindowEndpoint> lobby;
    // Every message the lobby window receives, in arrival order. It is filled only when
    // ReadPending drains the endpoint.
    std::vector<WindowMessage> toLobby;

    // The screen size decides the table's scale. The cases pass 800 x 600 and 1280 x 1024 where
    // the small or large layout matters.
    explicit Table(QSize screen = {1024, 768}) {
        // Replaces the real process end, so a path that would quit the program is counted instead.
        client.SetProcessEnd([this] { ++ends; });
        client.SetTimeScale(kFast);
        // The window is started and reset before it is shown. The seat data below is filled in
        // afterwards, straight into the shared game state.
        MainForm& form = app.Form;
        StartTableWindow(form, app.State.View, screen);
        form.NewGameReset();
        form.show();
        GameState& gs = app.State;
        gs.Login.LoggedIn = true;
        // Indexed by view seat. View 2 is 小陈 and view 4 is 伊娃, which is what the information card
        // cases read back.
        const char* names[] = {"阿丽", "老张", "小陈", "大卫", "伊娃"};
        // names has five entries and is indexed by v, so kViewSeats must not exceed five here.
        // Each view seat gets its mask, an account "p0" to "p4" shared by seat and player, a
        // nickname and 2500 coins.
        for (int v = 0; v < kViewSeats; ++v) {
            gs.Seats[v].SeatMask = MaskOfView(v);
            gs.Seats[v].Account = "p" + std::to_string(v);
            gs.Players[v].Account = gs.Seats[v].Account;
            gs.Players[v].Nickname = names[v];
            gs.Players[v].Coins = 2500;
        }
        // All five seats occupied, matching the five seats filled above.
        gs.Table.PlayersPresent = 5;
    }

    // A lobby window to minimise: hide-all and the restore handling need one.
    void OpenLobby() {
        // A fresh endpoint replaces any earlier one. Its messages only reach toLobby when
        // ReadPending is called.
        lobby = std::make_unique<WindowEndpoint>();
        // An ASSERT inside a void helper returns from the helper only, so the calling case goes on
        // even if the lobby failed to open.
        ASSERT_TRUE(lobby->Open(*OpenRuntimeFolder(), kDefaultHallTitle,
                                [this](const WindowMessage& m) { toLobby.push_back(m); }));
    }

    // The same entry point the server's commands take, so a case drives the program's own
    // dispatch.
    void Send(Command c) { app.Session.ProcessCommand(c); }
    // Gives the target focus first, then delivers a key press synchronously. No key release is
    // sent.
    void Key(QWidget* target, Qt::Key key) {
        target->setFocus();
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // A key where the keyboard is: the focused widget, else the active window.
    void KeyAtKeyboard(Qt::Key key) {
        // Sends the key to whatever has the keyboard at that moment, not to a chosen widget. It
        // fails the case if no widget has focus and no window is active.
        QWidget* target =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // AnNiu is indexed by the Bar button constants such as BarChat and BarExit.
    ImageControl* Bar(int button) { return app.Form.AnNiu[button]; }
    QWidget* Talk() { return &app.Chat.TalkWindow(); }
    QWidget* Phrases() { return &app.Chat.PhraseWindow(); }
};

// Each case runs on a fresh table with a game in progress. The table-closed command and a player
// leaving end on the hands table, and running out of coins ends on the score sheet. All three also
// show the other-exit notice without ending the process.
TEST(ClientWindows, TheTableClosingAndEachAbortShowTheHandsTableOrTheSheet) {
    struct Case {
        const char* name;
        Command command;
        bool hero;  // else the sheet
    };
    // The closing text is written in GBK into the command from byte 16 on, after the command's
    // fixed fields.
    Command closed = Cmd(CmdTableClosed);
    const std::string text = ToGbk("桌子关了");
    std::memcpy(&closed[16], text.data(), text.size());
    // The two aborts differ only in byte 15, and the case names say what each value means. Byte 6
    // is the same in both.
    const Case cases[] = {
        {"the table closed", closed, true},
        {"a player left the game", Cmd(CmdGameAborted, {{6, 0x1D}, {15, 1}}), true},
        {"a player ran out of coins", Cmd(CmdGameAborted, {{6, 0x1D}, {15, 3}}), false},
    };
    for (const Case& c : cases) {
        // A new table per case, so a window left by one case cannot satisfy the next.
        Table t;
        // Marks a game as running, so the command interrupts a game rather than an idle table.
        t.app.State.Hand.GameInProgress = true;
        t.Send(c.command);
        ResultTableView& results = t.app.Results;
        if (c.hero) {
            ASSERT_TRUE(results.HasHero()) << c.name;
            EXPECT_TRUE(results.Hero().isVisible()) << c.name;
        } else {
            ASSERT_TRUE(results.HasScore()) << c.name;
            EXPECT_TRUE(results.Score().isVisible()) << c.name;
        }
        // The notice must exist and be visible in every case, and ends must stay 0: the program
        // waits at the notice rather than quitting.
        ASSERT_NE(t.app.Exits.frmOtherExit(), nullptr) << c.name;
        EXPECT_TRUE(t.app.Exits.frmOtherExit()->isVisible()) << c.name;
        EXPECT_EQ(t.ends, 0) << c.name;
    }
}

TEST(ClientWindows, APaneShowsThePortraitsCardAndAMoveOverTheTableHidesIt) {
    Table t;
    MainForm& form = t.app.Form;
    ResultTableView& results = t.app.Results;
    // The portrait's card first, to learn where it stands.
    MoveOver(form.Tou[2]);
    ASSERT_TRUE(results.HasInformation());
    InformationWindow* card = &results.Information();
    EXPECT_TRUE(card->isVisible());
    const QPoint portraitPlace = card->pos();
    // Moving over the table surface hides the card.
    MoveOver(form.pic1);
    EXPECT_FALSE(card->isVisible());

    form.vshow1[2]->show();
    MoveOver(form.vshow1[2]);
    // The pane shows the same InformationWindow object the portrait used. The card is reused, not
    // rebuilt.
    EXPECT_EQ(&results.Information(), card);  // the one card window
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->Inf[0]->text(), QStringLiteral("小陈"));
    EXPECT_EQ(card->pos().x(), portraitPlace.x());
    // 50 twips at 15 twips per pixel (96 dpi) is about 3.33 pixels. Rounding makes that 3 or 4, so
    // both bounds are allowed.
    EXPECT_GE(card->pos().y() - portraitPlace.y(), 3);  // 50 twips lower
    EXPECT_LE(card->pos().y() - portraitPlace.y(), 4);

    // Shown, it stays where it is: neither another pane nor a portrait moves it.
    form.vshow1[4]->show();
    // The card is already shown, so neither this pane nor the portrait below changes its text away
    // from 小陈.
    MoveOver(form.vshow1[4]);
    MoveOver(form.Tou[1]);
    EXPECT_EQ(card->Inf[0]->text(), QStringLiteral("小陈"));
    // Only after the card is hidden does a move over pane 4 refill it, now with view 4's nickname
    // 伊娃.
    MoveOver(form.pic1);
    EXPECT_FALSE(card->isVisible());
    MoveOver(form.vshow1[4]);
    EXPECT_EQ(card->Inf[0]->text(), QStringLiteral("伊娃"));
    // imgDilan hides the card just as the table surface does.
    MoveOver(form.imgDilan);
    EXPECT_FALSE(card->isVisible());
}

TEST(ClientWindows, HideHidesTheTableAndAllFiveSideWindows) {
    Table t;
    MainForm& form = t.app.Form;
    // Opens the five side windows by their own controls, one click each.
    Click(form.imgword1);  // the phrase window
    Click(t.Bar(BarChat));
    Click(t.Bar(BarSettings));
    Click(t.Bar(BarScore));
    Click(t.Bar(BarHistory));
    ResultTableView& results = t.app.Results;
    // The settings window exists only once it has been opened, so it is read after the click.
    VosSet* settings = t.app.SoundSettings.Window();
    ASSERT_NE(settings, nullptr);
    // Name and window pairs, so a failure says which window stayed up.
    const std::vector<std::pair<const char*, QWidget*>> windows = {{"Hero", &results.Hero()},
                                                                   {"Score", &results.Score()},
                                                                   {"Talk", t.Talk()},
                                                                   {"VosSet", settings},
                                                                   {"huifu", t.Phrases()}};
    for (const auto& [name, w] : windows) EXPECT_TRUE(w->isVisible()) << name;

    // The settings stand with their right edge on the table's right edge, 100 pixels above its bottom.
    const QRect surface(form.pic1->mapToGlobal(QPoint(0, 0)), form.pic1->size());
    EXPECT_EQ(settings->frameGeometry().right(), surface.right());
    // QRect bottom() is inclusive, so +1 turns both into exclusive edges. A surface ending at 767
    // gives 768, and the settings must then end at 668.
    EXPECT_EQ(settings->frameGeometry().bottom() + 1, surface.bottom() + 1 - 100);

    // The hide button minimises the table, and all five side windows must be hidden with it.
    Click(t.Bar(BarHide));
    EXPECT_TRUE(form.isMinimized());
    for (const auto& [name, w] : windows) EXPECT_FALSE(w->isVisible()) << name;
}

TEST(ClientWindows, ADealClosesAnOpenExitDialogAndLeavesAClosedOneAlone) {
    Table t;
    Click(t.Bar(BarExit));
    ASSERT_NE(t.app.Exits.frmExit(), nullptr);
    EXPECT_TRUE(t.app.Exits.frmExit()->isVisible());
    // A deal while the dialog is visible destroys it, so the pointer becomes null.
    t.Send(Deal(DealtHand()));
    EXPECT_EQ(t.app.Exits.frmExit(), nullptr);

    // Shown and hidden again before the next deal: nothing to close.
    Click(t.Bar(BarExit));
    Click(t.Bar(BarExit));
    ExitWindow* hidden = t.app.Exits.frmExit();
    ASSERT_NE(hidden, nullptr);
    t.Send(Deal(DealtHand()));
    // A deal leaves a hidden dialog as it is: the same object, still hidden.
    EXPECT_EQ(t.app.Exits.frmExit(), hidden);
    EXPECT_FALSE(hidden->isVisible());
}

TEST(ClientWindows, ConfirmingTheExitClosesTheBubblesAndHandsTheScreenToTheLobby) {
    Table t;
    t.OpenLobby();
    // A speech bubble at seat 2, to show that confirming the exit removes it.
    t.app.Chat.Bubbles().CreateSpeakBox(t.app.Chat.BubbleFrame(), 2);
    Click(t.Bar(BarExit));
    ASSERT_NE(t.app.Exits.frmExit(), nullptr);
    Click(t.app.Exits.frmExit()->pbCloseMe);
    // The dialog is destroyed from the event loop after the click, so the case waits for it.
    ASSERT_TRUE(WaitUntil([&] { return t.app.Exits.frmExit() == nullptr; }));
    EXPECT_EQ(t.app.Chat.Bubbles().Find(2), nullptr);
    EXPECT_TRUE(t.app.Form.isMinimized());
    // Drains the lobby endpoint so the messages sent so far land in toLobby.
    t.lobby->ReadPending();
    // The lobby must receive a restore system command among its messages. Other messages may
    // arrive as well.
    const WindowMessage restore{kWmSysCommand, kScRestore, 0};
    EXPECT_NE(std::find(t.toLobby.begin(), t.toLobby.end(), restore), t.toLobby.end());
    EXPECT_EQ(t.ends, 0);
}

// One dialog is shown and hidden six times in different ways. Its warning line follows the game
// state at each showing, and it is never shown to a spectator. Once the exit button has made it
// topmost, it stays topmost however it is shown afterwards.
TEST(ClientWindows, TheWarningLineFollowsTheGameAtEveryShowingOfTheOneDialog) {
    Table t;
    MainForm& form = t.app.Form;
    enum Way { ExitButton, EscKey, CloseButton };
    // Each way of opening also closes: the same way used twice toggles the dialog.
    auto open = [&](Way way) {
        switch (way) {
        case ExitButton: Click(t.Bar(BarExit)); break;
        case EscKey: t.Key(form.pic1, Qt::Key_Escape); break;
        case CloseButton: Click(form.Frame->ImgClose[0]); break;
        }
    };
    // game and spectator are set before each showing. warning and topmost are what that showing
    // must display.
    struct Step {
        Way way;
        bool game, spectator;
        bool warning, topmost;
    };
    const Step steps[] = {
        {EscKey, true, false, true, false},       // Esc leaves the dialog a plain window
        {ExitButton, false, false, false, true},  // 退出 makes it topmost
        {CloseButton, true, false, true, true},   // the frame's close button is 退出
        {EscKey, false, false, false, true},     {ExitButton, true, true, false, true},  // never to a spectator
        {EscKey, true, false, true, true},
    };
    // Holds the first dialog shown, so every later step can check that the same object came back.
    ExitWindow* dialog = nullptr;
    int i = 0;
    for (const Step& s : steps) {
        GameState& gs = t.app.State;
        gs.Hand.GameInProgress = s.game;
        gs.Table.IsSpectator = s.spectator;
        open(s.way);
        ExitWindow* shown = t.app.Exits.frmExit();
        ASSERT_NE(shown, nullptr) << i;
        if (dialog == nullptr) dialog = shown;
        EXPECT_EQ(shown, dialog) << i;  // never built again between showings
        EXPECT_TRUE(dialog->isVisible()) << i;
        // isVisibleTo(dialog) reads the label's own visibility inside the dialog, whatever the
        // dialog itself is doing.
        EXPECT_EQ(dialog->Label2->isVisibleTo(dialog), s.warning) << i;
        // Steps 0 and 1 give false then true. The Esc steps after the exit button keep true.
        EXPECT_EQ(bool(dialog->windowFlags() & Qt::WindowStaysOnTopHint), s.topmost) << i;
        // Hiding it again leaves the next step to decide the warning and flag afresh.
        open(s.way);  // the same way hides it again
        EXPECT_FALSE(dialog->isVisible()) << i;
        ++i;
    }
}

TEST(ClientWindows, EscTwiceShowsAndHidesTheExitDialogAlsoWhileTheDialogHasTheKeyboard) {
    Table t;
    // The dialog given the keyboard, as a click on it gives it.
    auto dialogTakesTheKeyboard = [](ExitWindow* dialog) {
        dialog->activateWindow();
        return WaitUntil([&] { return QApplication::activeWindow() == dialog; });
    };
    // The first Esc goes to the table surface and shows the dialog.
    t.Key(t.app.Form.pic1, Qt::Key_Escape);
    ExitWindow* dialog = t.app.Exits.frmExit();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    // Alt then C from the dialog open the chat history; the dialog stays.
    ASSERT_TRUE(dialogTakesTheKeyboard(dialog));
    // Both keys go to wherever the keyboard is, which is now the dialog, not the table.
    t.KeyAtKeyboard(Qt::Key_Alt);
    t.KeyAtKeyboard(Qt::Key_C);
    EXPECT_TRUE(t.Talk()->isVisible());
    EXPECT_TRUE(dialog->isVisible());

    // The second Esc hides it.
    ASSERT_TRUE(dialogTakesTheKeyboard(dialog));
    t.KeyAtKeyboard(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// Runs once with F1 on the table surface and once in the chat box. Both hide the same windows and
// minimise the table. Only the table's F1 also destroys the information card, the settings and the
// exit dialog, and stops the notice's timer.
TEST(ClientWindows, F1OnTheTableClosesFourWindowsAndInTheChatBoxOnlyHidesThem) {
    for (const bool onTable : {true, false}) {
        Table t;
        t.OpenLobby();
        MainForm& form = t.app.Form;
        // Moving over the portrait shows the information card, one of the windows F1 must deal
        // with.
        MoveOver(form.Tou[1]);
        Click(form.imgword1);
        Click(t.Bar(BarChat));
        Click(t.Bar(BarSettings));
        Click(t.Bar(BarExit));
        Click(t.Bar(BarHistory));
        Click(t.Bar(BarScore));
        // The refused-play notice, shown with its countdown timer running.
        t.app.View.ShowRefusedPlay();
        ResultTableView& results = t.app.Results;
        RefusedPlayNotice& notice = t.app.Notice;
        ASSERT_TRUE(results.HasInformation() && results.Information().isVisible());
        ASSERT_TRUE(notice.isVisible() && notice.TimerCount->isActive());
        ASSERT_NE(t.app.Exits.frmExit(), nullptr);
        VosSet* settings = t.app.SoundSettings.Window();
        ASSERT_NE(settings, nullptr);

        // The same key goes either to the table surface or to the chat box.
        t.Key(onTable ? static_cast<QWidget*>(form.pic1) : form.Chat, Qt::Key_F1);

        // Hidden either way.
        for (QWidget* w : {t.Talk(), t.Phrases(), static_cast<QWidget*>(&results.Hero()),
                           static_cast<QWidget*>(&results.Score()), static_cast<QWidget*>(&notice)})
            EXPECT_FALSE(w->isVisible()) << onTable;
        // On the table the windows are closed, not hidden, so their objects are gone and the
        // notice's timer stops.
        if (onTable) {
            // Closed: their state goes, the next showing loads them afresh.
            EXPECT_FALSE(results.HasInformation());
            EXPECT_EQ(t.app.SoundSettings.Window(), nullptr);
            EXPECT_EQ(t.app.Exits.frmExit(), nullptr);
            EXPECT_FALSE(notice.TimerCount->isActive());
        } else {
            // In the chat box the same objects remain, hidden, ready to be shown again.
            ASSERT_TRUE(results.HasInformation());
            EXPECT_FALSE(results.Information().isVisible());
            EXPECT_EQ(t.app.SoundSettings.Window(), settings);
            EXPECT_FALSE(settings->isVisible());
            ASSERT_NE(t.app.Exits.frmExit(), nullptr);
            EXPECT_FALSE(t.app.Exits.frmExit()->isVisible());
        }
        EXPECT_TRUE(form.isMinimized());
        EXPECT_EQ(t.ends, 0);
    }
}

// Alt then C put the history at a point of the screen from the table's size alone: 0.3 and 0.66 of it on the normal
// scale, and on the small scale where the label and 聊天 put it, 0.22 and 0.60.
TEST(ClientWindows, AltThenCPutsTheHistoryAtItsScreenPoint) {
    struct Case {
        QSize screen;
        double left, top;
    };
    // A form of 800 x 600 on the small scale gives (qRound(176.0), qRound(360.0)) = (176, 360).
    for (const Case c : {Case{{1024, 768}, 0.3, 0.66}, Case{{800, 600}, 0.22, 0.60}, Case{{1280, 1024}, 0.3, 0.66}}) {
        SCOPED_TRACE(c.screen.width());
        Table t(c.screen);
        MainForm& form = t.app.Form;
        // Moving the form would shift any point taken from its position, so this shows the point
        // comes only from its size.
        form.move(40, 30);  // the point does not follow the window's own place
        t.Key(form.pic1, Qt::Key_Alt);
        t.Key(form.pic1, Qt::Key_C);
        ASSERT_TRUE(t.Talk()->isVisible());
        EXPECT_EQ(t.Talk()->pos(), QPoint(qRound(c.left * form.width()), qRound(c.top * form.height())));
        // The history opened by Alt then C must stay on top.
        EXPECT_TRUE(t.Talk()->windowFlags() & Qt::WindowStaysOnTopHint);
        // Only the small scale is checked against the label. Two clicks hide and reshow the
        // history, and it must come back at the keys' point.
        if (c.screen.width() == 800) {  // the label puts it at the same place
            const QPoint byKeys = t.Talk()->pos();
            Click(form.Lbchat);
            Click(form.Lbchat);
            EXPECT_EQ(t.Talk()->pos(), byKeys);
        }
    }
}

TEST(ClientWindows, TheTablesHideAllBreaksAPendingAltButTheChatBoxsDoesNot) {
    Table t;
    t.OpenLobby();
    // Holds the Alt-then-C state, so its pending flag can be read after each hide-all.
    AltThenC& keys = t.app.Chat.HotKeys();
    // Alt alone leaves the sequence waiting for C.
    t.Key(t.app.Form.pic1, Qt::Key_Alt);
    // The chat box's hide-all keeps the pending Alt.
    t.app.Session.HideAllFromChatBox();
    EXPECT_TRUE(keys.Pending());
    // The table's hide-all clears the pending Alt.
    t.app.Session.HideAll();  // as the main loop after too many timed-out turns
    EXPECT_FALSE(keys.Pending());
    EXPECT_EQ(t.ends, 0);
}

TEST(ClientWindows, AnotherSeatsPlaySoundsAndAGuardCardShowsItsCountAfterTheAnimation) {
    Table t;
    MainForm& form = t.app.Form;
    // Deals a hand, then stops the deal timer so the deal animation does not run during the plays.
    t.Send(Deal(DealtHand()));
    form.TimerJiePai->stop();
    // A play by view 2 must set the main sound to the play sound.
    t.Send(Play(kView2, kView3, 1, {CardCode::Make(9, 8, 90)}));
    EXPECT_TRUE(t.app.Sound.Status().mainFile.endsWith(QStringLiteral("/common/pk/sys070.wav")));
    // The own play's bookkeeping of the server plays nothing.
    t.Send(Play(kOwn, kView4, 2, {CardCode::Make(10, 8, 3)}));
    EXPECT_TRUE(t.app.Sound.Status().mainFile.endsWith(QStringLiteral("/common/pk/sys070.wav")));

    // The guard's card from view 3: during its 3-second animation neither the
    // count nor the badge is up yet.
    struct Case {
        int held;  // cards view 3 holds before it plays the guard's card
        bool label, badge;
    };
    // Holding 2 cards before the guard's card leaves 1, shown as the count label. Holding 1 leaves
    // none, shown as the badge instead.
    for (const Case c : {Case{2, true, false}, Case{1, false, true}}) {
        t.app.State.Seats[3].CardCount = c.held;
        // The "during" flags start true, so if the timer below never fired, the FALSE checks would
        // fail along with sawAnimation.
        bool sawAnimation = false, labelDuring = true, badgeDuring = true;
        // A zero timer fires at the first pass of the event loop. The case relies on that pass
        // happening inside Send, while the animation is up.
        QTimer::singleShot(0, [&] {
            sawAnimation = form.GIFplayer->isVisibleTo(&form);
            labelDuring = form.tishi[3]->isVisibleTo(&form);
            badgeDuring = form.img_MingChi[3]->isVisibleTo(&form);
        });
        // After Send returns, the animation is over and the label or badge must be up as the case
        // says.
        t.Send(Play(kView3, kView4, 2, {GuardCard(70 + c.held)}));
        EXPECT_TRUE(sawAnimation) << c.held;
        EXPECT_FALSE(labelDuring) << c.held;
        EXPECT_FALSE(badgeDuring) << c.held;
        EXPECT_EQ(form.tishi[3]->isVisibleTo(&form), c.label) << c.held;
        EXPECT_EQ(form.img_MingChi[3]->isVisibleTo(&form), c.badge) << c.held;
        if (c.label) {
            EXPECT_EQ(form.tishi[3]->text(), QStringLiteral("还剩1张"));
        }
        // Hides the label so the second case starts from a table without it.
        form.tishi[3]->hide();
    }
}

TEST(ClientWindows, EveryResizeThatDoesNotMinimiseRunsTheRestoreHandling) {
    // The one message the lobby must receive after the change.
    const WindowMessage minimise{kWmSysCommand, kScMinimize, 0};
    struct Case {
        const char* name;
        std::function<void(MainForm&)> change;
    };
    const Case cases[] = {
        {"restored", [](MainForm& f) { f.showNormal(); }},
        {"resized", [](MainForm& f) { f.setFixedSize(f.width() - 24, f.height() - 16); }},
    };
    for (const Case& c : cases) {
        Table t;
        t.OpenLobby();
        MainForm& form = t.app.Form;
        // The restored case must start from a minimised window, so it minimises first and waits
        // for Qt to report it.
        if (std::string(c.name) == "restored") {
            form.showMinimized();
            ASSERT_TRUE(WaitUntil([&] { return form.isMinimized(); }));
        }
        GameState& gs = t.app.State;
        // Sets the flags and counters the restore handling must reset, so each reset can be seen.
        gs.Table.NoPopups = gs.Table.BossKeyMode = gs.Table.HideAllUsed = true;
        gs.Hand.TurnSeconds = 0;
        gs.Hand.TimeoutCount = 3;
        // One game played, which makes the bubble below stay as a hidden window rather than being
        // removed.
        gs.Table.GameCount = 1;
        t.app.Chat.Bubbles().CreateSpeakBox(t.app.Chat.BubbleFrame(), 2);
        // Drains and discards what was already sent, so only messages caused by the change are
        // counted.
        t.lobby->ReadPending();
        t.toLobby.clear();

        c.change(form);
        // The lobby's message arrives through the event loop, so the case drains the endpoint
        // until one is there.
        ASSERT_TRUE(WaitUntil([&] {
            t.lobby->ReadPending();
            return !t.toLobby.empty();
        })) << c.name;
        // Exactly one message, and it is a minimise system command.
        EXPECT_EQ(t.toLobby, std::vector<WindowMessage>{minimise}) << c.name;
        EXPECT_FALSE(gs.Table.NoPopups || gs.Table.BossKeyMode || gs.Table.HideAllUsed) << c.name;
        // The turn time goes back to 15 seconds and the timeout count to 0.
        EXPECT_EQ(gs.Hand.TurnSeconds, 15) << c.name;
        EXPECT_EQ(gs.Hand.TimeoutCount, 0) << c.name;
        // After a game the bubbles wait, hidden where they stood, for their next phrase.
        frmSpeakBox* bubble = t.app.Chat.Bubbles().Find(2);
        ASSERT_NE(bubble, nullptr) << c.name;
        // The bubble is kept with alpha 0 and hidden, not destroyed.
        EXPECT_EQ(bubble->Alpha(), 0) << c.name;
        EXPECT_FALSE(bubble->isVisible()) << c.name;
        EXPECT_EQ(t.ends, 0) << c.name;
    }
}

TEST(ClientWindows, MinimisingClosesTheZoomWindowsAndTheSpeechBubbles) {
    Table t;
    MainForm& form = t.app.Form;
    // Opens the own zoom window without the mouse. It is zoom slot 0, as the next line checks.
    t.app.PaneBars.ImCmdClick(1);  // the own zoom window
    t.app.Chat.Bubbles().CreateSpeakBox(t.app.Chat.BubbleFrame(), 3);
    ASSERT_TRUE(t.app.Zooms.Shown(0));
    form.showMinimized();
    // The zoom window is destroyed through the event loop, so the case waits for it. The bubble at
    // seat 3 goes with it.
    ASSERT_TRUE(WaitUntil([&] { return t.app.Zooms.Window(0) == nullptr; }));
    EXPECT_EQ(t.app.Chat.Bubbles().Find(3), nullptr);
    EXPECT_EQ(t.ends, 0);
}

// Every picture button acts on a click, the left button pressed on it and let go over it: a press let go away from
// it does nothing. The own cards alone are raised at the press.
TEST(ClientWindows, PictureButtonsActOnAClickAndAPressLetGoAwayDoesNothing) {
    using Get = std::function<QWidget*(Table&)>;
    using Did = std::function<bool(Table&)>;
    // Each case readies its own fresh table in control, and checks the action in acted.
    struct Case {
        const char* name;
        Get control;  // readies the table and gives the control
        Did acted;
        QSize screen = {1024, 768};
        // Only the own card case sets this: a card is raised at the press, before any release.
        bool onPress = false;  // acts at the press itself
    };
    // Null-safe, since some getters return null until their window is built.
    auto shown = [](QWidget* w) { return w != nullptr && w->isVisible(); };
    // The exit dialogs are closed from the event loop, after the click.
    auto closed = [](Table& t) {
        QApplication::processEvents();
        return t.app.Exits.frmExit() == nullptr;
    };
    // Makes a control getter for one bar button, without readying anything.
    auto bar = [](int button) { return [button](Table& t) -> QWidget* { return t.Bar(button); }; };
    // Deals a hand and steps the deal animation by hand, instead of waiting for its timer.
    auto dealt = [](Table& t) {
        t.Send(Deal(DealtHand()));
        t.app.Form.TimerJiePai->stop();
        for (int k = 0; k < 34; ++k) t.app.Session.DealAnimationStep();
    };
    // Counts the visible own cards standing above the base line, which are the raised ones.
    auto raisedCards = [](Table& t) {
        int up = 0;
        for (ImageControl* card : t.app.Form.cardImage0)
            if (card->isVisible() && card->y() < t.app.State.Table.CardBaseTop) ++up;
        return up;
    };
    // Feeds one encoded test pattern frame as the own camera's capture, so the photo button has a
    // picture to save.
    auto ownFrame = [](Table& t) { t.app.Video.FrameCaptured(EncodeFrame(TestPatternImage("own", 0))); };
    auto photos = [] { return QDir(PhotoFolderPath()).entryList(QDir::Files).size(); };
    // Set by the photo case's control getter and read by its acted check, both captured by
    // reference.
    qsizetype photosBefore = 0;
    const Case cases[] = {
        {"发送",
         [](Table& t) -> QWidget* {
             t.app.Form.Chat->setText(QStringLiteral("你好"));
             return t.Bar(BarSend);
         },
         [](Table& t) { return t.app.Form.Chat->text().isEmpty(); }},
        {"聊天", bar(BarChat), [&](Table& t) { return t.app.Chat.TalkLoaded() && shown(t.Talk()); }},
        {"开始", bar(BarReady), [](Table& t) { return t.app.Form.OK[0]->isVisibleTo(&t.app.Form); }},
        {"设置", bar(BarSettings), [&](Table& t) { return shown(t.app.SoundSettings.Window()); }},
        {"战绩", bar(BarScore), [&](Table& t) { return t.app.Results.HasScore() && shown(&t.app.Results.Score()); }},
        {"历史", bar(BarHistory), [&](Table& t) { return t.app.Results.HasHero() && shown(&t.app.Results.Hero()); }},
        {"隐藏", bar(BarHide), [](Table& t) { return t.app.Form.isMinimized(); }},
        {"退出", bar(BarExit), [&](Table& t) { return shown(t.app.Exits.frmExit()); }},
        {"a portrait", [](Table& t) -> QWidget* { return t.app.Form.Tou[2]; },
         [](Table& t) { return t.app.Form.Chat->text().startsWith(QStringLiteral("你对小陈说 ：")); }},
        {"常用短语 1", [](Table& t) -> QWidget* { return t.app.Form.imgword1; },
         [&](Table& t) { return shown(t.Phrases()); }},
        {"常用短语 2", [](Table& t) -> QWidget* { return t.app.Form.imgword2; },
         [&](Table& t) { return shown(t.Phrases()); }},
        {"the history label", [](Table& t) -> QWidget* { return t.app.Form.Lbchat; },
         [&](Table& t) { return t.app.Chat.TalkLoaded() && shown(t.Talk()); }},
        {"the history's title strip",
         [](Table& t) -> QWidget* {
             t.app.Chat.ShowChatHistory();
             return t.app.Chat.TalkWindow().Label1;
         },
         [&](Table& t) { return !shown(t.Talk()); }},
        {"the phrases' title strip",
         [](Table& t) -> QWidget* {
             t.app.Chat.ImgWordClick(1);
             return t.app.Chat.PhraseWindow().Label1;
         },
         [&](Table& t) { return !shown(t.Phrases()); }},
        {"a decision button",
         [&](Table& t) -> QWidget* {
             dealt(t);
             // After the deal, this command must make decision button 4 visible, since acted is
             // checked before the press.
             t.Send(Cmd(CmdGuard, {{12, 1}}));
             return t.app.Form.img_oper1[4];
         },
         [](Table& t) { return !t.app.Form.img_oper1[4]->isVisible(); }},
        {"提示",
         [&](Table& t) -> QWidget* {
             dealt(t);
             // A play by view 4 that makes it the own seat's turn, so 提示 and the own cards can
             // act.
             t.Send(Play(kView4, kOwn, 1));
             return t.app.Form.Operation[1];
         },
         [&](Table& t) { return raisedCards(t) > 0; }},
        {"an own card, at the press",
         [&](Table& t) -> QWidget* {
             dealt(t);
             t.Send(Play(kView4, kOwn, 1));
             const SeatState& hand = t.app.State.Seats[0];
             // Returns the image of the first rank-9 card, or null, which the ASSERT below
             // rejects.
             for (int i = 0; i < hand.CardCount; ++i)  // a 9 raises all four
                 if (hand.Cards[i].Code.CardRank() == 9) return t.app.Form.cardImage0[hand.Cards[i].ImageIndex];
             return nullptr;
         },
         [&](Table& t) { return raisedCards(t) > 0; },
         {1024, 768},
         true},
        {"the own zoom button", [](Table& t) -> QWidget* { return t.app.Form.ImCmd[1]; },
         [](Table& t) { return t.app.Zooms.Shown(0); }},
        {"a seat's zoom button", [](Table& t) -> QWidget* { return t.app.Form.ImCmd[9]; },
         [](Table& t) { return t.app.Zooms.Shown(2); }},
        {"a seat's block button", [](Table& t) -> QWidget* { return t.app.Form.ImCmd[4]; },
         [](Table& t) { return t.app.Video.Video().PaneBlocked[1]; }},
        {"打开视频",
         [](Table& t) -> QWidget* {
             // Blocks pane 3 first, so a click on its show picture can unblock it.
             t.app.PaneBars.ImCmdClick(12);
             return t.app.Form.ImgShow[3];
         },
         [](Table& t) { return !t.app.Video.Video().PaneBlocked[3]; }},
        {"the photo button",
         [&](Table& t) -> QWidget* {
             // A frame is captured before the photo folder is counted, so only a saved photo
             // raises the count.
             ownFrame(t);
             photosBefore = photos();
             return t.app.Form.ImCmd[2];
         },
         [&](Table&) { return photos() > photosBefore; }},
        {"the exit dialog's 取消",
         [](Table& t) -> QWidget* {
             // Opens the dialog without the mouse, so only the button under test receives a press.
             t.app.Bar.Click(BarExit);
             return t.app.Exits.frmExit()->pbCancel;
         },
         closed},
        {"the exit dialog's 确定",
         [](Table& t) -> QWidget* {
             t.app.Bar.Click(BarExit);
             return t.app.Exits.frmExit()->pbCloseMe;
         },
         closed},
        {"the notice's 确定",
         [](Table& t) -> QWidget* {
             // The table-closed command shows the other-exit notice, whose 确定 is the control.
             t.Send(Cmd(CmdTableClosed));
             return t.app.Exits.frmOtherExit()->imgOK;
         },
         [](Table& t) {
             QApplication::processEvents();
             return t.app.Exits.frmOtherExit() == nullptr;
         }},
        {"the refused play's close mark",
         [](Table& t) -> QWidget* {
             t.app.View.ShowRefusedPlay();
             return t.app.Notice.Label1;
         },
         [&](Table& t) { return !shown(&t.app.Notice); }},
        {"the settings' 取消",
         [](Table& t) -> QWidget* {
             t.app.Bar.Click(BarSettings);
             return t.app.SoundSettings.Window()->Command1[1];
         },
         [&](Table& t) { return !shown(t.app.SoundSettings.Window()); }},
        {"a settings row's switch",
         [](Table& t) -> QWidget* {
             t.app.Bar.Click(BarSettings);
             return t.app.SoundSettings.Window()->Command2[0];
         },
         [](Table& t) { return t.app.SoundSettings.Window()->OptionChanged[0]; }},
        {"the sheet's close picture",
         [](Table& t) -> QWidget* {
             t.app.Bar.Click(BarScore);
             return t.app.Results.Score().Image1[0];
         },
         [&](Table& t) { return !shown(&t.app.Results.Score()); }},
        {"the hands table's close picture",
         [](Table& t) -> QWidget* {
             t.app.Bar.Click(BarHistory);
             return t.app.Results.Hero().Image1[0];
         },
         [&](Table& t) { return !shown(&t.app.Results.Hero()); }},
        {"the frame's close button",
         [](Table& t) -> QWidget* { return t.app.Form.Frame->ImgClose[0]; },
         [&](Table& t) { return shown(t.app.Exits.frmExit()); },
         {1280, 1024}},
        {"the frame's minimise button",
         [](Table& t) -> QWidget* { return t.app.Form.Frame->ImgMin[0]; },
         [](Table& t) { return t.app.Form.isMinimized(); },
         {1280, 1024}},
    };
    // A fresh table and lobby per case, so one case's windows cannot satisfy another's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(c.screen);
        t.OpenLobby();
        QWidget* control = c.control(t);
        ASSERT_NE(control, nullptr);
        // Fails the case if the readying alone already did what the click should do.
        ASSERT_FALSE(c.acted(t)) << "done before the press";
        // Lets go 20 pixels past the control's bottom-right corner, outside it.
        PressAndRelease(control, QPointF(control->width() + 20, control->height() + 20));
        const bool early = c.acted(t);
        EXPECT_EQ(early, c.onPress) << "a press let go away from the control";
        // The pressed card may be gone with its window after acting, so a case that acted at the
        // press stops here.
        if (early) continue;  // the control may be gone with its window
        // A point inside the control, so this is a real click.
        PressAndRelease(control, QPointF(3, 3));
        EXPECT_TRUE(c.acted(t)) << "the click";
        EXPECT_EQ(t.ends, 0);
    }
}

// A double click on a button that opens and closes a window leaves it open: the
// button acts once, as on a click.
TEST(ClientWindows, ADoubleClickOnAButtonActsOnce) {
    // Plain function pointers, which the captureless lambdas below convert to.
    struct Case {
        const char* name;
        QWidget* (*control)(Table&);
        bool (*shown)(Table&);
    };
    // Checks TalkLoaded first, so the history window is only read once it has been loaded.
    auto talkShown = [](Table& t) { return t.app.Chat.TalkLoaded() && t.app.Chat.TalkWindow().isVisible(); };
    const Case cases[] = {
        {"常用短语", [](Table& t) -> QWidget* { return t.app.Form.imgword1; },
         [](Table& t) { return t.app.Chat.PhraseWindow().isVisible(); }},
        {"聊天", [](Table& t) -> QWidget* { return t.Bar(BarChat); }, talkShown},
        {"the history label", [](Table& t) -> QWidget* { return t.app.Form.Lbchat; }, talkShown},
        {"the own zoom button", [](Table& t) -> QWidget* { return t.app.Form.ImCmd[1]; },
         [](Table& t) { return t.app.Zooms.Shown(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.OpenLobby();
        // If the second click of the double click acted as well, it would close the window the
        // first click opened.
        DoubleClick(c.control(t));
        // Lets queued work from the double click run before the window is checked.
        QApplication::processEvents();
        EXPECT_TRUE(c.shown(t));
        EXPECT_EQ(t.ends, 0);
    }
}

}  // namespace
}  // namespace qintar
