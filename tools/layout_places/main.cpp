// Where the table window puts the controls a player clicks, on a screen of a
// given size, read from the window itself: the table window started offscreen
// as the client starts it, then, through the hand's own view, a hand of cards
// laid out, the first button of the emperor offer shown at its home and the
// play buttons shown for a lead. The desktop tour clicks by these places.
//
//     layout_places WIDTHxHEIGHT [CARDS] [--pictures DIR]
//
// CARDS is the hand's size (default 33). With --pictures, DIR/NAME.png is the
// window's picture of each place, as the window draws it at that moment (the
// table behind the control included): what a screen shows there while the
// control is shown.
//
// One line a place, in whole pixels from the table window's corner:
//
//     NAME LEFT TOP WIDTH HEIGHT X Y
//
// where (X, Y) is the middle of the largest part of the control that nothing
// shown above it covers: where a click on it lands. The names: window, pic1
// (the table surface in the window), AnNiu(0..8), Lbchat, imgword1, imgword2,
// Chat, Tou(0..4), OK(0) (the own ready mark), PicLocal(0), ImCmd(0..3), img_oper1(0),
// Operation(0..1) (a lead hides 过), cardImage0(k) and cardImage0(k)+raised
// for each card k of the hand, and LbMove where the window has its frame.
// A line "scale S" gives the layout's scale.
#include "../shot_support.h"
#include "play/layout.h"
#include "table/hand_table_view.h"
#include "table/main_form.h"
#include "table/refused_play_notice.h"

#include <QDir>
#include <QRegion>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace qintar;

namespace {

// The part of `w` that nothing shown above it covers, in the window's pixels: its later shown siblings, those of
// each of its parents up to the window, and its own shown children.
QRegion Uncovered(const QWidget& window, const QWidget* w) {
    const QRect own(w->mapTo(&window, QPoint(0, 0)), w->size());
    QRegion free(own);
    for (const QObject* child : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(child);
        if (c != nullptr && !c->isWindow() && c->isVisibleTo(&window))
            free -= QRect(c->mapTo(&window, QPoint(0, 0)), c->size());
    }
    for (const QWidget* at = w; at != &window && at->parentWidget() != nullptr; at = at->parentWidget()) {
        const QObjectList& siblings = at->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(at)) + 1; i < siblings.size(); ++i) {
            const auto* s = qobject_cast<const QWidget*>(siblings[i]);
            if (s != nullptr && !s->isWindow() && s->isVisibleTo(&window))
                free -= QRect(s->mapTo(&window, QPoint(0, 0)), s->size());
        }
    }
    return free;
}

QString picturesDir;  // where the pictures of the places go; empty: none

void Print(const char* name, QRect r, QPoint click) {
    std::printf("%s %d %d %d %d %d %d\n", name, r.x(), r.y(), r.width(), r.height(), click.x(), click.y());
}

// A control's place and the middle of the largest part of it nothing covers (its own middle when all is covered).
void PrintControl(const QWidget& window, const std::string& name, const QWidget* w) {
    const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
    QRect best;
    for (const QRect& part : Uncovered(window, w))
        if (part.width() * part.height() > best.width() * best.height()) best = part;
    if (best.isEmpty()) best = r;
    Print(name.c_str(), r, QPoint(best.x() + best.width() / 2, best.y() + best.height() / 2));
    if (!picturesDir.isEmpty()) {
        const QString path = picturesDir + "/" + QString::fromStdString(name) + ".png";
        if (!const_cast<QWidget&>(window).grab(r).save(path))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

template <typename Array>
void PrintArray(const QWidget& window, const char* name, const Array& controls, int first, int last) {
    for (int i = first; i <= last; ++i)
        PrintControl(window, std::string(name) + "(" + std::to_string(i) + ")", controls[i]);
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf("--pictures"); at > 0 && at + 1 < args.size()) {
        picturesDir = args[at + 1];
        args.remove(at, 2);
        QDir().mkpath(picturesDir);
    }
    int width = 0, height = 0, cards = 33;
    if (args.size() < 2 || args.size() > 3 || std::sscanf(qPrintable(args[1]), "%dx%d", &width, &height) != 2 ||
        width < 640 || height < 480 || (args.size() > 2 && (cards = args[2].toInt()) < 1) || cards > kMaxCards) {
        std::fprintf(stderr,
                     "usage: layout_places WIDTHxHEIGHT [CARDS] [--pictures DIR]   (at least 640x480, 1 to %d "
                     "cards)\n",
                     kMaxCards);
        return 2;
    }

    GameState state;
    MainForm form(state.View);
    shots::StartTable(form, state, QSize(width, height));
    RefusedPlayNotice notice(form);
    HandTableView hand(form, state, notice);

    // A hand of distinct cards, each of its own picture, laid out by the hand's view.
    SeatState& own = state.Seats[0];
    own.CardCount = static_cast<std::int16_t>(cards);
    for (int k = 0; k < cards; ++k) {
        own.Cards[k].Code = CardCode::Make(kLowestRank + k / 4, 1 << (k % 4), k + 1);
        own.Cards[k].ImageIndex = static_cast<std::int16_t>(k);
    }
    form.PicLocal[0]->show();  // the own camera's bar, shown while the camera runs

    const QRect window(QPoint(0, 0), form.size());
    Print("window", window, window.center());
    PrintControl(form, "pic1", form.pic1);
    std::printf("scale %g\n", state.View.ScreenScaleX);
    PrintArray(form, "AnNiu", form.AnNiu, 0, kBarButtons - 1);
    PrintControl(form, "Lbchat", form.Lbchat);
    PrintControl(form, "imgword1", form.imgword1);
    PrintControl(form, "imgword2", form.imgword2);
    PrintControl(form, "Chat", form.Chat);
    PrintArray(form, "Tou", form.Tou, 0, kViewSeats - 1);
    form.OK[0]->show();  // the own ready mark, as a ready shows it
    form.BringToFront(form.OK[0]);
    PrintArray(form, "OK", form.OK, 0, 0);
    form.OK[0]->hide();
    PrintArray(form, "PicLocal", form.PicLocal, 0, 0);
    PrintArray(form, "ImCmd", form.ImCmd, 0, 3);

    // The hand's buttons, each as its moment shows it: the offer's first button, then a lead's play buttons; then the
    // hand laid out.
    hand.ShowDecisionButton(0, 0);
    PrintArray(form, "img_oper1", form.img_oper1, 0, 0);
    form.img_oper1[0]->hide();
    hand.ShowPlayButtons(true);
    PrintArray(form, "Operation", form.Operation, 0, 1);
    hand.LayoutOwnHand();
    for (int k = 0; k < cards; ++k) {
        const std::string name = "cardImage0(" + std::to_string(k) + ")";
        ImageControl* card = form.cardImage0[k];
        PrintControl(form, name, card);
        // The same card raised, as the selection raises it.
        const QPoint base = card->pos();
        const double pictureHeight = form.DesignRect({FormControl::cardImage0, k}).height();
        card->move(base.x(), RoundHalfEven(RaisedTop(state.Table.CardBaseTop, pictureHeight)));
        PrintControl(form, name + "+raised", card);
        card->move(base);
    }
    if (form.Frame != nullptr && form.Frame->Painted()) PrintControl(form, "LbMove", form.Frame->LbMove);
    return 0;
}
