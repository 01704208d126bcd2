/*
 * A small child window that stays on top, centred over the table's frame at its first showing. It
 * draws the design picture "chupai_bg", or, lacking one, a dark box with the notice text. Its
 * close mark and its timer both hide it. placed_ links ShowNotice and CloseNotice: only
 * CloseNotice clears it. A notice hidden by its close mark or timer therefore keeps its place at
 * the next showing.
 */
#include "table/refused_play_notice.h"

#include "desktop/window_effects.h"
#include "table/design_picture.h"
#include "table/image_control.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
constexpr int kWidth = 179;
constexpr int kHeight = 63;
constexpr int kShowMs = 3000;
}  // namespace

RefusedPlayNotice::RefusedPlayNotice(QWidget& table)
    : QWidget(&table, SideWindowFlags() | Qt::WindowStaysOnTopHint), table_(table) {
    setObjectName(QStringLiteral("ChuPai"));
    setWindowTitle(QStringLiteral("出牌非法"));
    KeepOutOfTaskBar(this);
    setFixedSize(kWidth, kHeight);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(160, 0, 17, 17);
    Label1->setCursor(Qt::PointingHandCursor);
    // The close mark only hides the notice; placed_ stays set.
    ActOnClick(Label1, [this] { hide(); });
    TimerCount = new QTimer(this);
    TimerCount->setInterval(kShowMs);
    connect(TimerCount, &QTimer::timeout, this, [this] {
        if (!isVisible()) return;
        hide();
        TimerCount->stop();
    });
}

void RefusedPlayNotice::SetTimeScale(double scale) {
    // The scaled time is rounded and kept at least 1 ms: 3000 × 0.0001 = 0.3 becomes 0, then 1.
    TimerCount->setInterval(std::max(1, static_cast<int>(std::lround(kShowMs * scale))));
}

void RefusedPlayNotice::ShowNotice() {
    if (!placed_) {
        const QRect table = table_.frameGeometry();
        // Centred on the outer frame, title bar included. With an 800-pixel-wide frame, left is
        // the frame's left plus (800 − 179) / 2 = 310.
        move(table.left() + (table.width() - width()) / 2, table.top() + (table.height() - height()) / 2);
        placed_ = true;
    }
    show();
    // start restarts a running timer, so each showing stays the full period.
    TimerCount->start();
    RaiseWindow(this);
    // Keeps the close mark above any other child of the notice.
    Label1->raise();
}

void RefusedPlayNotice::CloseNotice() {
    hide();
    TimerCount->stop();
    placed_ = false;
}

void RefusedPlayNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture is fetched at each paint and drawn at its own size from the top left corner,
    // with nothing over it.
    const QPixmap background = DesignPixmap(QStringLiteral("chupai_bg"));
    if (!background.isNull()) {
        painter.drawPixmap(0, 0, background);
        return;
    }
    painter.fillRect(rect(), QColor(40, 20, 10));
    painter.setPen(QColor(230, 190, 90));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("出牌不符合规则"));
}

}  // namespace qintar
