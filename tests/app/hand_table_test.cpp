// A hand on the real table window, offscreen: the deal laid out (each card's
// face where the card stands in the hand's order), other seats' plays drawn at
// their places on both screen sizes, and the mouse on the real card pictures
// and buttons, with the play commands read where they arrive, at a scripted
// game server on 127.0.0.1. Hostile commands end without a crash.
#include "app/client.h"
#include "link/startup/command_line.h"
#include "platform/endpoints/runtime_folder.h"
#include "platform/endpoints/window_endpoint.h"
#include "play/hand.h"
#include "play/layout.h"
#include "play/relay.h"
#include "play/selection.h"
#include "scripted_server/scripted_server.h"
#include "services/picture_resources.h"
#include "support/hand_commands.h"
#include "support/process_helpers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace qintar {
namespace {

// The control shows resource picture resId.
bool Shows(const ImageControl* c, int resId) {
    const QImage want = QPixmap::fromImage(ResourceImage(resId)).toImage();
    return !want.isNull() && c->pixmap().toImage() == want;
}

using testing::Cmd;
using testing::Deal;
using testing::DealtHand;
using testing::Play;
using testing::WaitUntil;

constexpr int kOwn = 0x04;
constexpr int kV2 = 0x10, kV3 = 0x01, kV4 = 0x02;

class HandTable : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const bool small = GetParam() == 800;
        client.SetProcessEnd([] {});
        StartTableWindow(app.Form, app.State.View, small ? QSize(800, 600) : QSize(1024, 768));
        app.Form.NewGameReset();
        app.Form.show();
        GameState& gs = app.State;
        gs.Login.LoggedIn = true;
        gs.Seats[0].SeatMask = kOwn;
    }

    void Send(Command c) { app.Session.ProcessCommand(c); }

    // Deals DealtHand() and runs the deal's showing to its end.
    void DealAndShow() {
        Send(Deal(DealtHand()));
        EXPECT_TRUE(app.Form.TimerJiePai->isActive());
        EXPECT_EQ(app.Form.TimerJiePai->interval(), 200);
        app.Form.TimerJiePai->stop();
        // The cards come out one per tick in the order dealt, 19.8 (17.1 on small screens) apart.
        for (int k = 0; k < 16; ++k) app.Session.DealAnimationStep();
        const GameState& gs = app.State;
        for (int k = 0; k < 16; ++k) {
            ImageControl* card = OwnPicture(k);
            EXPECT_TRUE(card->isVisible()) << k;
            EXPECT_EQ(card->pos(), QPoint(RoundHalfEven(DealCardLeft(k, gs.View.ScreenScaleX)), gs.Table.CardBaseTop))
                << k;
        }
        EXPECT_FALSE(OwnPicture(16)->isVisible());
        for (int k = 16; k <= 33; ++k) app.Session.DealAnimationStep();
    }

    ImageControl* OwnPicture(int slot) { return app.Form.cardImage0[app.State.Seats[0].Cards[slot].ImageIndex]; }
    // The own hand as the player sees it: each card of the hand, in hand order,
    // shows its own face (a marked joker its role's portrait) at its place in
    // the row, so that what a press raises or a play sends is the card seen there.
    void ExpectHandShownInOrder() {
        const GameState& gs = app.State;
        const SeatState& hand = gs.Seats[0];
        const ImageResIdTables& ids = app.Form.ResIds();
        const int n = HeldCount(hand);
        for (int i = 0; i + 1 < n; ++i)
            ASSERT_FALSE(HandOrderBefore(hand.Cards[i + 1].Code, hand.Cards[i].Code)) << "the hand is sorted " << i;
        for (int i = 0; i < n; ++i) {
            const CardCode code = hand.Cards[i].Code;
            const int face = code.IsMarkedJoker() ? ids.PortraitResIds[code.CardRank() == kBigJoker ? 0 : 1]
                                                  : ids.CardFaceResIds[code.PictureKey()];
            ImageControl* card = OwnPicture(i);
            EXPECT_TRUE(card->isVisible()) << i;
            EXPECT_TRUE(Shows(card, face)) << "card " << i << " shows another face than its own";
            EXPECT_EQ(card->pos(),
                      QPoint(RoundHalfEven(OwnHandCardLeft(n, i, gs.View.ScreenScaleX)), gs.Table.CardBaseTop))
                << i;
        }
    }
    int SlotOfRank(int rank) {
        const SeatState& hand = app.State.Seats[0];
        for (int i = 0; i < hand.CardCount; ++i)
            if (hand.Cards[i].Code.CardRank() == rank) return i;
        return -1;
    }
    bool Raised(int slot) { return OwnPicture(slot)->y() < app.State.Table.CardBaseTop; }

    // A press (and release) of the mouse at a point of the table, on whatever lies there.
    void PressAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* table = app.Form.pic1;
        QWidget* target = table->childAt(at);
        if (target == nullptr) target = table;
        const QPointF local = target->mapFrom(table, at);
        const QPointF global = target->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    // The visible strip of an own card (the next card covers the rest).
    QPoint OnCard(int slot) { return OwnPicture(slot)->geometry().topLeft() + QPoint(4, 60); }
    QPoint OnButton(QWidget* w) { return w->geometry().center(); }

    // The own plays queued for the server, oldest first.
    std::vector<Command> QueuedPlays() {
        std::vector<Command> plays;
        const CommandLink& link = app.Link;
        for (std::size_t at = link.SendRead; at != link.SendWrite; at = (at + kCommandSize) % CommandLink::kRingSize) {
            Command cmd;
            for (std::size_t i = 0; i < kCommandSize; ++i) cmd[i] = link.SendRing[(at + i) % CommandLink::kRingSize];
            if (cmd[kTypeOffset] == CmdMyPlay) plays.push_back(cmd);
        }
        return plays;
    }
    // Each own card of the first `count` slots (the whole hand by default) is shown where its raised mark puts
    // it: a fifth of its height above the base line while raised, on the base line otherwise.
    void ExpectDrawnAsMarked(int count = -1) {
        const GameState& gs = app.State;
        const int n = count < 0 ? HeldCount(gs.Seats[0]) : count;
        const int base = gs.Table.CardBaseTop;
        for (int i = 0; i < n; ++i) {
            const ImageControl* card = OwnPicture(i);
            const bool marked = gs.Hand.OwnRaised[i];
            EXPECT_TRUE(card->isVisible()) << i;
            EXPECT_EQ(card->y(), marked ? RoundHalfEven(RaisedTop(base, card->height())) : base)
                << "card " << i << (marked ? " is raised but drawn elsewhere" : " is down but drawn elsewhere");
        }
    }
    // The ranks of the own cards drawn raised, in hand order.
    std::vector<int> RanksShownRaised() {
        std::vector<int> ranks;
        const SeatState& hand = app.State.Seats[0];
        for (int i = 0; i < HeldCount(hand); ++i)
            if (Raised(i)) ranks.push_back(hand.Cards[i].Code.CardRank());
        return ranks;
    }
    // A click on 出牌 queues a play of exactly the cards drawn raised, in hand order, and nothing when none is.
    void ExpectPlayButtonSendsWhatShowsRaised() {
        std::vector<std::uint8_t> ids;
        const SeatState& hand = app.State.Seats[0];
        for (int i = 0; i < HeldCount(hand); ++i)
            if (Raised(i)) ids.push_back(hand.Cards[i].Code.CardId());
        const std::size_t before = QueuedPlays().size();
        ASSERT_TRUE(app.Form.Operation[0]->isVisible());
        PressAt(OnButton(app.Form.Operation[0]));
        const std::vector<Command> plays = QueuedPlays();
        if (ids.empty()) {
            EXPECT_EQ(plays.size(), before) << "nothing shows raised, yet a play went out";
            EXPECT_FALSE(app.Notice.isVisible());
            return;
        }
        ASSERT_EQ(plays.size(), before + 1) << "the raised cards were not played";
        const Command& play = plays.back();
        EXPECT_EQ(play[15], 2);
        ASSERT_EQ(static_cast<std::size_t>(play[17]), ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) EXPECT_EQ(play[20 + k], ids[k]) << k;
    }
    // The own lead: a new trick with the local player first.
    void Lead() { Send(Play(kV2, kOwn, 1)); }

    Client client;

    ClientTestView app = client.Test();
};

TEST_P(HandTable, DealLaysOutTheHandAndOtherSeatsPlaysStandInTheirRows) {
    for (ImageControl* mark : app.Form.OK) mark->show();
    DealAndShow();
    for (int v = 0; v < kViewSeats; ++v) EXPECT_TRUE(app.Form.OK[v]->isHidden()) << "the deal hides every ready mark";
    const GameState& gs = app.State;
    const double s = gs.View.ScreenScaleX;
    ASSERT_EQ(gs.Seats[0].CardCount, 33);
    ExpectHandShownInOrder();
    EXPECT_TRUE(app.Form.img_Beishu->isVisible());

    // A declaration at view 4 puts its emblem beside the right frame.
    MainForm& form = app.Form;
    Send(Cmd(CmdEmperor, {{8, 2}, {10, 2}, {11, kV4}}));
    const QRectF ml = form.DesignRect(ControlKey{FormControl::ImageML, 0});
    const QRectF mr = form.DesignRect(ControlKey{FormControl::ImageMR, 0});
    EXPECT_TRUE(form.sign[0]->isVisible());
    EXPECT_EQ(form.sign[0]->x(), RoundHalfEven(mr.left() + 10 * s));
    EXPECT_EQ(form.sign[0]->y(), RoundHalfEven(ml.top() + ml.height() + 40 * s));
    // The guard's offer: 暗保 at the first button's home, 明保 100 pixels (never scaled) right of it.
    Send(Cmd(CmdGuard, {{12, 1}}));
    const QRectF home = form.DesignRect(ControlKey{FormControl::img_oper1, 0});
    EXPECT_TRUE(form.img_oper1[4]->isVisible() && form.img_oper1[5]->isVisible());
    EXPECT_EQ(form.img_oper1[4]->pos(), QPoint(RoundHalfEven(home.left()), RoundHalfEven(home.top())));
    EXPECT_EQ(form.img_oper1[5]->x(), RoundHalfEven(home.left()) + 100);
    EXPECT_EQ(form.Time_Img->pos(), QPoint(RoundHalfEven(800 * s), RoundHalfEven(500 * s)));
    EXPECT_TRUE(form.Number->isVisible());
    EXPECT_EQ(app.State.Hand.PendingChoice, 3);

    // View 2 plays three 9s: pictures 33, 32 and 31 of its row.
    Send(Play(kV2, kV3, 1, {CardCode::Make(9, 8, 90), CardCode::Make(9, 4, 91), CardCode::Make(9, 1, 92)}));
    const CardImageRow& row = app.Form.CardImages(2);
    const double left0 = RoundHalfEven(195 * s - (17.6 * s * s * 2 + 46 * s) / 2);
    for (int k = 0; k < 3; ++k) {
        ImageControl* card = row[33 - k];
        EXPECT_TRUE(card->isVisible()) << k;
        EXPECT_EQ(card->x(), RoundHalfEven(left0 + 17.6 * s * s * k)) << k;
        EXPECT_EQ(card->y(), RoundHalfEven(RoundHalfEven(105 * s) + (s < 1 ? 20 * s : 0))) << k;
        EXPECT_EQ(card->width(),
                  RoundHalfEven(left0 + 17.6 * s * s * k + 80 * s) - RoundHalfEven(left0 + 17.6 * s * s * k));
    }
    // The clock stands at view 3; a pass there later shows its bubble.
    const QRectF clock = app.Form.DesignRect(ControlKey{FormControl::Time_Img, 0});
    EXPECT_EQ(app.Form.Time_Img->x(), RoundHalfEven((1024 - 15) * s - 2.5 * clock.width()));
    Send(Play(kV3, kV4, 2));
    EXPECT_TRUE(app.Form.Speak[3]->isVisible());
    // A new trick takes every face-up card off the table.
    Send(Play(kV4, kOwn, 1));
    EXPECT_FALSE(row[33]->isVisible());
    EXPECT_FALSE(app.Form.Speak[3]->isVisible());
    EXPECT_TRUE(app.Form.Operation[0]->isVisible());
    EXPECT_FALSE(app.Form.Operation[2]->isVisible());
    EXPECT_EQ(app.Form.Operation[0]->x(), RoundHalfEven(526 * s));
}

// The deal lets each own picture take its picture's size: a picture left from
// the last hand would give it the large screen's card, reaching over the own
// name box on the small screen. Every hand's cards have the table's card size.
TEST_P(HandTable, EveryHandsCardsHaveTheTablesCardSize) {
    const double s = app.State.View.ScreenScaleX;
    const QSize card(RoundHalfEven(90 * s), RoundHalfEven(120 * s));
    for (int hand = 1; hand <= 2; ++hand) {
        DealAndShow();
        for (int i = 0; i < 33; ++i) EXPECT_EQ(OwnPicture(i)->size(), card) << "hand " << hand << " card " << i;
    }
}

// The emperor's card given away and handed back joins the hand in its order,
// the hand laid out again: every card shows its own face where it stands.
TEST_P(HandTable, TheEmperorsCardHandedBackJoinsTheHandInItsOrder) {
    DealAndShow();
    Send(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kOwn}, {168, kV3}}));
    ASSERT_EQ(app.State.Seats[0].CardCount, 32);
    Send(testing::Wire(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kV3}, {168, kOwn}})).Card(169, testing::EmperorCard(15)));
    const SeatState& hand = app.State.Seats[0];
    ASSERT_EQ(hand.CardCount, 33);
    EXPECT_TRUE(hand.Cards[0].Code == testing::EmperorCard(15) || hand.Cards[1].Code == testing::EmperorCard(15));
    ExpectHandShownInOrder();
}

TEST_P(HandTable, TheMouseRaisesPlaysIsRefusedTakesAHintAndPasses) {
    tools::ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    std::string error;
    auto steps = tools::ParseScenario("accept\nawait-close timeout=60000\n", error);
    ASSERT_TRUE(steps) << error;
    server.Run(*steps);
    app.StartupCalls.ConnectDirect("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitUntil([&] { return app.Socket.State() == GameSocket::kConnected; }));
    app.StartupCalls.SetMainLoopRunning(true);
    auto myPlays = [&] {
        std::vector<Command> plays;
        for (const Command& c : server.Received())
            if (c[kTypeOffset] == CmdMyPlay) plays.push_back(c);
        return plays;
    };

    DealAndShow();
    ASSERT_TRUE(WaitUntil([&] {
        for (const Command& c : server.Received())
            if (c[kTypeOffset] == CmdDealShown && c[kSeatMaskOffset] == kOwn) return true;
        return false;
    }));
    Send(Play(kV2, kOwn, 1));

    // A press on a 9 raises all four 9s; a press on a 6 does nothing.
    const int six = SlotOfRank(6);
    PressAt(OnCard(six));
    EXPECT_FALSE(Raised(six));
    const int nine = SlotOfRank(9);
    PressAt(OnCard(nine));
    std::vector<std::uint8_t> ids;
    const SeatState& hand = app.State.Seats[0];
    for (int i = 0; i < hand.CardCount; ++i) {
        EXPECT_EQ(Raised(i), hand.Cards[i].Code.CardRank() == 9) << i;
        if (Raised(i)) ids.push_back(hand.Cards[i].Code.CardId());
    }
    ASSERT_EQ(ids.size(), 4u);
    const int raisedTop = RoundHalfEven(RaisedTop(app.State.Table.CardBaseTop, OwnPicture(nine)->height()));
    EXPECT_EQ(OwnPicture(nine)->y(), raisedTop);

    // 出牌 sends them.
    PressAt(OnButton(app.Form.Operation[0]));
    ASSERT_TRUE(WaitUntil([&] { return myPlays().size() == 1; }));
    Command expected = Cmd(CmdMyPlay, {{6, kOwn}, {15, 2}, {17, 4}, {18, 1}});
    for (std::size_t i = 0; i < ids.size(); ++i) expected[20 + i] = ids[i];
    EXPECT_EQ(myPlays()[0], expected);
    EXPECT_FALSE(app.Form.Operation[0]->isVisible());
    EXPECT_EQ(hand.CardCount, 29);
    const int played = app.State.Hand.ShownCards[0][0];
    EXPECT_TRUE(app.Form.cardImage0[played]->isVisible());

    // Next turn against two 10s: one ace alone is refused and the notice goes by itself (after a tenth of its
    // 3 s here).
    client.SetTimeScale(0.1);
    Send(Play(kV3, kOwn, 2, {CardCode::Make(10, 8, 80), CardCode::Make(10, 4, 81)}));
    const int ace = SlotOfRank(14);
    PressAt(OnCard(ace));  // two aces rise
    PressAt(OnCard(ace));  // the pressed one goes down again
    PressAt(OnButton(app.Form.Operation[0]));
    const QWidget* notice = &app.Notice;  // the notice the wiring handed to the table view
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(WaitUntil([&] { return !notice->isVisible(); }));
    EXPECT_EQ(myPlays().size(), 1u);

    // 提示 lowers the ace and raises two cards that beat the 10s.
    PressAt(OnButton(app.Form.Operation[1]));
    int up = 0;
    for (int i = 0; i < hand.CardCount; ++i) {
        if (!Raised(i)) continue;
        ++up;
        EXPECT_GT(hand.Cards[i].Code.CardRank(), 10);
    }
    EXPECT_EQ(up, 2);

    // 过 passes and lowers them.
    PressAt(OnButton(app.Form.Operation[2]));
    ASSERT_TRUE(WaitUntil([&] { return myPlays().size() == 2; }));
    EXPECT_EQ(myPlays()[1], Cmd(CmdMyPlay, {{6, kOwn}, {15, 1}}));
    for (int i = 0; i < hand.CardCount; ++i) EXPECT_FALSE(Raised(i)) << i;

    // Out of turn a right press plays nothing; a played card never rises. A
    // keep-alive queued after the press reaches the server after anything the
    // press would have queued.
    PressAt(OnCard(SlotOfRank(12)));
    PressAt(OnCard(SlotOfRank(12)), Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(SlotOfPicture(hand, played), -1);
    auto keepAlives = [&] {
        return std::count_if(server.Received().begin(), server.Received().end(),
                             [](const Command& c) { return c[kTypeOffset] == CmdKeepAlive; });
    };
    const auto keepAlivesBefore = keepAlives();
    app.Session.KeepAliveTick();
    ASSERT_TRUE(WaitUntil([&] { return keepAlives() > keepAlivesBefore; }));
    EXPECT_EQ(myPlays().size(), 2u);
    // A left press on the table lowers everything.
    PressAt(QPoint(500, 200));
    for (int i = 0; i < hand.CardCount; ++i) EXPECT_FALSE(Raised(i)) << i;
    app.Socket.Close();
}

// Every path that lays out or changes the own hand draws each card at the
// height its raised mark says, and 出牌 then sends what shows raised: nothing
// when nothing is; after a press, the group that suits the lead. The paths
// that lay the hand along the base line (the deal, the emperor's card handed
// to the own seat, a new hand) lower every card; the others keep the cards
// that stayed raised with those cards.
TEST_P(HandTable, EveryPathDrawsTheOwnCardsAtTheirMarksAndThePlayButtonSendsWhatShowsRaised) {
    const auto press = [&](int rank, int nth = 0) {
        const SeatState& hand = app.State.Seats[0];
        for (int i = 0; i < hand.CardCount; ++i)
            if (hand.Cards[i].Code.CardRank() == rank && nth-- == 0) return PressAt(OnCard(i));
        ADD_FAILURE() << "no card of rank " << rank;
    };
    const auto handOverToTheOwnSeat = [&] {
        Send(testing::Wire(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kV3}, {168, kOwn}}))
                 .Card(169, testing::EmperorCard(15)));
    };
    const auto giveTheEmperorsCardAway = [&] { Send(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kOwn}, {168, kV3}})); };
    struct Case {
        const char* name;
        std::function<void()> path;
        std::vector<int> raisedAfter;  // the ranks that show raised after the path
    };
    const std::vector<Case> cases = {
        {"the deal's showing: a press while it runs",
         [&] {
             Send(Deal(DealtHand()));
             app.Form.TimerJiePai->stop();
             for (int k = 0; k < 5; ++k) app.Session.DealAnimationStep();
             PressAt(OnCard(2));  // a 9: every 9 of the hand rises, also those not shown yet
             for (int k = 5; k <= 33; ++k) {
                 app.Session.DealAnimationStep();
                 ExpectDrawnAsMarked(std::min(k + 1, 33));
             }
         },
         {}},
        {"the emperor's card handed to the own seat",
         [&] {
             DealAndShow();
             giveTheEmperorsCardAway();
             press(13);  // the three kings rise
             press(13, 1);
             press(13, 2);  // one king stays raised
             ASSERT_EQ(RanksShownRaised(), std::vector<int>{13});
             handOverToTheOwnSeat();
         },
         {}},
        {"the emperor's card given away",
         [&] {
             DealAndShow();
             press(9);
             giveTheEmperorsCardAway();
         },
         {9, 9, 9, 9}},
        {"a declaration",
         [&] {
             DealAndShow();
             press(kBigJoker);  // both big jokers, the emperor's card among them
             Send(Cmd(CmdEmperor, {{8, 2}, {10, 2}, {11, kOwn}}));
         },
         {kBigJoker, kBigJoker}},
        {"the own play",
         [&] {
             DealAndShow();
             Lead();
             press(9);
             ExpectPlayButtonSendsWhatShowsRaised();
         },
         {}},
        {"a refused play",
         [&] {
             DealAndShow();
             Send(Play(kV3, kOwn, 2, {CardCode::Make(10, 8, 80), CardCode::Make(10, 4, 81)}));
             press(14);     // two aces rise
             press(14, 0);  // the first goes down again
             PressAt(OnButton(app.Form.Operation[0]));
             EXPECT_TRUE(app.Notice.isVisible());
         },
         {14}},
        {"a hint",
         [&] {
             DealAndShow();
             Lead();
             press(13);
             PressAt(OnButton(app.Form.Operation[1]));  // the kings go down, the 7s rise
         },
         {7, 7, 7}},
        {"过",
         [&] {
             DealAndShow();
             Send(Play(kV3, kOwn, 2, {CardCode::Make(8, 8, 80)}));
             press(9);
             PressAt(OnButton(app.Form.Operation[2]));
         },
         {}},
        {"the turn run out",
         [&] {
             DealAndShow();
             Lead();
             press(13);
             app.State.Hand.Countdown = 0;
             app.Session.PlayStep();  // the hint's 7s are played
         },
         {}},
        {"a new hand",
         [&] {
             DealAndShow();
             press(9);
             DealAndShow();
         },
         {}},
        {"a reconnect",
         [&] {
             DealAndShow();
             Lead();
             press(9);
             WindowEndpoint lobby;  // the lobby the lost link restores
             ASSERT_TRUE(lobby.Open(*OpenRuntimeFolder(), kDefaultHallTitle, [](const WindowMessage&) {}));
             ASSERT_TRUE(app.Session.LinkDown());
             ASSERT_FALSE(app.State.Login.LoggedIn);
             Send(testing::Wire(CmdReconnectReply).At(15, 1));
             ASSERT_TRUE(app.State.Login.LoggedIn);
         },
         {9, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.State.Hand.LastPlay = 0;  // each case's presses answer a free lead
        c.path();
        ExpectDrawnAsMarked();
        EXPECT_EQ(RanksShownRaised(), c.raisedAfter);
        // At the own lead 出牌 sends what shows raised.
        Lead();
        ExpectDrawnAsMarked();
        ExpectPlayButtonSendsWhatShowsRaised();
        if (!c.raisedAfter.empty()) continue;
        // Nothing was raised: a press on a queen raises the three queens, and 出牌 sends exactly them.
        press(12);
        ExpectDrawnAsMarked();
        EXPECT_EQ(RanksShownRaised(), (std::vector<int>{12, 12, 12}));
        ExpectPlayButtonSendsWhatShowsRaised();
    }
}

TEST_P(HandTable, HostileCommandsEndWithoutACrash) {
    DealAndShow();
    std::vector<Command> hostile;
    // Plays of up to 255 cards, garbage cards, every mask and trick state.
    Command huge = Play(kV2, kOwn, 2, {}, 1);
    huge[17] = 255;
    for (int i = 20; i < 272; ++i) huge[i] = static_cast<std::uint8_t>(i * 7);
    hostile.push_back(huge);
    hostile.push_back(Play(0xFF, 0xFF, 255, std::vector<CardCode>(38, CardCode::Make(8, 1, 3))));
    // A seat playing far more than it holds, again and again.
    for (int r = 0; r < 4; ++r)
        hostile.push_back(Play(kV3, kV4, 2, std::vector<CardCode>(30, CardCode::Make(7, 2, 5))));
    // The emperor's card handed to the local player forty times, and given by it without holding it.
    for (int r = 0; r < 40; ++r) {
        hostile.push_back(testing::Wire(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kV3}, {168, kOwn}}))
                              .Card(169, CardCode::Make(kBigJoker, 0, 100 + r % 20)));
    }
    for (int r = 0; r < 40; ++r) hostile.push_back(Cmd(CmdEmperor, {{8, 2}, {10, 3}, {11, kOwn}, {168, kV2}}));
    // Kicks, rebels and a guard with masks past the seats; hand-overs with 255 cards left.
    hostile.push_back(Cmd(CmdRebel, {{12, 2}, {168, 0xE0}, {169, 0xFF}, {170, 0x40}, {171, 0x21}}));
    hostile.push_back(Cmd(CmdKick, {{12, 2}, {168, 0xFF}, {169, 0x80}, {170, 0x3F}}));
    hostile.push_back(Cmd(CmdEmperor, {{8, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}}));
    hostile.push_back(Cmd(CmdGuard, {{12, 1}}));
    hostile.push_back(Cmd(CmdHandOver, {{6, 0xFF}, {16, 255}}));
    hostile.push_back(Deal(DealtHand(), 200));
    QRandomGenerator random(12);
    for (int r = 0; r < 400; ++r) {
        Command c{};
        for (auto& b : c) b = static_cast<std::uint8_t>(random.bounded(256));
        c[kTypeOffset] = static_cast<std::uint8_t>(random.bounded(1, 10));
        // Results that wait for an animation are left out: each would hold the test 3 s.
        if (c[kTypeOffset] == CmdEmperor && c[10] == 1) c[10] = 2;
        if (c[kTypeOffset] == CmdGuard && c[12] == 2) c[12] = 3;
        if (c[kTypeOffset] == CmdRebel) c[8] = 0;
        if (c[kTypeOffset] == CmdKick) c[11] = 0;
        if (c[kTypeOffset] == CmdPlay)
            for (int k = 0; k < 63; ++k) c[20 + 4 * k] &= 0x0F;  // no marked guard's card
        hostile.push_back(c);
    }
    for (Command& c : hostile) app.Session.ProcessCommand(c);
    for (int k = 0; k < 40; ++k) app.Session.DealAnimationStep();
    const GameState& gs = app.State;
    for (int v = 0; v < kViewSeats; ++v) {
        EXPECT_GE(gs.Seats[v].CardCount, 0);
        EXPECT_LE(gs.Seats[v].CardCount, kMaxCards);
    }
    EXPECT_LE(gs.Hand.LastPlayCount, kMaxCards);
}

INSTANTIATE_TEST_SUITE_P(Screens, HandTable, ::testing::Values(1024, 800));

}  // namespace
}  // namespace qintar
