// Writes pictures of the table window, offscreen, at 1024 x 768, 800 x 600
// and 1280 x 1024: the empty table after start-up, the same table in the
// middle of a hand with five players seated, the top seats with long names
// (video off, then on), that hand with the own camera's picture and the four
// others' video in their panes (test patterns), and, at 1024 x 768 and
// 800 x 600, a series of an event animation playing in GIFplayer: one picture
// for every frame shown, one after the last loop (blank) and one after the
// control was hidden.
//
//     table_shots OUTDIR [ANIMATION_ID [LOOPS]]    (default: 420, 1 loop)
//
// Every picture comes from the built-in artwork; a control whose picture is
// missing gets a labelled stand-in, so a gap shows at once.

#include "../shot_support.h"
#include "table/main_form.h"
#include "table/pane_bar.h"
#include "table/result_table_view.h"
#include "table/table_video_panes.h"
#include "video/camera/frame_codec.h"
#include "video/camera/test_pattern.h"
#include "video/peer/peer_video.h"

#include "services/picture_resources.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFont>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace qintar;

namespace {

QPixmap StandIn(QSize size, const QString& text, QColor fill, QColor ink = Qt::white) {
    QPixmap pm(size.expandedTo(QSize(4, 4)));
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(fill.darker(160));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    p.setPen(ink);
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(std::max(8, std::min(pm.height() / 2, 14)));
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return pm;
}

QPixmap CardStandIn(QSize size, int rank, int suit) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(250, 250, 244));
    p.setPen(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    static const char* ranks[] = {"6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "小王", "大王"};
    static const char* suits[] = {"♦", "♣", "♥", "♠"};
    const bool red = suit == 0 || suit == 2 || rank == 17;
    p.setPen(red ? QColor(200, 20, 20) : QColor(20, 20, 20));
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(size.height() / 7);
    f.setBold(true);
    p.setFont(f);
    const QString label =
        QString::fromUtf8(ranks[rank - 6]) + (rank >= 16 ? QString() : QString::fromUtf8(suits[suit]));
    p.drawText(QRect(5, 3, size.width() - 6, size.height() / 3), Qt::AlignLeft | Qt::AlignTop, label);
    return pm;
}

void StandInIfBlank(ImageControl* c, const QString& text, QColor fill) {
    if (!c->HasPicture()) c->SetPicture(StandIn(c->size(), text, fill));
}

// The card's face from the artwork, or a drawn stand-in where it is missing.
void ShowCard(MainForm& form, ImageControl* c, int rank, int suit) {
    const int key = rank + 16 * (rank >= 16 ? 0 : suit);
    if (!c->LoadPicture(form.ResIds().CardFaceResIds[key])) c->SetPicture(CardStandIn(c->size(), rank, suit));
}

// n distinct cards of one pack, every second one from the seed on (then the
// ones between), in hand order: rank descending, then suit descending.
struct Card {
    int rank, suit;
};
std::vector<Card> Hand(int n, int seed) {
    std::vector<Card> all;
    for (int r = 17; r >= 6; --r)
        for (int s = 3; s >= 0; --s) {
            if (r >= 16 && s > 0) continue;
            all.push_back({r, s});
        }
    std::vector<std::size_t> picked;
    for (std::size_t start : {std::size_t(seed), std::size_t(seed) + 1})
        for (std::size_t i = start; i < all.size() && picked.size() < std::size_t(n); i += 2) picked.push_back(i);
    std::sort(picked.begin(), picked.end());
    std::vector<Card> hand;
    for (std::size_t i : picked) hand.push_back(all[i]);
    return hand;
}

void FillHand(MainForm& form, GameState& state) {
    const double X = state.View.ScreenScaleX, Y = state.View.ScreenScaleY;
    const QStringList names = {QStringLiteral("我自己"), QStringLiteral("左边的玩家"), QStringLiteral("老张"),
                               QStringLiteral("小李飞刀"), QStringLiteral("右边的玩家")};
    const QStringList levels = {QStringLiteral("第十二级"), QStringLiteral("第三级"), QStringLiteral("第四十级"),
                                QStringLiteral("第一级"), QStringLiteral("第七级")};
    const int coins[] = {12800, 530, 99999, 20, 4410};
    for (int v = 0; v < 5; ++v) {
        form.Nid[v]->setText(QStringLiteral("[ ] ") + names[v]);
        form.Cash[v]->setText(QString::number(coins[v]) + QStringLiteral("金币"));
        form.Level[v]->setText(levels[v]);
        if (!form.Tou[v]->LoadPicture(form.ResIds().AvatarResIds[v * 3]))
            form.Tou[v]->SetPicture(StandIn(form.Tou[v]->size(), QStringLiteral("头像"), QColor(70, 90, 140)));
        form.Tou[v]->show();
    }
    form.name1->setText(names[1]);
    form.name2->setText(names[4]);
    form.Location->setText(QStringLiteral("擎穹二区 第8桌"));

    // The stake banner went up during the decisions, before any card was played.
    form.img_Beishu->LoadPicture(430 + 2);
    StandInIfBlank(form.img_Beishu, QStringLiteral("加倍 ×2"), QColor(150, 30, 30));
    form.img_Beishu->show();
    form.BringToFront(form.img_Beishu);

    // The own hand along the bottom, centred on 460 and stepping 20 (0.26 x 80 on the small
    // scale), two cards raised; the location strip stays in front of it.
    const std::vector<Card> own = Hand(24, 0);
    const int n = int(own.size());
    const bool small = X < 1.0;
    const double start = 460 * X - ((n - 1) * 17.6 * X * X + 46 * X) / 2 - (small ? 2.7 * X : 0);
    for (int k = 0; k < n; ++k) {
        ImageControl* c = form.cardImage0[k];
        const double left = start + k * (small ? 0.26 : 0.25) * 80 * X * X;
        const int raised = (k == 6 || k == 7) ? int(120 * Y / 5) : 0;
        c->move(int(left), state.Table.CardBaseTop - raised);
        ShowCard(form, c, own[k].rank, own[k].suit);
        form.BringToFront(c);
        c->show();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.imgLocation, form.Location, form.imgword1, form.imgword2})
        form.BringToFront(w);

    // The last plays of the others, centred on their columns.
    const int played[] = {0, 3, 2, 0, 4};
    const double centre[] = {0, 195, 195, 790, 790};
    const double rowTop[] = {0, 265, 105, 105, 265};
    for (int v = 1; v <= 4; ++v) {
        const std::vector<Card> cards = Hand(played[v], 5 * v);
        const int m = int(cards.size());
        const double rowLeft = std::nearbyint(centre[v] * X - (17.6 * X * X * (m - 1) + 46 * X) / 2);
        const double top = std::nearbyint(rowTop[v] * X) + ((v == 2 || v == 3) && small ? 20 * X : 0);
        for (int k = 0; k < m; ++k) {
            ImageControl* c = form.CardImages(v)[37 - k];
            c->move(int(rowLeft + 17.6 * X * X * k), int(top));
            ShowCard(form, c, cards[k].rank, cards[k].suit);
            form.BringToFront(c);
            c->show();
        }
    }
    const int left[] = {0, 8, 7, 5, 0};  // the count shows below 9 cards; seat 4 is out
    for (int v = 1; v <= 4; ++v) {
        if (left[v] == 0) continue;
        form.tishi[v]->setText(QStringLiteral("还剩%1张").arg(left[v]));
        form.tishi[v]->show();
        form.BringToFront(form.tishi[v]);
    }

    // Seat 4 went out first with its last play; seat 3 passed; the open guard sits left.
    form.img_MingChi[4]->LoadPicture(522);
    StandInIfBlank(form.img_MingChi[4], QStringLiteral("头客"), QColor(180, 40, 40));
    form.img_MingChi[4]->show();
    form.BringToFront(form.img_MingChi[4]);
    form.Speak[3]->LoadPicture(form.ResIds().SpeakResIds[3]);
    StandInIfBlank(form.Speak[3], QStringLiteral("要不起"), QColor(240, 240, 200));
    form.Speak[3]->show();
    form.BringToFront(form.Speak[3]);
    const QRectF frame = form.DesignRect({FormControl::ImageML, 0});
    form.sign[1]->move(int(40 * X), int(frame.bottom() + 40 * X));
    form.sign[1]->LoadPicture(402);
    StandInIfBlank(form.sign[1], QStringLiteral("侍"), QColor(200, 160, 30));
    form.sign[1]->show();

    // It is the own turn: the clock at the own seat and the three play buttons
    // (the other three are never shown).
    const QStringList ops = {QStringLiteral("出牌"), QStringLiteral("提示"), QStringLiteral("过")};
    for (int i = 0; i < 3; ++i) {
        form.Operation[i]->LoadPicture(form.ResIds().OperationResIds[std::array{0, 3, 6}[i]]);
        StandInIfBlank(form.Operation[i], ops[i], QColor(40, 110, 170));
        form.Operation[i]->setEnabled(true);
        form.Operation[i]->show();
        form.BringToFront(form.Operation[i]);
    }
    form.Time_Img->move(int(800 * X), int(500 * Y));  // the own turn's place
    form.Number->move(form.Time_Img->x() + int(48 * X) + (X < 1 ? 2 : 0), form.Time_Img->y() + int(5 * Y));
    StandInIfBlank(form.Time_Img, QString(), QColor(230, 200, 80));
    form.Number->setText(QStringLiteral("12"));
    form.Time_Img->show();
    form.Number->show();
    form.BringToFront(form.Time_Img);
    form.BringToFront(form.Number);

    form.AddStatusText(QStringLiteral("连接服务器成功！"));
    form.AddStatusText(QStringLiteral("老张说道： 快点出牌吧"));
    form.Chat->setText(QStringLiteral("你对老张说 ：好的"));
}

// Stand-ins for the pictures every table shows, where the artwork is missing.
void StandInsForEmptyTable(MainForm& form) {
    const QStringList bar = {QStringLiteral("发送"), QStringLiteral("聊天"), QStringLiteral("开始"),
                             QStringLiteral("设置"), QStringLiteral("隐藏"), QStringLiteral("战绩"),
                             QStringLiteral("历史"), QStringLiteral("规则"), QStringLiteral("退出")};
    for (int i = 0; i < 9; ++i) StandInIfBlank(form.AnNiu[i], bar[i], QColor(150, 90, 30));
    StandInIfBlank(form.imgAd2, QStringLiteral("广告"), QColor(90, 60, 110));
    StandInIfBlank(form.Bird, QStringLiteral("广告"), QColor(90, 60, 110));
}

// A library whose camera runs and whose four slots are linked to the seated players.
class ShotLibrary final : public NullVideoLibrary {
public:
    explicit ShotLibrary(const GameState& state) : state_(state) {}
    std::string SlotUser(std::int16_t slot) const override {
        return slot >= 1 && slot <= 4 ? state_.Seats[5 - slot].Account : std::string();
    }
    std::int16_t SlotState(std::int16_t slot) const override { return slot >= 1 && slot <= 4 ? kSlotWatched : 0; }
    std::int16_t StartCapture() override { return 0; }

private:
    const GameState& state_;
};

// The own camera and the four panes, fed test patterns through the peer video.
void ShowVideo(MainForm& form, GameState& state) {
    const char* accounts[] = {"alice", "bob", "carol", "david", "eve"};
    for (int v = 0; v < 5; ++v) state.Seats[v].Account = accounts[v];
    ShotLibrary library(state);
    TableVideoPanes panes(form, state);
    PeerVideo video(state.Video, state, library, panes);
    video.SetRelayOverride("127.0.0.1", 0);
    video.StartPeerLink(std::string());
    video.StartOwnCamera(true);
    form.vcap1->ShowImage(TestPatternImage(QStringLiteral("alice"), 57));
    for (int slot = 1; slot <= 4; ++slot) {
        const QString account = QString::fromStdString(library.SlotUser(static_cast<std::int16_t>(slot)));
        video.FrameReceived(static_cast<std::int16_t>(slot), EncodeFrame(TestPatternImage(account, 40 + 7 * slot)));
    }
}

// The bars in use: a tip on the own bar, a hovered seat button, seat 1
// blocked (its ImgShow button waiting), a zoom window of seat 2 and the own
// one, and the card over seat 4's pane, drawn over the table where the
// windows stand.
bool ShootZoom(MainForm& form, GameState& state, const QString& path, bool large) {
    const char* accounts[] = {"alice", "bob", "carol", "david", "eve"};
    const char* names[] = {"阿丽", "老张", "小陈", "大卫", "伊娃"};
    for (int v = 0; v < 5; ++v) {
        state.Seats[v].Account = accounts[v];
        state.Players[v].Nickname = names[v];
        state.Players[v].Region = "杭州";
        state.Players[v].Points = 1200 + 10 * v;
        state.Players[v].Coins = 2500;
        state.Players[v].Credit = 100;
    }
    ShotLibrary library(state);
    TableVideoPanes panes(form, state);
    PeerVideo video(state.Video, state, library, panes);
    ZoomWindows zooms(form, state, video.Video());
    panes.SetZoomWindows(&zooms);
    shots::QuietVoice voice;
    TableChat chat(form, state.View, voice, QString(), QString());
    HistoryService history(chat);
    ResultTableView results(form, state, history);
    PaneBar bar(form, state, video, zooms, results, PaneBarHooks{});
    video.SetRelayOverride("127.0.0.1", 0);
    video.StartPeerLink(std::string());
    video.StartOwnCamera(true);
    form.vcap1->ShowImage(TestPatternImage(QStringLiteral("alice"), 57));
    video.FrameCaptured(EncodeFrame(TestPatternImage(QStringLiteral("alice"), 57)));
    for (int slot = 1; slot <= 4; ++slot) {
        const QString account = QString::fromStdString(library.SlotUser(static_cast<std::int16_t>(slot)));
        video.FrameReceived(static_cast<std::int16_t>(slot), EncodeFrame(TestPatternImage(account, 40 + 7 * slot)));
    }
    bar.ImCmdMouseMove(3);
    bar.ImCmdMouseMove(17);
    bar.ImCmdClick(4);  // block seat 1
    bar.ImCmdClick(9);  // zoom seat 2
    bar.ImCmdClick(1);  // zoom the own camera
    if (large) zooms.Window(0)->ImgCmdClick(1);
    bar.PaneMouseMove(4);
    zooms.TimerZoomTick();
    zooms.ZoomSeat = 2;
    zooms.TimerZoomTick();
    QPixmap shot = form.grab();
    {
        QPainter p(&shot);
        const QPoint origin = form.mapToGlobal(QPoint(0, 0));
        for (int k : {2, 0})
            if (ZoomWindow* w = zooms.Window(k)) p.drawPixmap(w->pos() - origin, w->grab());
        if (results.HasInformation()) p.drawPixmap(results.Information().pos() - origin, results.Information().grab());
    }
    const bool ok = shot.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    for (int k = 0; k <= 4; ++k) zooms.Close(k);
    return ok;
}

bool Shoot(MainForm& form, const QString& path) {
    const bool ok = form.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The event-animation pattern of the command handlers: GIFplayer shown, the
// animation loaded with its loop count, three seconds of events, GIFplayer
// hidden. A picture is taken whenever another frame shows.
bool ShootAnimation(MainForm& form, int resId, int loops, const QString& prefix) {
    ucAniGIF* player = form.GIFplayer;
    form.BringToFront(player);
    player->show();
    if (!player->LoadAnimatedGIF_Array(ResourceBytes(resId))) {
        std::fprintf(stderr, "animation %d does not load\n", resId);
        return false;
    }
    player->SetLoops(loops);
    bool ok = true;
    int shot = 0;
    int shown = -1;
    auto take = [&](const QString& what) {
        ok &= Shoot(form, QStringLiteral("%1_%2_%3.png").arg(prefix).arg(shot++, 2, 10, QChar('0')).arg(what));
    };
    QEventLoop wait;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (player->curFrame() == shown) return;
        shown = player->curFrame();
        take(shown == 0 ? QStringLiteral("blank") : QStringLiteral("frame%1").arg(shown));
    });
    watch.start(2);
    QTimer::singleShot(3000, &wait, &QEventLoop::quit);
    wait.exec();
    watch.stop();
    player->hide();
    take(QStringLiteral("hidden"));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const shots::ShotApplication run(argc, argv, "table_shots OUTDIR");
    if (run.OutDir.isEmpty()) return 2;
    const QString& outDir = run.OutDir;
    const int animation = argc > 2 ? std::atoi(argv[2]) : 420;
    const int loops = argc > 3 ? std::atoi(argv[3]) : 1;

    bool ok = true;
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600), QSize(1280, 1024)}) {
        GameState state;
        MainForm form(state.View);
        shots::StartTable(form, state, screen);
        StandInsForEmptyTable(form);
        const QString tag = QString::number(screen.width());
        ok &= Shoot(form, QStringLiteral("%1/table_%2_empty.png").arg(outDir, tag));
        FillHand(form, state);
        ok &= Shoot(form, QStringLiteral("%1/table_%2_hand.png").arg(outDir, tag));
        // The top seats' long names end before what is shown over them: with the video off, then on.
        const QString shortNames[] = {form.Nid[2]->text(), form.Nid[3]->text()};
        form.Nid[2]->setText(QStringLiteral("[ ] 一二三四五六七八九十甲乙丙丁戊己"));
        form.Nid[3]->setText(QStringLiteral("[ ] Qintar玩家的名字长长长长长长长长"));
        ok &= Shoot(form, QStringLiteral("%1/table_%2_long_names.png").arg(outDir, tag));
        ShowVideo(form, state);
        ok &= Shoot(form, QStringLiteral("%1/table_%2_long_names_video.png").arg(outDir, tag));
        form.Nid[2]->setText(shortNames[0]);
        form.Nid[3]->setText(shortNames[1]);
        ok &= Shoot(form, QStringLiteral("%1/table_%2_video.png").arg(outDir, tag));
        ok &= ShootZoom(form, state, QStringLiteral("%1/table_%2_zoom.png").arg(outDir, tag), false);
        ok &= ShootZoom(form, state, QStringLiteral("%1/table_%2_zoom_large.png").arg(outDir, tag), true);
        if (screen.width() <= 1024) {
            form.show();
            ok &= ShootAnimation(form, animation, loops,
                                 QStringLiteral("%1/table_%2_anim%3").arg(outDir, tag).arg(animation));
        }
    }
    return ok ? 0 : 1;
}
