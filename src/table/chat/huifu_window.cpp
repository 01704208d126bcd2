/*
 * Loads two lists of canned phrases from an ini file and shows them in a fixed-size translucent
 * side window, a picture behind them. ReadPhrases reads a section's `num` key through PhraseCount,
 * then keys "1" to that count in order. The constructor fills List1 from section Phrase1 and List2
 * from Phrase2, with List2 hidden at first. A double click emits the list kind with a row counted
 * from 0, while Phrase takes numbers counted from 1. A click on Label1 hides the window.
 */
#include "table/chat/huifu_window.h"

#include "desktop/window_effects.h"
#include "services/ini_file.h"
#include "table/chat/talk_window.h"
#include "table/design_picture.h"
#include "table/image_control.h"
#include "table/line_rows.h"

#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qintar {

namespace {
// Background &H00FFFFC0 of the lists.
constexpr const char* kListStyle =
    "QListWidget { background: rgb(192, 255, 255); color: rgb(40, 20, 10); border: 1px solid rgb(150, 110, 60); }"
    "QListWidget::item { padding: 1px 2px; }"
    "QListWidget::item:hover { background: rgb(160, 232, 240); }"
    "QListWidget::item:selected { background: rgb(120, 60, 30); color: rgb(255, 240, 200); }"
    "QScrollBar:vertical { background: rgb(170, 230, 230); width: 11px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgb(120, 60, 30); min-height: 18px; border-radius: 4px; margin: 1px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

// Both lists get the same geometry and so cover each other exactly; only which one is visible
// decides what the window shows.
QListWidget* MakeList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setGeometry(8, 16, 305, 156);
    list->setStyleSheet(QString::fromLatin1(kListStyle));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    QFont font(QStringLiteral("华文新魏"));
    font.setPointSizeF(14.25);
    list->setFont(font);
    DrawWholeLines(list);
    return list;
}
}  // namespace

int PhraseCount(const QString& value) {
    // The leading number: blanks, a sign, digits, a fraction.
    const QString v = value.trimmed();
    int p = 0;
    QString number;
    if (p < v.size() && (v[p] == u'-' || v[p] == u'+')) number += v[p++];
    while (p < v.size() && v[p].isDigit() && v[p].unicode() < 128) number += v[p++];
    if (p < v.size() && v[p] == u'.') {
        number += v[p++];
        while (p < v.size() && v[p].isDigit() && v[p].unicode() < 128) number += v[p++];
    }
    bool ok = false;
    const double d = number.toDouble(&ok);
    if (!ok) return 0;
    const double rounded = std::nearbyint(d);  // the default rounding: a half to the even one
    return static_cast<int>(std::clamp(rounded, 0.0, double(kMaxPhrases)));
}

std::vector<QString> ReadPhrases(const QString& iniPath, const QString& section) {
    std::vector<QString> phrases;
    // A path that is not a regular file gives an empty list without opening the ini file.
    if (!QFileInfo(iniPath).isFile()) return phrases;
    classIniFile ini;
    ini.INIFileName = iniPath;
    const int n = PhraseCount(ini.GetIniKey(section, QStringLiteral("num")));
    // Key i lands at row i - 1, which Phrase relies on when it maps a number from 1 back to a row.
    for (int i = 1; i <= n; ++i) phrases.push_back(ini.GetIniKey(section, QString::number(i)));
    return phrases;
}

huifu::huifu(const QString& iniPath, QWidget* table) : QWidget(table, SideWindowFlags()) {
    setWindowTitle(QStringLiteral("huifu"));
    KeepOutOfTaskBar(this);
    background_ = DesignPixmap(QStringLiteral("huifu_bg"));
    setFixedSize(319, 180);
    // The window is drawn at 200 of 255 opacity.
    SetWindowAlpha(this, 200 / 255.0);
    List1 = MakeList(this);
    List2 = MakeList(this);
    List2->setToolTip(QStringLiteral("双击后发送你想说的话"));
    List2->hide();
    Label1 = new QLabel(this);
    Label1->setGeometry(8, 0, 305, 17);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setCursor(DesignHandCursor());
    ActOnClick(Label1, [this] { hide(); });

    for (const QString& phrase : ReadPhrases(iniPath, QStringLiteral("Phrase1"))) List1->addItem(phrase);
    for (const QString& phrase : ReadPhrases(iniPath, QStringLiteral("Phrase2"))) {
        auto* item = new QListWidgetItem(phrase, List2);
        item->setData(Qt::UserRole, 0);  // the phrase's clip number
    }
    // The emitted row counts from 0; passing it to Phrase needs 1 added.
    connect(List1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit PhraseChosen(1, List1->row(item)); });
    connect(List2, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit PhraseChosen(2, List2->row(item)); });
}

QListWidget* huifu::List(int kind) const {
    if (kind == 1) return List1;
    if (kind == 2) return List2;
    return nullptr;
}

QString huifu::Phrase(int kind, int number) const {
    const QListWidget* list = List(kind);
    // Number 0, a number past the last row, or a kind other than 1 or 2 all give an empty string.
    if (list == nullptr || number < 1 || number > list->count()) return {};
    return list->item(number - 1)->text();
}

// Only the background picture is painted here; the lists and the label draw themselves over it.
void huifu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, background_);
}

}  // namespace qintar
