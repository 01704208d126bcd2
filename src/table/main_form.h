// The table window: every control of the table, as arrays indexed by view
// seat or button number, the two layout passes of start-up and the reset
// that clears the table for each new hand.
#pragma once

#include "anigif/ani_gif.h"
#include "core/game_state.h"
#include "services/image_res_ids.h"
#include "table/hover_flags.h"
#include "table/image_control.h"
#include "table/skin_frame.h"
#include "table/table_layout.h"
#include "video/widgets/video_display.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

namespace qintar {

inline constexpr int kCardImages = 38;
using CardImageRow = std::array<ImageControl*, kCardImages>;

class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(TableViewState& state, QWidget* parent = nullptr);

    // Start-up, in this order: SizeToScreen, (the picture-id tables,)
    // InitTableLayout, ... , InitPlayLayout; the own camera starts right after (PeerVideo).

    // Sizes the window and the table surface for a screen of that size, sets
    // the screen scales in the game state, paints the background and places
    // the frame pieces (top strips, side-seat frames, bottom bar, name1/name2).
    // It also fills the picture-id tables for the scale.
    void SizeToScreen(QSize screen);
    // Replaces the picture-id tables (start-up fills them once the scale is known).
    void SetImageResIds(const ImageResIdTables& tables) { resIds_ = tables; }
    const ImageResIdTables& ResIds() const { return resIds_; }
    const WindowGeometry& Geometry() const { return geometry_; }

    void InitTableLayout();
    void InitPlayLayout();
    void NewGameReset();

    // Places the own camera's picture vcap1 over the own portrait, a little shorter.
    void PlaceOwnCamera();

    // Adds a text to the two status lines: a third line pushes the second up.
    void AddStatusText(const QString& text);

    // The chat-history window, hidden by each reset; not owned. Null until the chat part makes it.
    void SetTalkWindow(QWidget* talk) { talk_ = talk; }
    QWidget* TalkWindow() const { return talk_; }
    // The hover flags of the bar and the play buttons (HoverPictures); the first pass clears them.
    HoverFlags& Hover() { return hover_; }
    const HoverFlags& Hover() const { return hover_; }

    // Brings a control in front of the others; windowed controls (lists, the
    // chat box, video panes, the animation, the browser) stay above pictures and labels.
    void BringToFront(QWidget* control);

    // A control by its name and index, and its geometry as last placed, with fractions.
    QWidget* Control(const ControlKey& key) const;
    QRectF DesignRect(const ControlKey& key) const;
    const CardImageRow& CardImages(int view) const { return *cardRows_.at(view); }

    // --- controls, by view seat or button number -----------------------------------------
    TableSurface* pic1 = nullptr;
    ImageControl* imgDilan = nullptr;
    ImageControl* img_LDinglan = nullptr;
    ImageControl* img_MDinglan = nullptr;
    ImageControl* img_RDinglan = nullptr;
    ImageControl* ImageML = nullptr;
    ImageControl* ImageMR = nullptr;
    QLabel* name1 = nullptr;
    QLabel* name2 = nullptr;

    std::array<ImageControl*, 5> Tou{};
    std::array<ImageControl*, 9> sign{};
    std::array<ImageControl*, 9> AnNiu{};
    std::array<QLabel*, 5> Nid{};
    std::array<QLabel*, 5> Cash{};
    std::array<QLabel*, 5> Level{};
    std::array<ImageControl*, 5> OK{};
    std::array<QLabel*, 5> tishi{};  // 1..4; 0 unused
    std::array<ImageControl*, 10> img_oper1{};
    QLabel* Location = nullptr;
    ImageControl* imgword1 = nullptr;
    ImageControl* imgword2 = nullptr;
    ImageControl* imgLocation = nullptr;

    std::array<ImageControl*, 5> ImgKuang{};  // 1..4
    std::array<ImageControl*, 5> PicLocal{};  // 0..4: pane button bars
    std::array<ImageControl*, 5> ImgShow{};   // 1..4
    std::array<VideoDisplay*, 5> vshow1{};    // 1..4
    std::array<ImageControl*, 20> ImCmd{};    // ImCmd(4k..4k+3) in PicLocal(k)
    VideoDisplay* vcap1 = nullptr;

    ImageControl* Time_Img = nullptr;
    QLabel* Number = nullptr;
    std::array<ImageControl*, 6> Operation{};
    CardImageRow cardImage0{}, cardImage1{}, cardImage2{}, cardImage3{}, cardImage4{};
    std::array<ImageControl*, 5> Speak{};
    std::array<ImageControl*, 5> img_MingChi{};
    std::array<QListWidget*, 2> Sysmsg{};
    QLabel* Lbchat = nullptr;
    QLineEdit* Chat = nullptr;
    ImageControl* Bird = nullptr;
    // The place of the advertisement browser: it holds a margin-free layout, so the
    // control its part adds to it fills the place.
    QWidget* WebBrowser1 = nullptr;
    ImageControl* imgAd2 = nullptr;
    ImageControl* img_Beishu = nullptr;
    ucAniGIF* GIFplayer = nullptr;  // the event animations
    ImageControl* img_DDsm = nullptr;

    QTimer* TimerJiePai = nullptr;  // the deal animation's timer

    // The window's own frame on screens larger than the design grid.
    SkinFrame* Frame = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The pointer over the bare window surface (the frame's borders).
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window's activation gives the keyboard to the chat box.
    bool event(QEvent* event) override;

private:
    void BuildControls();
    void Register(const char* name, int index, QWidget* control);
    template <typename T, std::size_t N>
    void RegisterArray(const char* name, const std::array<T*, N>& controls, int first = 0);
    void Apply(const LayoutPlan& plan);
    void SetRect(const ControlKey& key, const LayoutRect& r);
    LayoutRect Stored(const ControlKey& key) const;
    void LoadPictureOf(ImageControl* control, int resId);

    TableViewState& state_;
    ImageResIdTables resIds_;
    WindowGeometry geometry_;
    QWidget* talk_ = nullptr;
    HoverFlags hover_;
    std::map<ControlKey, QWidget*> controls_;
    std::map<ControlKey, LayoutRect> placed_;
    std::array<const CardImageRow*, 5> cardRows_{};
};

}  // namespace qintar
