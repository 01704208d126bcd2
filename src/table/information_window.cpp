#include "table/information_window.h"

#include "desktop/window_effects.h"
#include "table/design_picture.h"
#include "table/window_style.h"

#include <QPainter>

#include <cmath>
#include <cstdio>

namespace qintar {

namespace {

// The captions, each sized to its text, stand at one left edge; the rows are 480 twips apart.
constexpr int kCaptionLeft = 360, kFirstRowTop = 600, kRowStep = 480;
constexpr std::array<const char*, 9> kCaptions = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                                  "登录次数", "掉线次数", "胜场次数", "败场次数"};
constexpr int kValueLeft = 1920;
// A value ends this many pixels inside the card's right edge: the frame of its background picture, two gold lines,
// takes the outer 7, and the value keeps clear of the inner one.
constexpr int kValueRightMargin = 9;
// The values that are names (the nickname, the region) end at a whole character inside the card's frame; the
// others are drawn whole there.
bool NameRow(int row) { return row == 0 || row == 2; }

const QColor kCaptionColour(255, 214, 120);
const QColor kValueColour(255, 255, 200);

// A whole number in plain decimal digits.
QString Whole(double value) {
    if (value == 0 || std::isnan(value)) return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return QString::fromLatin1(buffer);
}

}  // namespace

CardRowFour PlayerCardRowFour(const PlayerInfo& player, int view) {
    if (view == 1 || view == 4) return {QStringLiteral("金    币"), Whole(player.Coins) + QStringLiteral("金币")};
    return {QStringLiteral("信 用 度"), Whole(player.Credit)};
}

QSize InformationWindow::CardSize() { return {PixelsFromTwips(3300), PixelsFromTwips(4965)}; }

InformationWindow::InformationWindow(QWidget* table)
    : QWidget(table, SideWindowFlags() | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Information"));
    setWindowTitle(QStringLiteral("Information"));
    KeepOutOfTaskBar(this);
    ShowWithoutActivating(this);
    setFixedSize(CardSize());
    SetWindowAlpha(this, kWindowOpacity);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Bgr(0x00808000));
    setPalette(pal);

    const QFont captionFont = WindowFont("隶书", 14.25, true);
    const QFont valueFont = WindowFont("宋体", 12, false);
    for (int i = 0; i < 9; ++i) {
        const int top = kFirstRowTop + kRowStep * i;
        Captions[i] = MakeWindowLabel(this, TwipsRect(kCaptionLeft, top, 0, 0).topLeft(), captionFont, kCaptionColour,
                                      QString::fromUtf8(kCaptions[i]));
        Captions[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // The value labels: sized to their text, font size 12, transparent.
        Inf[i] = MakeWindowLabel(this, TwipsRect(kValueLeft, top, 0, 0).topLeft(), valueFont, kValueColour, {},
                                 NameRow(i) ? LabelText::Name : LabelText::Whole);
        Inf[i]->setObjectName(QStringLiteral("Inf_%1").arg(i));
        // The value stands level with its caption.
        Inf[i]->move(Inf[i]->x(), Captions[i]->y() + (Captions[i]->height() - Inf[i]->height()) / 2);
    }
}

void InformationWindow::Fill(const PlayerInfo& player, int view) {
    const CardRowFour four = PlayerCardRowFour(player, view);
    Captions[4]->setText(four.Caption);
    Captions[4]->adjustSize();
    const std::array<QString, 9> values = {
        QString::fromStdString(player.Nickname),
        player.Sex != 0 ? QStringLiteral("男") : QStringLiteral("女"),
        QString::fromStdString(player.Region),
        Whole(player.Points),
        four.Value,
        QString::number(player.Logins),
        QString::number(player.Drops),
        QString::number(player.Wins),
        QString::number(player.Losses),
    };
    for (int i = 0; i < 9; ++i) {
        FitLabelTo(Inf[i], values[i], width() - kValueRightMargin);
        Inf[i]->move(Inf[i]->x(), Captions[i]->y() + (Captions[i]->height() - Inf[i]->height()) / 2);
    }
}

void InformationWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap background = DesignPixmap(QStringLiteral("information_bg"));
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    else
        painter.fillRect(rect(), Bgr(0x00808000));
}

}  // namespace qintar
