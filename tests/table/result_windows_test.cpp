// The result windows and the button bar on the program's own wiring, driven
// by mouse events: every bar button's click, the hover pictures of the three
// button families, the history table's aligned rows and its double click, the
// sheet of a stored game, and the player card beside a portrait.
#include "play/layout.h"
#include "services/picture_resources.h"
#include "session/bar_buttons.h"
#include "session/hand_result.h"
#include "support/mouse.h"
#include "support/result_fakes.h"
#include "support/wired_table.h"
#include "table/result_table_view.h"
#include "table/window_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QThread>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include <sstream>

namespace qintar {
namespace {

using testing::Click;
using testing::MoveOver;

bool Shows(const ImageControl* c, int resId) {
    const QImage want = QPixmap::fromImage(ResourceImage(resId)).toImage();
    return !want.isNull() && c->pixmap().toImage() == want;
}

struct TableFixture : testing::WiredTable {
    QTemporaryDir dir;
    HistoryService& history = app.History;
    ResultTableView& view = app.Results;
    std::vector<QUrl> opened;

    explicit TableFixture(QSize screen = {1024, 768}) : WiredTable(testing::WiredSwaps{.Screen = screen}) {
        state.Seats[0].SeatMask = 0x04;
        history.SetFile(GameHistoryFile(dir.path() + QStringLiteral("/qintar/info.qv")));
        view.SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        form.show();
        state.Players[1].Nickname = "老包";
        state.Players[1].Sex = 1;
        state.Players[1].Region = "上海";
        state.Players[1].Coins = 2500;
        state.Players[1].Credit = 77;
        state.Players[1].Points = 33;
        state.Players[1].Logins = 12;
        state.Players[1].Drops = 1;
        state.Players[1].Wins = 19;
        state.Players[1].Losses = 4;
    }

    // The file's work done before the folder goes.
    ~TableFixture() { history.Finish(); }

    // A hand closed as the server closes it: five records, the emperor (seat 0) losing to the rebels or beating them.
    void CloseHand(bool emperorWins = false) {
        for (std::uint8_t seat = 0; seat < kViewSeats; ++seat) {
            const bool won = (seat == 0) == emperorWins;
            testing::HandOverFields record;
            record.seatMask = static_cast<std::uint8_t>(1u << seat);
            record.stake = 100;
            record.emperorMask = 1;
            record.winLoss = won ? 1 : 2;
            record.outcome = won ? 1 : 2;
            record.place = static_cast<std::uint8_t>(seat + 1);
            Command command = testing::MakeHandOver(record);
            session.ProcessCommand(command);
        }
    }

    // Games 1 to n in the table of hands, game g's sheet holding g lines "g<g>".
    void AddGames(int n) {
        HeroWindow& hero = view.Hero();
        for (int g = 1; g <= n; ++g) {
            hero.Num->addItem(QString::number(g));
            for (QListWidget* grade : hero.Grade) grade->addItem(QString::number(g * 10));
            SheetLists sheet;
            sheet[0] = std::vector<std::string>(static_cast<std::size_t>(g), "g" + std::to_string(g));
            history.SaveGameSheet(g, sheet);
        }
    }
};

// Holds the file's thread until released.
struct Held {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread releaser;
    explicit Held(const GameHistoryFile& file) {
        file.SaveLater(100, SheetLists{}, [wait = released](bool, const std::string&) { wait.wait(); });
    }
    ~Held() {
        if (releaser.joinable()) releaser.join();
    }
    // For a call that waits for the file's thread: the thread is let go a while after, from a thread of its own.
    void ReleaseInAWhile() {
        releaser = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            release.set_value();
        });
    }
};

TEST(ResultWindows, EachBarButtonClickDoesItsWork) {
    TableFixture f;
    SheetLists sheet;
    sheet[0] = {"房间条数：100金币", "胜利"};
    f.history.SaveGameSheet(1, sheet);
    f.state.Table.GameCount = 1;
    f.state.Table.AnNiuDone[BarReady] = false;
    f.state.Table.TableStarted = true;

    f.form.Chat->setText(QStringLiteral("你好"));
    Click(f.form.AnNiu[BarSend]);
    EXPECT_TRUE(f.form.Chat->text().isEmpty());
    EXPECT_EQ(f.link.SendWaiting(), kCommandSize);  // the chat line queued
    while (f.link.SendWaiting() > 0) f.link.SendStep();
    Click(f.form.AnNiu[BarChat]);
    ASSERT_TRUE(f.chat.TalkLoaded());
    EXPECT_TRUE(f.chat.TalkWindow().isVisible());
    Click(f.form.AnNiu[BarSettings]);
    ASSERT_NE(f.app.SoundSettings.Window(), nullptr);
    EXPECT_TRUE(f.app.SoundSettings.Window()->isVisible());

    Click(f.form.AnNiu[BarScore]);
    ASSERT_TRUE(f.view.HasScore());
    EXPECT_TRUE(f.view.Score().isVisible());
    EXPECT_EQ(f.view.Score().State[0]->item(1)->text(), QStringLiteral("胜利"));
    Click(f.form.AnNiu[BarScore]);
    EXPECT_FALSE(f.view.Score().isVisible());

    Click(f.form.AnNiu[BarHistory]);
    EXPECT_TRUE(f.view.Hero().isVisible());
    EXPECT_EQ(f.view.Hero().ID[1]->text(), QStringLiteral("老包"));

    Click(f.form.AnNiu[BarRules]);
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0].toString(), QStringLiteral("https://www.qintar.example/gameinfo/qintar/index.php"));

    Click(f.form.AnNiu[BarExit]);
    ASSERT_NE(f.exits.frmExit(), nullptr);
    EXPECT_TRUE(f.exits.frmExit()->isVisible());

    Click(f.form.AnNiu[BarReady]);
    EXPECT_FALSE(f.view.Hero().isVisible());
    EXPECT_TRUE(f.form.OK[0]->isVisible());
    EXPECT_TRUE(f.state.Table.AnNiuDone[BarReady]);
    EXPECT_EQ(f.link.SendWaiting(), kCommandSize);  // CmdReady queued

    Click(f.form.AnNiu[BarScore]);
    Click(f.form.AnNiu[BarHide]);
    EXPECT_TRUE(f.form.isMinimized());
    EXPECT_FALSE(f.view.Score().isVisible());
    EXPECT_FALSE(f.chat.TalkWindow().isVisible());
    EXPECT_FALSE(f.app.SoundSettings.Window() != nullptr && f.app.SoundSettings.Window()->isVisible());
}

// A history folder that is refused (here a symbolic link) stores nothing
// through the link. The sheet is stored as the hand closes, after the close
// wrote the status lines: both keep the call to continue and the start of the
// next hand, and the failure is told as a line of the chat history, once a
// stay at the table, not at every hand; it is told again at the next table,
// whose history starts empty. Standard error gets one line with the reason for
// each kind of failure (the link, then a folder that cannot be written).
TEST(ResultWindows, AHistoryThatCannotBeStoredIsToldOnceAStayLeavingTheStatusLines) {
    TableFixture f;
    QTemporaryDir elsewhere;
    const QString folder = f.dir.path() + QStringLiteral("/qintar");
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    auto failuresTold = [&f] {
        int told = 0;
        if (f.chat.TalkLoaded())
            for (int i = 0; i < f.chat.TalkWindow().Text1->count(); ++i)
                told += f.chat.TalkWindow().Text1->item(i)->text() == QString::fromUtf8(kHistoryNotSavedText);
        return told;
    };
    // The sheet is stored on the file's own thread; what that reports is then told on the window's.
    auto closeHand = [&f] {
        f.CloseHand();
        f.history.Finish();
        QCoreApplication::sendPostedEvents();
    };
    auto expectStatusOfTheClose = [&f] {
        ASSERT_EQ(f.form.Sysmsg[0]->count(), 1);
        ASSERT_EQ(f.form.Sysmsg[1]->count(), 1);
        EXPECT_EQ(f.form.Sysmsg[0]->item(0)->text().toStdString(), kContinueText);
        EXPECT_EQ(f.form.Sysmsg[1]->item(0)->text().toStdString(), kStartsSoonText);
    };
    // The chat history is only ever written on the window thread.
    std::vector<QThread*> toldOn;
    QObject::connect(f.chat.TalkWindow().Text1->model(), &QAbstractItemModel::rowsInserted,
                     [&toldOn] { toldOn.push_back(QThread::currentThread()); });
    ::testing::internal::CaptureStderr();
    for (int game = 1; game <= 3; ++game) {
        closeHand();
        ASSERT_EQ(f.state.Table.GameCount, game);
        expectStatusOfTheClose();
        EXPECT_EQ(failuresTold(), 1) << game;
    }
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    for (int game = 4; game <= 5; ++game) closeHand();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(failuresTold(), 1);  // told once, whatever the kind
    expectStatusOfTheClose();
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    std::vector<std::string> lines;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        if (line.find("game sheet not stored") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), getuid() == 0 ? 1u : 2u) << errors;  // root writes into a read-only folder
    EXPECT_NE(lines[0].find("folder is refused"), std::string::npos) << lines[0];
    if (lines.size() > 1) {
        EXPECT_NE(lines[1].find("Permission denied"), std::string::npos) << lines[1];
    }

    // The table left and another one taken: its first failure is told in its own history.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    f.session.ResetTable();
    EXPECT_EQ(failuresTold(), 0);
    closeHand();
    closeHand();
    expectStatusOfTheClose();
    EXPECT_EQ(failuresTold(), 1);

    // That table left before the failure of its last hand comes back: the next table is not told of it.
    f.CloseHand();
    f.session.ResetTable();
    f.history.Finish();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(failuresTold(), 0);
    closeHand();
    EXPECT_EQ(failuresTold(), 1);
    EXPECT_EQ(toldOn, std::vector<QThread*>(3, f.form.thread()));
}

// What a hand stores and what leaving the table deletes is done on the file's
// own thread, in the order handed over: a hand closed and the table left at
// once leave no file behind, however late the thread is. A process that ends
// (here with the table still taken) waits for the file's work first, so the
// file holds the last hand's sheet.
TEST(ResultWindows, TheHistoryFileIsAsTheLastHandOrLeaveMadeItWhenTheProcessEnds) {
    TableFixture f;
    {
        Held held(f.history.File());
        f.CloseHand();
        f.session.ResetTable();
        held.release.set_value();
        f.history.Finish();
        EXPECT_FALSE(QFile::exists(f.history.File().Path()));
    }

    Held held(f.history.File());
    f.CloseHand();
    std::atomic<bool> ended = false;
    QByteArray fileAtTheEnd;
    f.client.SetProcessEnd([&] {
        QFile stored(f.history.File().Path());
        if (stored.open(QIODevice::ReadOnly)) fileAtTheEnd = stored.readAll();
        ended = true;
    });
    // The thread is let go once the process has ended, or after a while; an end that waits sees the sheet stored.
    std::thread releaser([&] {
        for (int i = 0; i < 30 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        held.release.set_value();
    });
    f.session.EndProcess();
    releaser.join();
    EXPECT_TRUE(fileAtTheEnd.contains("[juNum:1]")) << fileAtTheEnd.toStdString();
}

// A sheet opened right after the hands closed, while the file's thread is
// still busy with their saves, is the sheet stored: 战绩 (the last game) and a
// double click in 英雄榜 (game 1) wait for the saves handed over before them.
TEST(ResultWindows, ASheetOpenedWhileItsSaveIsPendingIsTheSheetStored) {
    struct Case {
        const char* opener;
        int game;
        std::function<void(TableFixture&)> open;
    };
    const std::vector<Case> cases = {
        {"战绩", 2, [](TableFixture& f) { Click(f.form.AnNiu[BarScore]); }},
        {"英雄榜 double click", 1,
         [](TableFixture& f) {
             f.view.Hero().Num->setCurrentRow(0);
             f.view.Hero().NumDoubleClicked();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        TableFixture f;
        ScoreWindow& score = f.view.Score();
        auto shown = [&score] {
            std::vector<std::vector<std::string>> lists;
            for (const QListWidget* list : score.State) {
                std::vector<std::string>& lines = lists.emplace_back();
                for (int j = 0; j < list->count(); ++j) lines.push_back(list->item(j)->text().toStdString());
            }
            return lists;
        };
        Held held(f.history.File());
        f.CloseHand(false);  // game 1: the rebels win
        f.CloseHand(true);   // game 2: the emperor wins
        score.hide();
        for (QListWidget* list : score.State) list->clear();  // another sheet on the window meanwhile
        held.ReleaseInAWhile();
        c.open(f);
        EXPECT_TRUE(score.isVisible());
        const std::vector<std::vector<std::string>> opened = shown();
        f.history.Finish();
        const auto stored = f.history.Load(c.game);
        ASSERT_EQ(stored.size(), std::size_t(kHistoryLists));
        ASSERT_NE(stored, f.history.Load(3 - c.game));  // the two games' sheets differ
        EXPECT_EQ(opened, stored);
    }
}

TEST(ResultWindows, HoverPicturesSwapOnceAndBackOnlyOverTheTableOrTheStrip) {
    TableFixture f;
    const auto& ids = f.form.ResIds();
    ImageControl* rules = f.form.AnNiu[BarRules];
    ImageControl* exit = f.form.AnNiu[BarExit];
    MoveOver(rules);
    EXPECT_TRUE(Shows(rules, ids.AnNiuResIds[17]));
    MoveOver(exit);  // straight onto the neighbour: the first keeps its hover picture
    EXPECT_TRUE(Shows(rules, ids.AnNiuResIds[17]));
    EXPECT_TRUE(Shows(exit, ids.AnNiuResIds[19]));

    f.form.img_oper1[0]->show();  // offered
    f.form.img_oper1[0]->setEnabled(true);
    MoveOver(f.form.img_oper1[0]);
    EXPECT_TRUE(Shows(f.form.img_oper1[0], 533));
    MoveOver(f.form.imgDilan);  // the strip resets the bar, not the decision buttons
    EXPECT_TRUE(Shows(rules, ids.AnNiuResIds[16]));
    EXPECT_TRUE(Shows(exit, ids.AnNiuResIds[18]));
    EXPECT_TRUE(Shows(f.form.img_oper1[0], 533));
    MoveOver(f.form.pic1);
    EXPECT_TRUE(Shows(f.form.img_oper1[0], 526));

    // After the first 开始 the reset shows 继续.
    MoveOver(f.form.AnNiu[BarReady]);
    EXPECT_TRUE(Shows(f.form.AnNiu[BarReady], ids.AnNiuResIds[5]));
    f.state.Table.StartPending = false;
    MoveOver(f.form.pic1);
    EXPECT_TRUE(Shows(f.form.AnNiu[BarReady], ids.AnNiuResIds[6]));

    // A flag left set shows no hover picture until a reset has run.
    f.form.Operation[0]->show();
    f.form.Operation[0]->setEnabled(true);
    MoveOver(f.form.Operation[0]);
    EXPECT_TRUE(Shows(f.form.Operation[0], 179));
    f.form.Operation[0]->LoadPicture(178);
    MoveOver(f.form.Operation[0]);
    EXPECT_TRUE(Shows(f.form.Operation[0], 178));
}

TEST(ResultWindows, HeroRowsStayAlignedAndADoubleClickOpensThatGame) {
    TableFixture f;
    HeroWindow& hero = f.view.Hero();
    f.AddGames(6);
    f.state.Table.GameWinners[2][3] = true;
    hero.Num->setCurrentRow(3);
    hero.NumClicked();
    for (QListWidget* grade : hero.Grade) EXPECT_EQ(grade->currentRow(), 3);
    hero.Grade[4]->setCurrentRow(1);
    hero.GradeClicked(4);
    EXPECT_EQ(hero.Num->currentRow(), 1);
    for (QListWidget* grade : hero.Grade) EXPECT_EQ(grade->currentRow(), 1);

    hero.Grade[2]->setCurrentRow(2);
    hero.GradeDoubleClicked(2);  // game 3
    ScoreWindow& score = f.view.Score();
    EXPECT_TRUE(score.isVisible());
    ASSERT_EQ(score.State[0]->count(), 3);
    EXPECT_EQ(score.State[0]->item(2)->text(), QStringLiteral("g3"));
    EXPECT_EQ(score.ID[2]->palette().color(QPalette::WindowText), kNameGreen);
    EXPECT_EQ(score.ID[1]->palette().color(QPalette::WindowText), kNameRed);

    // Nothing selected: the sheet stays, the window shows.
    hero.Num->clearSelection();
    hero.Num->setCurrentRow(-1);
    score.hide();
    hero.NumDoubleClicked();
    EXPECT_TRUE(score.isVisible());
    EXPECT_EQ(score.State[0]->count(), 3);

    f.view.ClearResults();
    EXPECT_FALSE(score.isVisible() || hero.isVisible());
    EXPECT_EQ(hero.Num->count(), 0);
    EXPECT_EQ(score.ID[2]->palette().color(QPalette::WindowText), kNameYellow);
}

// Game 1 stored, game 2's save refused (its folder a symbolic link for that
// save): opened after game 1, game 2 has no lists to read back, and its sheet
// leaves game 1's lines and names' colours as they stand.
TEST(ResultWindows, AGameWhoseSheetWasNotStoredChangesNothingWhenOpened) {
    TableFixture f;
    f.CloseHand(false);  // game 1: the rebels win
    f.history.Finish();
    const QString folder = f.dir.path() + QStringLiteral("/qintar");
    const QString kept = folder + QStringLiteral(".kept");
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().rename(folder, kept));
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    ::testing::internal::CaptureStderr();
    f.CloseHand(true);  // game 2: the emperor wins; its sheet is not stored
    f.history.Finish();
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(kept, folder));
    ASSERT_EQ(f.state.Table.GameCount, 2);
    ASSERT_TRUE(f.history.Load(2).empty());

    HeroWindow& hero = f.view.Hero();
    ScoreWindow& score = f.view.Score();
    auto open = [&hero](int game) {
        hero.Num->setCurrentRow(game - 1);
        hero.NumDoubleClicked();
    };
    struct Shown {
        std::vector<std::vector<QString>> lists;
        std::vector<QColor> names;
    };
    auto shown = [&score] {
        Shown now;
        for (const QListWidget* list : score.State) {
            std::vector<QString>& lines = now.lists.emplace_back();
            for (int j = 0; j < list->count(); ++j) lines.push_back(list->item(j)->text());
        }
        for (const QLabel* name : score.ID) now.names.push_back(name->palette().color(QPalette::WindowText));
        return now;
    };
    open(1);
    ASSERT_TRUE(score.isVisible());
    const Shown first = shown();
    ASSERT_FALSE(first.lists[0].empty());
    for (int v = 0; v < kViewSeats; ++v) {
        ASSERT_NE(f.state.Table.GameWinners[v][1], f.state.Table.GameWinners[v][2]) << v;
        EXPECT_EQ(first.names[v], f.state.Table.GameWinners[v][1] ? kNameGreen : kNameRed) << v;
    }
    open(2);
    EXPECT_TRUE(score.isVisible());
    const Shown after = shown();
    EXPECT_TRUE(after.lists == first.lists) << "game 2's sheet, never stored, changed game 1's lines";
    for (int v = 0; v < kViewSeats; ++v)
        EXPECT_EQ(after.names[v].name().toStdString(), first.names[v].name().toStdString()) << "name " << v;
}

// A double click on a list of the table of hands, as the mouse gives it.
void DoubleClick(QListWidget* list, QPoint at) { testing::DoubleClick(list->viewport(), at); }

TEST(ResultWindows, ADoubleClickOnTheTableOfHandsOpensTheSheetEvenWithNoLines) {
    TableFixture f;
    HeroWindow& hero = f.view.Hero();
    f.view.ShowHero();
    ScoreWindow& score = f.view.Score();
    for (QListWidget* list : {hero.Num, hero.Grade[0], hero.Grade[4]}) {
        score.hide();
        DoubleClick(list, QPoint(10, 10));
        EXPECT_TRUE(score.isVisible()) << list->objectName().toStdString();
    }

    // On a line: that game's sheet.
    f.AddGames(3);
    score.hide();
    DoubleClick(hero.Grade[3], hero.Grade[3]->visualItemRect(hero.Grade[3]->item(1)).center());
    EXPECT_TRUE(score.isVisible());
    EXPECT_EQ(score.State[0]->count(), 2);
}

TEST(ResultWindows, ThePlayerCardShowsBesideThePortraitUntilTheMouseMovesOn) {
    TableFixture f;
    MoveOver(f.form.Tou[2]);  // nobody sits there
    EXPECT_FALSE(f.view.HasInformation());
    MoveOver(f.form.Tou[1]);
    ASSERT_TRUE(f.view.HasInformation());
    InformationWindow& card = f.view.Information();
    EXPECT_TRUE(card.isVisible());
    const std::vector<QString> want = {QStringLiteral("老包"), QStringLiteral("男"),       QStringLiteral("上海"),
                                       QStringLiteral("33"),   QStringLiteral("2500金币"), QStringLiteral("12"),
                                       QStringLiteral("1"),    QStringLiteral("19"),       QStringLiteral("4")};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(card.Inf[i]->text(), want[i]) << i;
    EXPECT_EQ(card.Captions[4]->text(), QStringLiteral("金    币"));
    // The captions stand in one column at 360 twips, sized to their texts, a row every 480 twips from 600.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(card.Captions[i]->pos(), TwipsRect(360, 600 + 480 * i, 0, 0).topLeft()) << i;
        EXPECT_EQ(card.Captions[i]->width(), card.Captions[i]->sizeHint().width()) << i;
    }

    f.state.Players[3] = f.state.Players[1];
    f.state.Players[3].Sex = 0;
    MoveOver(f.form.Tou[3]);  // a card is up: the second portrait changes nothing
    EXPECT_EQ(card.Inf[0]->text(), QStringLiteral("老包"));
    EXPECT_EQ(card.Captions[4]->text(), QStringLiteral("金    币"));
    MoveOver(f.form.pic1);
    EXPECT_FALSE(card.isVisible());
    MoveOver(f.form.Tou[3]);
    EXPECT_EQ(card.Captions[4]->text(), QStringLiteral("信 用 度"));
    EXPECT_EQ(card.Inf[4]->text(), QStringLiteral("77"));
    EXPECT_EQ(card.Inf[1]->text(), QStringLiteral("女"));
    MoveOver(f.form.imgDilan);
    EXPECT_FALSE(card.isVisible());
}

// The session sorts the hand (tests/session/hand_result_test.cpp); the window lays it out as it stands.
TEST(ResultWindows, CardsStillHeldAreLaidFaceUp) {
    TableFixture f;
    SeatState& seat = f.state.Seats[3];
    seat.Cards[0] = {CardCode::Make(14, 8, 7), 0};
    seat.Cards[1] = {CardCode::Make(14, 2, 9), 1};
    seat.Cards[2] = {CardCode::Make(9, 1, 5), 2};
    seat.CardCount = 3;
    const SeatState before = seat;
    f.view.LayoutResultCards(3, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seat.Cards[i].Code, before.Cards[i].Code) << i;
    for (int i = 0; i < 3; ++i) {
        ImageControl* card = f.form.CardImages(3)[i];
        EXPECT_TRUE(card->isVisible()) << i;
        const CardPlace at = ResultCardPlace(3, 3, i, 1.0);
        EXPECT_EQ(card->geometry(), QRect(RoundHalfEven(at.Left), RoundHalfEven(at.Top), 80, 108)) << i;
    }
    EXPECT_TRUE(Shows(f.form.CardImages(3)[2], f.form.ResIds().CardFaceResIds[9]));
}

// The sheet, the table of hands and the player card (over a portrait or a
// video pane) are drawn at their own size on either screen, and fit the small one.
TEST(ResultWindows, KeepTheirOwnSizeOnBothScreens) {
    // Each control's place and font size, in the order the window holds them.
    auto layout = [](const QWidget& window) {
        std::vector<std::pair<QRect, double>> controls;
        for (const QWidget* child : window.findChildren<QWidget*>())
            controls.emplace_back(child->geometry(), child->font().pointSizeF());
        return controls;
    };
    std::vector<std::vector<std::pair<QRect, double>>> large;
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        TableFixture f(screen);
        EXPECT_EQ(f.view.CardSize(), QSize(220, 331));  // the pane card's place is reckoned with it before it is made
        f.view.ShowScore();
        f.view.ShowHero();
        f.view.ShowPlayerCard(1);
        const QRect desk(QPoint(0, 0), screen);
        EXPECT_TRUE(desk.contains(f.view.Information().frameGeometry()));  // the side seat's card, whole on the screen
        EXPECT_EQ(f.view.Score().size(), QSize(679, 479));
        EXPECT_EQ(f.view.Hero().size(), QSize(716, 453));
        EXPECT_EQ(f.view.Information().size(), QSize(220, 331));
        f.view.HidePlayerCard();
        f.view.ShowCard(4, f.state.Players[1], QPoint(560, 200));  // over seat 4's pane
        EXPECT_EQ(f.view.Information().size(), QSize(220, 331));
        const std::vector<const QWidget*> windows = {&f.view.Score(), &f.view.Hero(), &f.view.Information()};
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const QWidget& w = *windows[i];
            EXPECT_TRUE(desk.contains(w.frameGeometry())) << w.objectName().toStdString();
            if (screen.width() == 1024) {
                large.push_back(layout(w));
            } else {
                EXPECT_EQ(layout(w), large[i]) << w.objectName().toStdString();
            }
        }
    }
}

// Sixteen-character names: each heading ends at its own column's right edge,
// so no two run into each other, and shows the name's start.
TEST(ResultWindows, LongNamesStayOverTheirOwnColumns) {
    TableFixture f({800, 600});
    const std::array<std::string, kViewSeats> names = {"一二三四五六七八九十甲乙丙丁戊己", "WWWWWWWWWWWWWWWW",
                                                       "子丑寅卯辰巳午未申酉戌亥天地玄黄", "阿", "mmmmmmmmmmmmmmmm"};
    for (int v = 0; v < kViewSeats; ++v) f.view.ShowSeatInResults(v, names[v], 0);
    ScoreWindow& score = f.view.Score();
    HeroWindow& hero = f.view.Hero();
    auto check = [&](const std::array<QLabel*, 5>& heads, const auto& columns) {
        for (int v = 0; v < kViewSeats; ++v) {
            const QLabel* head = heads[v];
            EXPECT_EQ(head->text(), QString::fromStdString(names[v]));
            EXPECT_LE(head->geometry().right(), columns[v]->geometry().right()) << v;
            EXPECT_FALSE(head->alignment() & (Qt::AlignRight | Qt::AlignHCenter)) << v;
            if (v + 1 < kViewSeats) {
                EXPECT_FALSE(head->geometry().intersects(heads[v + 1]->geometry())) << v;
            }
        }
        EXPECT_EQ(heads[3]->width(), heads[3]->sizeHint().width());  // a short name keeps its own width
    };
    check(score.ID, score.State);
    check(hero.ID, hero.Grade);
}

// Seating builds neither result window: each takes the seats' names and portraits when it is first made, as it
// would have shown them (a name without a portrait keeps the last portrait; emptied results forget them).
TEST(ResultWindows, SeatsShownBeforeTheWindowsAreMadeAppearInThem) {
    TableFixture f;
    const auto& avatars = f.form.ResIds().AvatarResIds;
    f.view.ShowSeatInResults(1, "老包", 3);
    f.view.ShowSeatInResults(1, "Bob", -1);
    f.view.ShowSeatInResults(2, "Carol", 4);
    EXPECT_FALSE(f.view.HasScore());
    EXPECT_FALSE(f.view.HasHero());
    HeroWindow& hero = f.view.Hero();
    EXPECT_EQ(hero.ID[1]->text(), QStringLiteral("Bob"));
    EXPECT_TRUE(Shows(hero.Tou[1], avatars[3]));
    EXPECT_EQ(hero.ID[2]->text(), QStringLiteral("Carol"));
    f.view.ClearResults();
    f.view.ShowSeatInResults(3, "大卫", 5);
    ScoreWindow& score = f.view.Score();
    EXPECT_TRUE(score.ID[1]->text().isEmpty());
    EXPECT_FALSE(score.Tou[1]->HasPicture());
    EXPECT_EQ(score.ID[3]->text(), QStringLiteral("大卫"));
    EXPECT_TRUE(Shows(score.Tou[3], avatars[5]));
    EXPECT_EQ(hero.ID[3]->text(), QStringLiteral("大卫"));  // a window already made takes a seat at once
}

// The card beside a portrait and over a pane, on a framed table and on the two
// screens the table fills; a card that would reach past the screen's edge
// stands on the screen at its size.
TEST(ResultWindows, PlayerCardPlaces) {
    const QSize card(220, 331);
    const CardAnchor framed{QRectF(108, 70, 1024, 768), 796, QRect(0, 0, 1280, 1024), 1.0, 1.0};
    const CardAnchor large{QRectF(0, 0, 1024, 768), 768, QRect(0, 0, 1024, 768), 1.0, 1.0};
    const CardAnchor small{QRectF(0, 0, 800, 600), 600, QRect(0, 0, 800, 600), 0.78125, 0.78125};
    struct Case {
        const CardAnchor& anchor;
        int view;
        bool overPane;
        QPoint at;
    };
    const std::vector<Case> cases = {
        {framed, 0, false, {108, 70 + 334}},
        {framed, 1, false, {108, 70 + 382}},
        {framed, 2, false, {108, 70 + 88}},
        {framed, 3, false, {108 + 1024 - 220, 158}},
        {framed, 4, true, {108 + 1024 - 220, 452 + 3}},  // 50 twips lower over a pane
        {large, 1, false, {0, 369}},
        {large, 4, true, {804, 372}},
        {small, 0, false, {0, 180}},  // 0.30 of the window's height from the screen's top
        {small, 2, true, {0, 66 + 3}},
        {small, 1, false, {0, 600 - 331}},  // 288 would end at 619: back on the screen
        {small, 4, false, {580, 600 - 331}},
        {small, 1, true, {0, 600 - 331}},
        {small, 4, true, {580, 600 - 331}},
    };
    for (const Case& c : cases) {
        const QPoint at = PlayerCardPlace(c.view, c.overPane, card, c.anchor);
        EXPECT_EQ(at, c.at) << c.view << (c.overPane ? " over its pane" : " by its portrait");
        EXPECT_TRUE(c.anchor.Screen.contains(QRect(at, card))) << c.view;
    }
}

TEST(ResultWindows, RulesPageOnlyOverHttp) {
    EXPECT_EQ(RulesPageUrl(QStringLiteral("http://games.example:8080/x?y")).toString(),
              QStringLiteral("http://games.example:8080/gameinfo/qintar/index.php"));
    EXPECT_TRUE(RulesPageUrl(QStringLiteral("file:///etc")).isEmpty());
    EXPECT_TRUE(RulesPageUrl(QStringLiteral("javascript:alert(1)")).isEmpty());
    EXPECT_TRUE(RulesPageUrl(QStringLiteral("")).isEmpty());
}

}  // namespace
}  // namespace qintar
