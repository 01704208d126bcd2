// The table window: every control of the table, as arrays indexed by view
// seat or button number, the two layout passes of start-up and the reset
// that clears the table for each new hand.
#pragma once

#include "anigif/ani_gif.h"
#include "core/game_state.h"
#include "services/image_res_ids.h"
#include "table/image_control.h"
#include "table/picture_read_ahead.h"
#include "table/skin_frame.h"
#include "table/table_layout.h"
#include "table/whole_char_label.h"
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

class ColumnRows;

class MainForm : public QWidget {
    Q_OBJECT
public:
    // Built with every control in its design's place and look, without the
    // pictures: the window is laid out once, by start-up (StartTableWindow).
    explicit MainForm(const ViewState& state, QWidget* parent = nullptr);

    // The window laid out as start-up leaves it, once and in this order: the
    // picture-id tables for the geometry's scale; the pictures of the design
    // on the controls and the frame; the window and the table surface sized
    // for the geometry's screen, the frame painted and its pieces placed (top
    // strips, side-seat frames, bottom bar, name1/name2); the table layout and
    // the play layout. The window reads the geometry it is handed and writes
    // no shared state: the game state's layout scale is start-up's.
    void LayOut(const WindowGeometry& geometry);

    // The pictures the window shows from its start on a screen of this size,
    // for reading them ahead (PictureReadAhead), in the order they are first
    // shown: the hand cursor the windows take as they are built, then the
    // design's and the resource pictures LayOut shows, last the table picture
    // for the screen's scale, first drawn after start-up.
    static PictureList StartPictures(QSize screen);

    const ImageResIdTables& ResIds() const { return resIds_; }
    const WindowGeometry& Geometry() const { return geometry_; }
    // The screen the window was sized for, its corner at (0, 0): windows
    // placed beside the table stay on it.
    QRect ScreenArea() const { return QRect(0, 0, geometry_.ScreenWidth, geometry_.ScreenHeight); }

    void NewGameReset();

    // Places the own camera's picture vcap1 over the own portrait, a little shorter.
    void PlaceOwnCamera();

    // Adds a text to the two status lines: a third line pushes the second up.
    void AddStatusText(const QString& text);

    // The chat-history window, hidden by each reset; not owned. Null until the chat part makes it.
    void SetTalkWindow(QWidget* talk) { talk_ = talk; }
    QWidget* TalkWindow() const { return talk_; }

    // Brings a control in front of the others; windowed controls (lists, the
    // chat box, video panes, the animation, the browser) stay above pictures and labels.
    void BringToFront(QWidget* control);

    // A control's geometry as last placed, with its fractions. A key the window
    // does not hold (tishi(0), vshow1(0)) throws std::out_of_range.
    QRectF DesignRect(const ControlKey& key) const;
    const CardImageRow& CardImages(int view) const { return *cardRows_.at(view); }

    // --- controls ------------------------------------------------------------------------------------------------
    // The names are the window design's; arrays by view seat are indexed 0 (the own seat) to 4.

    // The table and its frame.
    TableSurface* pic1 = nullptr;          // the table surface: every control below lies in it
    ImageControl* imgDilan = nullptr;      // the bottom strip ("底栏") under the button bar and the chat box
    ImageControl* img_LDinglan = nullptr;  // the top strips ("顶栏"), left,
    ImageControl* img_MDinglan = nullptr;  // middle
    ImageControl* img_RDinglan = nullptr;  // and right (it shows seat 3's video picture while that pane shows)
    ImageControl* ImageML = nullptr;       // the frame of side seat 1 (left middle)
    ImageControl* ImageMR = nullptr;       // the frame of side seat 4 (right middle)
    SkinFrame* Frame = nullptr;            // the window's own frame, on screens larger than the design grid

    // Per view seat.
    std::array<ImageControl*, kViewSeats> Tou{};          // portraits ("头")
    std::array<WholeCharLabel*, kViewSeats> Nid{};        // nicknames, "[tag] nickname"; empty where nobody sits
    std::array<WholeCharLabel*, kViewSeats> Cash{};       // coins
    std::array<WholeCharLabel*, kViewSeats> Level{};      // level titles
    std::array<ImageControl*, kViewSeats> OK{};           // ready marks
    std::array<QLabel*, kViewSeats> tishi{};              // remaining-card counts of seats 1..4 ("提示"); 0 unused
    std::array<ImageControl*, kViewSeats> Speak{};        // speech pictures (the pass bubbles)
    std::array<ImageControl*, kViewSeats> img_MingChi{};  // finish badges ("名次", the place a seat went out in)
    CardImageRow cardImage0{};                            // the own hand's card pictures
    CardImageRow cardImage1{}, cardImage2{}, cardImage3{}, cardImage4{};  // face-up cards of seats 1..4
    QLabel* name1 = nullptr;  // second nickname of side seat 1, above its frame
    QLabel* name2 = nullptr;  // second nickname of side seat 4, above its frame
    // Role emblems beside the seats (0 emperor or declaration, 1 open guard).
    std::array<ImageControl*, kRoleSigns> sign{};

    // The button bar and the hand's buttons and banners.
    // The bar ("按钮"): 发送 聊天 开始/继续 设置 隐藏 战绩 历史 规则 退出.
    std::array<ImageControl*, kBarButtons> AnNiu{};
    std::array<ImageControl*, kDecisionButtons> img_oper1{};  // decision buttons of the four phases
    std::array<ImageControl*, kPlayButtons> Operation{};      // play buttons: 出牌 提示 过 排序 上一轮 恢复
    ImageControl* Time_Img = nullptr;                         // the turn clock's picture
    QLabel* Number = nullptr;                                 // the turn clock's seconds
    ImageControl* img_DDsm = nullptr;    // the waiting banner in the centre during the decision phases
    ImageControl* img_Beishu = nullptr;  // the stake banner ("倍数"), picture 430 + multiplier
    ucAniGIF* GIFplayer = nullptr;       // the event animations
    QTimer* TimerJiePai = nullptr;       // the deal animation's timer

    // Location, status lines and chat.
    QLabel* Location = nullptr;            // the table's location from the lobby
    ImageControl* imgLocation = nullptr;   // the strip around the location and the phrase buttons
    ImageControl* imgword1 = nullptr;      // phrase button of list 1
    ImageControl* imgword2 = nullptr;      // phrase button of list 2
    std::array<QListWidget*, 2> Sysmsg{};  // the two status lines, 0 above
    QLabel* Lbchat = nullptr;              // opens and closes the chat history
    QLineEdit* Chat = nullptr;             // the chat box

    // The advertisement.
    ImageControl* Bird = nullptr;  // the picture in the lower right corner while no page shows
    // The place of the advertisement browser over Bird: it holds a margin-free layout, so the
    // control its part adds to it fills the place.
    QWidget* WebBrowser1 = nullptr;
    ImageControl* imgAd2 = nullptr;  // the banner at the top middle; the stake banner covers it while it shows

    // Video panes: the own camera and one pane for each of seats 1..4 (0 unused).
    VideoDisplay* vcap1 = nullptr;                     // the own camera's picture, over the own portrait
    std::array<VideoDisplay*, kViewSeats> vshow1{};    // the panes of seats 1..4
    std::array<ImageControl*, kViewSeats> ImgKuang{};  // the frame around each pane ("框")
    std::array<ImageControl*, kViewSeats> PicLocal{};  // the panes' button bars, 0 the own camera's
    std::array<ImageControl*, kPaneButtons> ImCmd{};   // pane buttons, ImCmd(4k..4k+3) in PicLocal(k)
    std::array<ImageControl*, kViewSeats> ImgShow{};   // the "打开视频" button of a blocked pane

protected:
    void paintEvent(QPaintEvent* event) override;
    // The pointer over the bare window surface (the frame's borders).
    void mouseMoveEvent(QMouseEvent* event) override;
    // The window's activation gives the keyboard to the chat box.
    bool event(QEvent* event) override;
    // The window is drawn only when it is not minimised. Where the system exposes a minimised window all the same
    // (the offscreen platform, an X server without a window manager), the exposure is held back and given when the
    // window is restored: nothing shows of a minimised window, and the table is not drawn for nothing at start-up.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildControls();
    void ShowDesignPictures();
    void SizeToScreen();
    void InitTableLayout();
    void InitPlayLayout();
    void Register(FormControl name, QWidget* control);
    template <typename T, std::size_t N>
    void RegisterArray(FormControl name, const std::array<T*, N>& controls, int first = 0);
    QWidget* Widget(const ControlKey& key) const;
    void Apply(const LayoutPlan& plan);
    void SetRect(const ControlKey& key, const LayoutRect& r);
    LayoutRect Stored(const ControlKey& key) const;
    void LoadPictureOf(ImageControl* control, int resId);
    // The top seats' texts end before the frames, panes, portraits and banner that stand on their rows.
    void EndSeatTextsBeforeCovers();

    const ViewState& state_;
    ImageResIdTables resIds_;
    WindowGeometry geometry_;
    QWidget* talk_ = nullptr;
    bool exposeHeld_ = false;
    std::map<ControlKey, QWidget*> controls_;
    std::map<ControlKey, LayoutRect> placed_;
    std::array<ColumnRows*, 2> statusRows_{};  // the painters of Sysmsg's rows
    std::array<const CardImageRow*, kViewSeats> cardRows_{};
};

// Start-up's part in the table window, the one way the table is laid out:
// by the program's start-up (its host's LayOutTable) and by every test, tool
// and benchmark that shows the table. The window's geometry on a screen of
// this size, its layout scale written to the game state's view (the window
// only reads it), then the window laid out by it.
WindowGeometry StartTableWindow(MainForm& form, ViewState& view, QSize screen);

}  // namespace qintar
