// Where the controls of the table window go, worked out on the 1024x768 design
// grid without any widget: the window's frame pieces, the two layout passes
// run at start-up and the places the new-hand reset restores. Values keep
// their fractions; the window rounds them only when it applies them.
#pragma once

#include "core/game_state.h"
#include "core/window_geometry.h"
#include "play/layout.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qintar {

// How many controls a family of the table window holds (the bar's buttons and
// the decision buttons are counted in core/game_state.h).
inline constexpr int kRoleSigns = 9;       // sign: the role emblems beside the seats
inline constexpr int kPlayButtons = 6;     // Operation: 出牌 提示 过 排序 上一轮 恢复
inline constexpr int kPaneBarButtons = 4;  // ImCmd on one pane bar: bar k holds ImCmd(4k..4k+3)
inline constexpr int kPaneButtons = kViewSeats * kPaneBarButtons;  // ImCmd: the own bar and the four seats' bars

// The controls of the table window that the layout places, by their names in
// the window (the members of MainForm that hold them carry the same names).
enum class FormControl : std::uint8_t {
    imgDilan,
    img_LDinglan,
    img_MDinglan,
    img_RDinglan,
    ImageML,
    ImageMR,
    name1,
    name2,
    Tou,
    sign,
    AnNiu,
    Nid,
    Cash,
    Level,
    OK,
    tishi,
    img_oper1,
    Location,
    imgword1,
    imgword2,
    imgLocation,
    ImgKuang,
    PicLocal,
    ImgShow,
    vshow1,
    ImCmd,
    vcap1,
    Time_Img,
    Number,
    Operation,
    cardImage0,
    cardImage1,
    cardImage2,
    cardImage3,
    cardImage4,
    Speak,
    img_MingChi,
    Sysmsg,
    Lbchat,
    Chat,
    Bird,
    WebBrowser1,
    imgAd2,
    img_Beishu,
    GIFplayer,
    img_DDsm,
};

// The control's name as the window's design spells it ("Tou", "img_oper1").
const char* ControlName(FormControl control);

// A control of the table window: its array and its index (0 for single controls).
struct ControlKey {
    FormControl Control{};
    int Index = 0;
    auto operator<=>(const ControlKey&) const = default;
};

// "Tou(3)", "imgDilan(0)": a control's key as messages and test traces show it.
std::string ControlKeyText(const ControlKey& key);

struct LayoutRect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
    double Right() const { return Left + Width; }
    double Bottom() const { return Top + Height; }
    bool operator==(const LayoutRect&) const = default;
};

// What one pass sets on a control; a value it does not touch stays empty.
struct Placement {
    std::optional<double> Left, Top, Width, Height;
};

// The geometry a pass gives the controls, in the order the pass first touches
// them. A rule that reads another control's value reads it from here.
class LayoutPlan {
public:
    void SetLeft(const ControlKey& key, double v) { Entry(key).Left = v; }
    void SetTop(const ControlKey& key, double v) { Entry(key).Top = v; }
    void SetWidth(const ControlKey& key, double v) { Entry(key).Width = v; }
    void SetHeight(const ControlKey& key, double v) { Entry(key).Height = v; }
    void Move(const ControlKey& key, double left, double top);
    void Resize(const ControlKey& key, double width, double height);
    void Place(const ControlKey& key, const LayoutRect& r);

    // The control's value as this plan left it; a field the plan never set reads 0.
    LayoutRect Rect(const ControlKey& key) const;

    const Placement* Find(const ControlKey& key) const;
    const std::vector<std::pair<ControlKey, Placement>>& Entries() const { return entries_; }

private:
    Placement& Entry(const ControlKey& key);
    std::vector<std::pair<ControlKey, Placement>> entries_;
    std::map<ControlKey, std::size_t> index_;
};

// The frame pieces the window's start-up places before the first pass:
// imgDilan, img_LDinglan, img_MDinglan, img_RDinglan, ImageML, ImageMR, name1, name2.
LayoutPlan FormFramePlan(const WindowGeometry& g);

// Inputs of the first pass: the scale, the frame pieces as placed, and the
// geometry of the controls whose design size it copies.
struct TableLayoutInputs {
    double ScaleX = 1.0, ScaleY = 1.0;
    LayoutRect ImageML, ImageMR, img_RDinglan;
    double Oper1Width = 60, Oper1Height = 40;      // img_oper1(0) as the pass finds it
    std::array<LayoutRect, kPaneButtons> ImCmd{};  // pane buttons inside their bars
};
TableLayoutInputs TableInputsFrom(const WindowGeometry& g, const LayoutPlan& frames);

// The first pass: seats, emblems, button bar, labels, location strip, ready
// marks, decision-button sizes and the video frames, bars and panes.
LayoutPlan TableLayoutPlan(const TableLayoutInputs& in);

// Index into AnNiuResIds of the normal picture of bar button i (0..8).
constexpr int AnNiuPictureIndex(int i) { return i < 3 ? 2 * i : 2 * i + 2; }
// Index into OperationResIds of the normal picture of play button i (0..5).
constexpr int OperationPictureIndex(int i) { return i <= 2 ? 3 * i : 3 + 2 * i; }

struct PlayLayoutInputs {
    double ScaleX = 1.0, ScaleY = 1.0;
    // Width of the table surface. The three small play buttons stand at its
    // right edge (the screen's edge would put them off the table on a wide screen).
    double Pic1Width = kDesignWidth;
    LayoutRect ImageML, ImageMR, imgLocation;
    // The own seat's name, coins and level as the first pass left them.
    std::array<LayoutRect, 3> OwnSeatLabels{};
};
PlayLayoutInputs PlayInputsFrom(const WindowGeometry& g, const LayoutPlan& frames, const LayoutPlan& table);

// The second pass: turn clock, play buttons, card pictures, speech pictures,
// finish badges, status lines, chat box and advertisement area.
LayoutPlan PlayLayoutPlan(const PlayLayoutInputs& in);

// The own camera's picture vcap1 lies over the own portrait, a little shorter.
LayoutRect OwnCameraRect(const LayoutRect& tou0, double scaleX);

// The seat labels' size in the window's design: name and coins 170x20, level 170x18.
inline constexpr double kSeatLabelWidth = 170, kSeatLabelHeight = 20, kLevelLabelHeight = 18;

// Font sizes the passes change on the small scale.
inline constexpr double kNumberFontPt = 18, kNumberSmallFontPt = 12;
inline constexpr double kSeatLabelSmallFontPt = 8;
inline constexpr double kTableFontPt = 10;

// What the new-hand reset restores.
struct ResetLayout {
    std::array<RowOrigin, 5> Rows{};
    std::int16_t CardBaseTop = 0;
    LayoutPlan Plan;  // cardImage0 sizes, GIFplayer, img_DDsm, img_oper1(0)
};
ResetLayout NewGameResetLayout(double scaleX, double scaleY);

// The decision buttons' pictures after a reset, by button: entries of
// DecisionResIds as given, or the pass picture 184 (-1 marks the latter here).
inline constexpr int kPassPicture = 184;
inline constexpr std::array<int, kDecisionButtons> kDecisionPictureEntry = {0, 1, 2, -1, 4, 3, 5, -1, 6, -1};

// A single-precision design value converted to a whole pixel, halves to even.
std::int16_t ToWholePixels(double v);

// The pane buttons ImCmd(0..19) as the window's design holds them, inside
// their bars: 16x14, on the bar's top edge.
std::array<LayoutRect, kPaneButtons> ImCmdDesign();

}  // namespace qintar
