#include "table/main_form.h"

#include <QEvent>

#include "desktop/design_fonts.h"
#include "table/column_rows.h"
#include "table/design_picture.h"
#include "table/pane_button_pictures.h"
#include "table/pixel_rect.h"
#include "table/whole_char_label.h"

#include <QCoreApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QFont>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qintar {

namespace {

ControlKey K(FormControl control, int index = 0) { return ControlKey{control, index}; }

// The table picture the surface shows, for the scale.
QString TableBackground(bool smallScale) {
    return smallScale ? QStringLiteral("table_bg_small") : QStringLiteral("table_bg");
}

// The design pictures the window shows from its layout on, each with the controls that show it, in the order the
// window shows them: the one list that start-up reads ahead (StartPictures) and the window walks
// (ShowDesignPictures). The frame's own pictures follow them (SkinFrame::PictureNames).
struct DesignPictureUse {
    const char* Name;
    void (*Show)(MainForm& form, const QPixmap& picture);
};
const DesignPictureUse kDesignPictures[] = {
    {"window_icon", [](MainForm& f, const QPixmap& p) { f.setWindowIcon(QIcon(p)); }},
    {"bottom_bar", [](MainForm& f, const QPixmap& p) { f.imgDilan->SetPicture(p); }},
    {"top_left", [](MainForm& f, const QPixmap& p) { f.img_LDinglan->SetPicture(p); }},
    {"top_middle", [](MainForm& f, const QPixmap& p) { f.img_MDinglan->SetPicture(p); }},
    {"top_right", [](MainForm& f, const QPixmap& p) { f.img_RDinglan->SetPicture(p); }},
    {"seat_frame_left", [](MainForm& f, const QPixmap& p) { f.ImageML->SetPicture(p); }},
    {"seat_frame_right", [](MainForm& f, const QPixmap& p) { f.ImageMR->SetPicture(p); }},
    {"location_strip", [](MainForm& f, const QPixmap& p) { f.imgLocation->SetPicture(p); }},
    {"ad_banner", [](MainForm& f, const QPixmap& p) { f.imgAd2->SetPicture(p); }},
    {"bird", [](MainForm& f, const QPixmap& p) { f.Bird->SetPicture(p); }},
    {"video_frame",
     [](MainForm& f, const QPixmap& p) {
         for (int k = 1; k < int(f.ImgKuang.size()); ++k) f.ImgKuang[k]->SetPicture(p);
     }},
    {"clock", [](MainForm& f, const QPixmap& p) { f.Time_Img->SetPicture(p); }},
    {"open_video",
     [](MainForm& f, const QPixmap& p) {
         for (int k = 1; k < int(f.ImgShow.size()); ++k) f.ImgShow[k]->SetPicture(p);
     }},
    {"pane_bar_own", [](MainForm& f, const QPixmap& p) { f.PicLocal[0]->SetPicture(p); }},
    {"pane_bar_side",
     [](MainForm& f, const QPixmap& p) {
         f.PicLocal[1]->SetPicture(p);
         f.PicLocal[4]->SetPicture(p);
     }},
    {"pane_bar_top",
     [](MainForm& f, const QPixmap& p) {
         f.PicLocal[2]->SetPicture(p);
         f.PicLocal[3]->SetPicture(p);
     }},
    // The pane buttons, under the hand of the design's cursor.
    {"cursor_hand",
     [](MainForm& f, const QPixmap&) {
         const QCursor hand = DesignHandCursor();
         for (ImageControl* button : f.ImCmd) button->setCursor(hand);
     }},
};

QRect PixelRect(const LayoutRect& r) { return NearestPixelRect(QRectF(r.Left, r.Top, r.Width, r.Height)); }

LayoutRect FromQRect(const QRect& r) { return {double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

// Colours of the design.
const QColor kSeatTextColour(128, 255, 255);
const QColor kCountTextColour(255, 192, 128);
const QColor kLocationColour(0, 255, 0);
const QColor kStatusTextColour(255, 255, 170);
const QColor kFrameColour(92, 40, 24);

constexpr double kSeatLabelFontPt = 10.5;
constexpr double kStatusFontPt = 9, kStatusSmallFontPt = 8;
// The narrowest the status lines draw their letters, in hundredths of their face. The small screen's box holds 38
// columns of its face: a line of 45 letters takes 86 %, a player's line of letters behind a name of two Chinese
// characters and "说道：" 72 %; narrower than this, letters no longer read.
constexpr int kLeastStatusLetterStretch = 70;
constexpr double kChatFontPt = 15.75;
constexpr double kSideNameSmallFontPt = 9;

void SetTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

void SetPointSize(QWidget* w, double pt) {
    QFont f = w->font();
    f.setPointSizeF(pt);
    w->setFont(f);
}

QFont DesignFont(const char* family, double pt, bool bold = false) {
    QFont f(QString::fromUtf8(family));
    f.setPointSizeF(pt);
    f.setBold(bold);
    return f;
}

// A label for text the server or the lobby sends: always plain text, transparent.
// A name too long for it ends at a whole character, showing its start; any other
// text is drawn whole.
WholeCharLabel* MakeTextLabel(QWidget* parent, LabelText kind, const QFont& font, const QColor& colour, QSize size,
                              Qt::Alignment side = Qt::AlignLeft) {
    auto* label = new WholeCharLabel(parent, kind);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    SetTextColour(label, colour);
    label->resize(size);
    // Text from the label's top, as the design's labels draw it.
    label->setAlignment(side | Qt::AlignTop);
    return label;
}

ImageControl* MakeImage(QWidget* parent, bool stretch, QSize size, bool visible = true) {
    auto* image = new ImageControl(parent);
    image->SetStretch(stretch);
    image->resize(size);
    image->setVisible(visible);
    return image;
}

// A status line and the painter of its rows, which the line owns.
struct StatusLine {
    QListWidget* List;
    ColumnRows* Rows;
};

StatusLine MakeStatusLine(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // A line longer than the box is clipped at its edge, never ended in "…".
    list->setTextElideMode(Qt::ElideNone);
    list->setFont(DesignFont("宋体", kStatusFontPt));
    SetTextColour(list, kStatusTextColour);
    list->resize(281, 13);
    // The line fills the list's height, whatever the face's own line height. It is counted in columns as the chat
    // history's rows are: its letters take half a Chinese character, and a line of letters wider than the box is
    // drawn with narrower letters, so a chat line of 45 letters shows whole at every size.
    auto* rows = new ColumnRows(list, 13);
    rows->FitLettersDownTo(kLeastStatusLetterStretch);
    list->setItemDelegate(rows);
    return {list, rows};
}

}  // namespace

MainForm::MainForm(const ViewState& state, QWidget* parent) : QWidget(parent), state_(state) {
    InstallDesignFontNames();
    setWindowTitle(QStringLiteral("擎穹"));
    // No system border or title bar: the window paints its own frame.
    setWindowFlag(Qt::FramelessWindowHint);
    setMouseTracking(true);
    BuildControls();
    Frame = new SkinFrame(*this);
    Frame->OnMinimise = [this] { showMinimized(); };
    pic1->raise();  // the table covers the frame wherever they meet
}

// ---------------------------------------------------------------------------------------------------------------
// The window's design: every control with the look it has before start-up, its pictures aside (ShowDesignPictures).

void MainForm::BuildControls() {
    pic1 = new TableSurface(this);
    pic1->setGeometry(0, 0, int(kDesignWidth), int(kDesignHeight));
    QWidget* table = pic1;

    // Frame pieces and the location strip lie under everything else.
    imgDilan = MakeImage(table, false, {1024, 117});
    imgDilan->SetFallbackColour(QColor(70, 34, 20));
    img_LDinglan = MakeImage(table, true, {342, 96});
    img_MDinglan = MakeImage(table, true, {342, 92});
    img_RDinglan = MakeImage(table, true, {340, 96});
    ImageML = MakeImage(table, true, {85, 86});
    ImageMR = MakeImage(table, true, {85, 86});
    for (ImageControl* frame : {ImageML, ImageMR}) frame->SetFallbackColour(kFrameColour);
    imgLocation = MakeImage(table, true, {394, 39});
    imgLocation->SetFallbackColour(QColor(60, 30, 18));
    imgword1 = MakeImage(table, false, {57, 13});
    imgword2 = MakeImage(table, false, {57, 13});
    imgAd2 = MakeImage(table, true, {300, 75});
    Bird = MakeImage(table, true, {82, 80});

    // Video frames and the "open video" buttons.
    for (int k = 1; k < int(ImgKuang.size()); ++k) {
        ImgKuang[k] = MakeImage(table, true, {126, 105}, false);
        ImgKuang[k]->SetFallbackColour(QColor(40, 40, 48));
    }

    // Seats.
    for (int v = 0; v < int(Tou.size()); ++v)
        Tou[v] = MakeImage(table, true, v == 0 ? QSize(85, 90) : QSize(70, 62), v == 0);
    for (int i = 0; i < kRoleSigns; ++i) sign[i] = MakeImage(table, false, {40, 40}, i == 0);
    const QFont seatFont = DesignFont("宋体", kSeatLabelFontPt);
    for (int v = 0; v < int(Nid.size()); ++v) {
        const QSize label{static_cast<int>(kSeatLabelWidth), static_cast<int>(kSeatLabelHeight)};
        Nid[v] = MakeTextLabel(table, LabelText::Name, seatFont, kSeatTextColour, label);
        Cash[v] = MakeTextLabel(table, LabelText::Whole, seatFont, kSeatTextColour, label);
        Level[v] = MakeTextLabel(table, LabelText::Whole, seatFont, kSeatTextColour,
                                 {label.width(), static_cast<int>(kLevelLabelHeight)});
        if (v > 0) {
            Nid[v]->hide();
            Cash[v]->hide();
            Level[v]->hide();
        }
    }
    name1 = MakeTextLabel(table, LabelText::Name, seatFont, kSeatTextColour, {200, 20});
    name2 = MakeTextLabel(table, LabelText::Name, seatFont, kSeatTextColour, {200, 20}, Qt::AlignRight);
    const QFont countFont = DesignFont("隶书", 14.25, true);
    for (int v = 1; v < int(tishi.size()); ++v) {
        tishi[v] = MakeTextLabel(table, LabelText::Whole, countFont, kCountTextColour, {110, 20});
        tishi[v]->setText(QStringLiteral("剩余张数"));
        tishi[v]->setVisible(v == 1);
    }
    for (int v = 0; v < int(OK.size()); ++v) OK[v] = MakeImage(table, false, {40, 30}, false);
    Location = MakeTextLabel(table, LabelText::Name, DesignFont("宋体", 12), kLocationColour, {250, 20});

    // Button bar, decision buttons and play buttons.
    for (int i = 0; i < kBarButtons; ++i) {
        AnNiu[i] = MakeImage(table, true, i == 0 ? QSize(50, 30) : QSize(60, 30), i == 0);
        AnNiu[i]->setCursor(Qt::PointingHandCursor);
    }
    for (int i = 0; i < kDecisionButtons; ++i) {
        img_oper1[i] = MakeImage(table, true, {60, 40}, i == 0);
        img_oper1[i]->setCursor(Qt::PointingHandCursor);
    }
    for (int i = 0; i < kPlayButtons; ++i) {
        Operation[i] = MakeImage(table, true, {60, 40}, false);
        Operation[i]->setCursor(Qt::PointingHandCursor);
    }

    // Cards, speech pictures, finish badges, banners and the clock.
    std::array<CardImageRow*, 5> rows = {&cardImage0, &cardImage1, &cardImage2, &cardImage3, &cardImage4};
    for (int k = 0; k < kCardImages; ++k)
        for (int v = 0; v < kViewSeats; ++v)
            (*rows[v])[k] = MakeImage(table, true, v == 0 ? QSize(90, 120) : QSize(80, 108), false);
    for (int v = 0; v < int(cardRows_.size()); ++v) cardRows_[v] = rows[v];
    for (int v = 0; v < int(Speak.size()); ++v) Speak[v] = MakeImage(table, true, {80, 60}, false);
    for (int v = 0; v < int(img_MingChi.size()); ++v) img_MingChi[v] = MakeImage(table, true, {70, 30}, false);
    img_Beishu = MakeImage(table, true, {300, 75}, false);
    img_DDsm = MakeImage(table, true, {250, 120}, false);
    Time_Img = MakeImage(table, true, {81, 38}, false);
    Number =
        MakeTextLabel(table, LabelText::Whole, DesignFont("宋体", kNumberFontPt, true), QColor(0, 255, 0), {24, 24});
    Number->setAlignment(Qt::AlignCenter);
    Number->hide();
    for (int k = 1; k < int(ImgShow.size()); ++k) {
        ImgShow[k] = MakeImage(table, true, {16, 14}, false);
        ImgShow[k]->setToolTip(QStringLiteral("打开视频"));
    }
    Lbchat = MakeTextLabel(table, LabelText::Whole, seatFont, kSeatTextColour, {25, 33});
    Lbchat->setCursor(Qt::PointingHandCursor);

    // Windowed controls: above the pictures and labels.
    const std::array<LayoutRect, kPaneButtons> imCmdAt = ImCmdDesign();
    for (int b = 0; b < int(PicLocal.size()); ++b) {
        PicLocal[b] = MakeImage(table, true, b == 0 ? QSize(87, 17) : QSize(b == 2 || b == 3 ? 145 : 126, 17), false);
        PicLocal[b]->SetFallbackColour(QColor(48, 48, 56));
        for (int j = 0; j < 4; ++j) {
            const int i = 4 * b + j;
            ImCmd[i] = MakeImage(PicLocal[b], false, {16, 14});
            ImCmd[i]->setCursor(Qt::PointingHandCursor);
        }
    }
    for (int k = 1; k < int(vshow1.size()); ++k) {
        vshow1[k] = new VideoDisplay(table);
        vshow1[k]->resize(116, 95);
        vshow1[k]->hide();
    }
    vcap1 = new VideoDisplay(table);
    // The own pane's button bar covers the foot of the camera's control: the
    // picture stands above it.
    vcap1->SetPictureAlignment(Qt::AlignTop);
    vcap1->hide();
    for (int i = 0; i < int(Sysmsg.size()); ++i) {
        const StatusLine line = MakeStatusLine(table);
        Sysmsg[i] = line.List;
        statusRows_[i] = line.Rows;
    }
    Chat = new QLineEdit(table);
    Chat->setMaxLength(100);
    Chat->setFrame(false);
    Chat->resize(250, 33);
    // The black box covers every pixel it has: the caret's blink repaints the box alone, not the table under it.
    Chat->setAttribute(Qt::WA_OpaquePaintEvent);
    GIFplayer = new ucAniGIF(table);
    GIFplayer->resize(300, 144);
    GIFplayer->hide();
    // The advertisement's place: blank over the bird from the start; the web view goes into it with the first
    // address.
    WebBrowser1 = new QWidget(table);
    (new QVBoxLayout(WebBrowser1))->setContentsMargins(0, 0, 0, 0);
    WebBrowser1->resize(82, 80);
    QPalette blank = WebBrowser1->palette();
    blank.setColor(QPalette::Window, Qt::white);
    WebBrowser1->setPalette(blank);
    WebBrowser1->setAutoFillBackground(true);

    TimerJiePai = new QTimer(this);

    // Names for the layout.
    Register(FormControl::imgDilan, imgDilan);
    Register(FormControl::img_LDinglan, img_LDinglan);
    Register(FormControl::img_MDinglan, img_MDinglan);
    Register(FormControl::img_RDinglan, img_RDinglan);
    Register(FormControl::ImageML, ImageML);
    Register(FormControl::ImageMR, ImageMR);
    Register(FormControl::name1, name1);
    Register(FormControl::name2, name2);
    RegisterArray(FormControl::Tou, Tou);
    RegisterArray(FormControl::sign, sign);
    RegisterArray(FormControl::AnNiu, AnNiu);
    RegisterArray(FormControl::Nid, Nid);
    RegisterArray(FormControl::Cash, Cash);
    RegisterArray(FormControl::Level, Level);
    RegisterArray(FormControl::OK, OK);
    RegisterArray(FormControl::tishi, tishi, 1);
    RegisterArray(FormControl::img_oper1, img_oper1);
    Register(FormControl::Location, Location);
    Register(FormControl::imgword1, imgword1);
    Register(FormControl::imgword2, imgword2);
    Register(FormControl::imgLocation, imgLocation);
    RegisterArray(FormControl::ImgKuang, ImgKuang, 1);
    RegisterArray(FormControl::PicLocal, PicLocal);
    RegisterArray(FormControl::ImgShow, ImgShow, 1);
    RegisterArray(FormControl::vshow1, vshow1, 1);
    RegisterArray(FormControl::ImCmd, ImCmd);
    Register(FormControl::vcap1, vcap1);
    Register(FormControl::Time_Img, Time_Img);
    Register(FormControl::Number, Number);
    RegisterArray(FormControl::Operation, Operation);
    RegisterArray(FormControl::cardImage0, cardImage0);
    RegisterArray(FormControl::cardImage1, cardImage1);
    RegisterArray(FormControl::cardImage2, cardImage2);
    RegisterArray(FormControl::cardImage3, cardImage3);
    RegisterArray(FormControl::cardImage4, cardImage4);
    RegisterArray(FormControl::Speak, Speak);
    RegisterArray(FormControl::img_MingChi, img_MingChi);
    RegisterArray(FormControl::Sysmsg, Sysmsg);
    Register(FormControl::Lbchat, Lbchat);
    Register(FormControl::Chat, Chat);
    Register(FormControl::Bird, Bird);
    Register(FormControl::WebBrowser1, WebBrowser1);
    Register(FormControl::imgAd2, imgAd2);
    Register(FormControl::img_Beishu, img_Beishu);
    Register(FormControl::GIFplayer, GIFplayer);
    Register(FormControl::img_DDsm, img_DDsm);

    for (int i = 0; i < kPaneButtons; ++i) SetRect(K(FormControl::ImCmd, i), imCmdAt[i]);
}

void MainForm::Register(FormControl name, QWidget* control) {
    controls_[ControlKey{name, 0}] = control;
    control->setObjectName(QString::fromLatin1(ControlName(name)));
}

template <typename T, std::size_t N>
void MainForm::RegisterArray(FormControl name, const std::array<T*, N>& controls, int first) {
    for (int i = first; i < int(N); ++i) {
        controls_[ControlKey{name, i}] = controls[i];
        controls[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(ControlName(name))).arg(i));
    }
}

QWidget* MainForm::Widget(const ControlKey& key) const {
    auto it = controls_.find(key);
    if (it == controls_.end()) throw std::out_of_range("the table window has no control " + ControlKeyText(key));
    return it->second;
}

// ---------------------------------------------------------------------------------------------------------------
// Geometry: fractional values are kept per control and rounded when applied.

LayoutRect MainForm::Stored(const ControlKey& key) const {
    QWidget* w = Widget(key);
    auto it = placed_.find(key);
    // A control that moved or resized itself since (a picture that sets its size) reports its own geometry.
    if (it != placed_.end() && PixelRect(it->second) == w->geometry()) return it->second;
    return FromQRect(w->geometry());
}

QRectF MainForm::DesignRect(const ControlKey& key) const {
    const LayoutRect r = Stored(key);
    return {r.Left, r.Top, r.Width, r.Height};
}

void MainForm::SetRect(const ControlKey& key, const LayoutRect& r) {
    QWidget* w = Widget(key);
    placed_[key] = r;
    w->setGeometry(PixelRect(r));
}

void MainForm::Apply(const LayoutPlan& plan) {
    for (const auto& [key, p] : plan.Entries()) {
        LayoutRect r = Stored(key);
        r.Left = p.Left.value_or(r.Left);
        r.Top = p.Top.value_or(r.Top);
        r.Width = p.Width.value_or(r.Width);
        r.Height = p.Height.value_or(r.Height);
        SetRect(key, r);
    }
}

void MainForm::LoadPictureOf(ImageControl* control, int resId) {
    if (resId > 0) control->LoadPicture(resId);
}

void MainForm::BringToFront(QWidget* control) {
    if (control == nullptr) return;
    control->raise();
    if (control->parentWidget() != pic1) return;
    // Windowed controls keep their own order above the pictures and labels.
    const std::array<QWidget*, 15> windowed = {PicLocal[0], PicLocal[1], PicLocal[2], PicLocal[3], PicLocal[4],
                                               vshow1[1],   vshow1[2],   vshow1[3],   vshow1[4],   vcap1,
                                               Sysmsg[0],   Sysmsg[1],   Chat,        GIFplayer,   WebBrowser1};
    if (std::find(windowed.begin(), windowed.end(), control) != windowed.end()) return;
    // A copy: raising a child moves it to the end of the list, which is the
    // stacking order the windowed controls keep among themselves.
    const QObjectList children = pic1->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w != nullptr && std::find(windowed.begin(), windowed.end(), w) != windowed.end()) w->raise();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Start-up

WindowGeometry StartTableWindow(MainForm& form, ViewState& view, QSize screen) {
    const WindowGeometry geometry = WindowGeometryFor(screen.width(), screen.height());
    SetScreenScale(view, geometry);
    form.LayOut(geometry);
    return geometry;
}

PictureList MainForm::StartPictures(QSize screen) {
    std::vector<PictureToRead> list;
    auto design = [&](const QString& name) {
        const bool listed =
            std::any_of(list.begin(), list.end(), [&](const PictureToRead& p) { return p.DesignName == name; });
        if (!listed) list.push_back({.DesignName = name});
    };
    auto resource = [&](int id) { list.push_back({.DesignName = QString(), .ResId = id}); };
    const bool small = WindowGeometryFor(screen.width(), screen.height()).ScreenScaleX < 1.0;
    const ImageResIdTables ids = InitImageResIds(small ? kSmallScale : 1.0);
    // The buttons' hand cursor first: the chat window takes it as the windows are built, before start-up.
    design(QStringLiteral("cursor_hand"));
    // Then in the order the layout shows them: the design's pictures, the ready mark and the pane buttons, the
    // frame's, the bar's and the play buttons' for the scale.
    for (const DesignPictureUse& use : kDesignPictures) design(QString::fromLatin1(use.Name));
    resource(ids.ReadyMarkResIds[0]);
    for (int i = 0; i < kPaneButtons; ++i) resource(PaneButtonPicture(i));
    for (const QString& name : SkinFrame::PictureNames()) design(name);
    for (int i = 0; i < kBarButtons; ++i) resource(ids.AnNiuResIds[AnNiuPictureIndex(i)]);
    for (int i = 0; i < kPlayButtons; ++i) resource(ids.OperationResIds[OperationPictureIndex(i)]);
    // Last the table picture, first drawn after start-up.
    design(TableBackground(small));
    return PictureList{.Pictures = std::move(list)};
}

void MainForm::LayOut(const WindowGeometry& geometry) {
    // The design's faces, the application's and the chat box's: the first text laid out in a CJK face opens it
    // (some milliseconds), which start-up leaves until the connection is under way.
    InstallDesignFonts();
    Chat->setFont(DesignFont("宋体", kChatFontPt));
    // The boxes' style sheets likewise: the first one sets up the style sheet machinery.
    Chat->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: rgb(128, 255, 255); border: 0; }"));
    for (QListWidget* list : Sysmsg)
        list->setStyleSheet(
            QStringLiteral("QListWidget { background: rgba(0, 0, 0, 90); border: 0; padding: 0; }"
                           "QListWidget::item { padding: 0; margin: 0; }"));
    geometry_ = geometry;
    resIds_ = InitImageResIds(geometry.ScreenScaleX);
    ShowDesignPictures();
    SizeToScreen();
    InitTableLayout();
    InitPlayLayout();
}

void MainForm::ShowDesignPictures() {
    for (const DesignPictureUse& use : kDesignPictures) use.Show(*this, DesignPixmap(QString::fromLatin1(use.Name)));
    // The resource pictures among them: the ready marks and the pane buttons.
    for (ImageControl* mark : OK) mark->LoadPicture(resIds_.ReadyMarkResIds[0]);
    for (int i = 0; i < kPaneButtons; ++i) ImCmd[i]->LoadPicture(PaneButtonPicture(i));
    Frame->ShowPictures();
}

void MainForm::SizeToScreen() {
    const bool small = geometry_.ScreenScaleX < 1.0;

    setFixedSize(geometry_.Width, geometry_.Height);
    move(0, 0);  // the screen's corner, also where the screen is larger than the table
    pic1->setGeometry(geometry_.Pic1Left, geometry_.Pic1Top, geometry_.Pic1Width, geometry_.Pic1Height);
    pic1->SetBackground(TableBackground(small));
    if (small) {
        for (QListWidget* line : Sysmsg) SetPointSize(line, kStatusSmallFontPt);
        SetPointSize(name1, kSideNameSmallFontPt);
        SetPointSize(name2, kSideNameSmallFontPt);
        imgDilan->SetStretch(true);
    }
    // The frame, painted once the window has its height and again once it has its width.
    if (geometry_.FramedHeight) Frame->PaintSkinFrame(QSize(int(kDesignWidth), geometry_.Height));
    if (geometry_.FramedWidth) Frame->PaintSkinFrame(QSize(geometry_.Width, geometry_.Height));
    pic1->raise();
    Apply(FormFramePlan(geometry_));
    img_oper1[0]->hide();
    img_oper1[0]->setEnabled(false);
}

bool MainForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && Chat != nullptr && Chat->isEnabled()) {
        Chat->setFocus(Qt::ActiveWindowFocusReason);
    }
    // The system window exists once the window is shown: its exposures pass by here first.
    if (event->type() == QEvent::Show && windowHandle() != nullptr) windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    // Held: the window shown while minimised. What hides it passes.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() && isMinimized()) {
        exposeHeld_ = true;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !exposeHeld_ || isMinimized()) return;
    exposeHeld_ = false;
    if (QWindow* window = windowHandle(); window != nullptr && window->isExposed()) {
        QExposeEvent expose{QRegion(rect())};
        QCoreApplication::sendEvent(window, &expose);
    }
}

void MainForm::paintEvent(QPaintEvent*) {
    // The skinned frame around the table, where the window is larger than it.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(60, 18, 14));
    Frame->PaintPieces(painter);
}

void MainForm::mouseMoveEvent(QMouseEvent* event) {
    // Only the bare surface: moves the table and other controls leave pass by here too.
    if (childAt(event->position().toPoint()) == nullptr) Frame->WindowSurfaceMoved();
    QWidget::mouseMoveEvent(event);
}

void MainForm::InitTableLayout() {
    const double X = geometry_.ScreenScaleX;
    const bool small = X < 1.0;

    TableLayoutInputs in;
    in.ScaleX = X;
    in.ScaleY = geometry_.ScreenScaleY;
    in.ImageML = Stored(K(FormControl::ImageML));
    in.ImageMR = Stored(K(FormControl::ImageMR));
    in.img_RDinglan = Stored(K(FormControl::img_RDinglan));
    const LayoutRect oper0 = Stored(K(FormControl::img_oper1, 0));
    in.Oper1Width = oper0.Width;
    in.Oper1Height = oper0.Height;
    for (int i = 0; i < kPaneButtons; ++i) in.ImCmd[i] = Stored(K(FormControl::ImCmd, i));

    // Portraits and emblems.
    for (int v = 1; v < int(Tou.size()); ++v) Tou[v]->show();
    for (int i = 0; i < kRoleSigns; ++i) {
        sign[i]->SetStretch(true);
        if (i > 0) sign[i]->hide();
    }

    // Button bar: no button under the pointer, the normal picture of each.
    for (int i = 0; i < kBarButtons; ++i) {
        AnNiu[i]->show();
        LoadPictureOf(AnNiu[i], resIds_.AnNiuResIds[AnNiuPictureIndex(i)]);
    }

    // Seat labels: the side seats' stay hidden for good.
    for (int v = 1; v < int(Nid.size()); ++v) {
        Nid[v]->show();
        Cash[v]->show();
        Level[v]->show();
        if (small) {
            SetPointSize(Cash[v], kSeatLabelSmallFontPt);
            SetPointSize(Level[v], kSeatLabelSmallFontPt);
        }
    }
    if (small) SetPointSize(Level[0], kSeatLabelSmallFontPt);
    for (int v : {1, 4}) {
        Nid[v]->hide();
        Cash[v]->hide();
        Level[v]->hide();
    }
    imgLocation->SetStretch(true);
    for (int v = 1; v < int(OK.size()); ++v) OK[v]->hide();
    for (int v = 2; v < int(tishi.size()); ++v) tishi[v]->hide();

    for (int i = 1; i < kDecisionButtons; ++i) {
        img_oper1[i]->hide();
        img_oper1[i]->setEnabled(false);
        img_oper1[i]->SetStretch(false);
    }

    // Peer video: frames, bars, panes and buttons, all hidden until video starts.
    for (int k = 1; k < int(ImgShow.size()); ++k) {
        ImgShow[k]->hide();
        vshow1[k]->hide();
        ImgKuang[k]->hide();
    }
    for (ImageControl* bar : PicLocal) bar->hide();
    for (int i = 1; i < kPaneButtons; ++i) ImCmd[i]->setCursor(ImCmd[0]->cursor());
    if (small)
        for (ImageControl* button : ImCmd) button->SetStretch(true);

    Apply(TableLayoutPlan(in));

    BringToFront(Tou[0]);
    for (int v = 1; v < int(Tou.size()); ++v) BringToFront(Tou[v]);
    for (int i = 1; i <= 8; ++i) BringToFront(AnNiu[i]);
    BringToFront(Location);
}

void MainForm::InitPlayLayout() {
    const double X = geometry_.ScreenScaleX;
    const bool small = X < 1.0;

    PlayLayoutInputs in;
    in.ScaleX = X;
    in.ScaleY = geometry_.ScreenScaleY;
    in.Pic1Width = pic1->width();
    in.ImageML = Stored(K(FormControl::ImageML));
    in.ImageMR = Stored(K(FormControl::ImageMR));
    in.imgLocation = Stored(K(FormControl::imgLocation));
    in.OwnSeatLabels = {Stored(K(FormControl::Nid)), Stored(K(FormControl::Cash)), Stored(K(FormControl::Level))};

    // Turn clock.
    Time_Img->hide();
    Number->hide();
    SetPointSize(Number, small ? kNumberSmallFontPt : kNumberFontPt);

    // Play buttons.
    for (int i = 0; i < kPlayButtons; ++i) {
        LoadPictureOf(Operation[i], resIds_.OperationResIds[OperationPictureIndex(i)]);
        Operation[i]->setEnabled(false);
        Operation[i]->hide();
    }

    for (const CardImageRow* row : cardRows_)
        for (ImageControl* card : *row) card->hide();
    for (int v = 1; v < int(tishi.size()); ++v) tishi[v]->hide();
    for (ImageControl* speech : Speak) speech->hide();
    for (int v = 1; v < int(img_MingChi.size()); ++v) img_MingChi[v]->SetStretch(true);

    for (QListWidget* line : Sysmsg) line->show();
    QFont formFont = font();
    formFont.setPointSizeF(kTableFontPt);
    setFont(formFont);
    // The chat box's text fits the box, whose height follows the scale.
    if (small) SetPointSize(Chat, kChatFontPt * X);
    Chat->show();
    Bird->show();
    imgAd2->SetStretch(true);
    img_Beishu->hide();
    img_Beishu->SetStretch(true);

    Apply(PlayLayoutPlan(in));
    EndSeatTextsBeforeCovers();
    for (int i = 0; i < int(Sysmsg.size()); ++i) statusRows_[i]->SetRowHeight(Sysmsg[i]->height());
    BringToFront(Bird);
    BringToFront(imgAd2);
}

void MainForm::EndSeatTextsBeforeCovers() {
    // On the small screen the banner reaches under the left-hand top seat's texts and the right-hand video frame
    // under the other's: each text ends before what is drawn over it at the moment.
    const std::vector<QWidget*> covers = {ImgKuang[2], ImgKuang[3], vshow1[2], vshow1[3], PicLocal[2],
                                          PicLocal[3], Tou[2],      Tou[3],    imgAd2,    img_Beishu};
    for (int v : {2, 3})
        for (WholeCharLabel* label : {Nid[v], Cash[v], Level[v]}) label->EndBefore(covers);
}

void MainForm::PlaceOwnCamera() {
    SetRect(K(FormControl::vcap1), OwnCameraRect(Stored(K(FormControl::Tou, 0)), state_.ScreenScaleX));
}

void MainForm::AddStatusText(const QString& text) {
    QListWidget* target = Sysmsg[0];
    if (Sysmsg[1]->count() > 0) {
        const QString moved = Sysmsg[1]->item(0)->text();
        Sysmsg[0]->clear();
        Sysmsg[0]->addItem(moved);
        target = Sysmsg[1];
    } else if (Sysmsg[0]->count() > 0) {
        target = Sysmsg[1];
    }
    target->clear();
    target->addItem(text);
}

// ---------------------------------------------------------------------------------------------------------------
// New hand

void MainForm::NewGameReset() {
    const ResetLayout reset = NewGameResetLayout(state_.ScreenScaleX, state_.ScreenScaleY);
    auto applyOne = [&](const ControlKey& key) {
        if (const Placement* p = reset.Plan.Find(key)) {
            LayoutRect r = Stored(key);
            r.Left = p->Left.value_or(r.Left);
            r.Top = p->Top.value_or(r.Top);
            r.Width = p->Width.value_or(r.Width);
            r.Height = p->Height.value_or(r.Height);
            SetRect(key, r);
        }
    };

    for (int v = 1; v < int(Speak.size()); ++v) Speak[v]->hide();
    if (talk_ != nullptr) talk_->hide();

    for (int v = 1; v < int(tishi.size()); ++v) tishi[v]->hide();
    // The own pictures lose the last hand's faces: the deal lets each take its
    // picture's size, which an old face would set to the large screen's card.
    for (int k = 0; k < kCardImages; ++k) {
        cardImage0[k]->hide();
        cardImage0[k]->ClearPicture();
        cardImage0[k]->setEnabled(true);
        applyOne(K(FormControl::cardImage0, k));
    }
    for (int k = 0; k < kCardImages; ++k)
        for (int v = 1; v < kViewSeats; ++v) CardImages(v)[k]->hide();
    for (ImageControl* emblem : sign)
        if (!emblem->isHidden()) emblem->hide();
    for (ImageControl* button : Operation) button->hide();
    for (ImageControl* button : img_oper1) {
        if (!button->isHidden()) {
            button->hide();
            button->setEnabled(false);
        }
    }
    Time_Img->hide();
    Number->hide();

    TimerJiePai->stop();
    img_DDsm->hide();
    for (ImageControl* badge : img_MingChi) {
        badge->ClearPicture();
        badge->hide();
    }

    applyOne(K(FormControl::GIFplayer));
    GIFplayer->hide();
    applyOne(K(FormControl::img_DDsm));
    img_DDsm->SetStretch(true);
    img_DDsm->hide();

    // The first decision button goes home and takes its picture's size again.
    ImageControl* home = img_oper1[0];
    home->hide();
    home->setEnabled(false);
    const Placement* homeAt = reset.Plan.Find(K(FormControl::img_oper1, 0));
    LayoutRect r = Stored(K(FormControl::img_oper1, 0));
    r.Width = *homeAt->Width;
    r.Height = *homeAt->Height;
    SetRect(K(FormControl::img_oper1, 0), r);
    home->SetStretch(false);
    r = Stored(K(FormControl::img_oper1, 0));
    r.Top = *homeAt->Top;
    r.Left = *homeAt->Left;
    SetRect(K(FormControl::img_oper1, 0), r);

    img_Beishu->hide();

    for (int i = 0; i < kDecisionButtons; ++i) {
        const int entry = kDecisionPictureEntry[i];
        LoadPictureOf(img_oper1[i], entry < 0 ? kPassPicture : resIds_.DecisionResIds[entry]);
    }
}

}  // namespace qintar
