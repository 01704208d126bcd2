/*
 * Works out the table window's geometry as a chain of plans on the design grid, with no widgets
 * touched. FormFramePlan places the frame pieces. TableInputsFrom reads those pieces into the
 * first pass, TableLayoutPlan. PlayInputsFrom then reads both earlier plans into the second pass,
 * PlayLayoutPlan, so the passes must run in that order. Each plan is a LayoutPlan: placements kept
 * in first-touch order, with a map from control key to position for lookups. NewGameResetLayout
 * builds the separate set of values the new-hand reset restores, rounding the row origins to whole
 * pixels.
 */
#include "table/table_layout.h"

#include "core/window_geometry.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace qintar {

namespace {

// Shorthand for a control key; single controls take index 0.
ControlKey K(FormControl control, int index = 0) { return ControlKey{control, index}; }

constexpr double kBottomBarHeight = 117;  // the bottom bar imgDilan, design pixels

// By FormControl, in its order.
constexpr std::array kControlNames = {
    "imgDilan", "img_LDinglan", "img_MDinglan", "img_RDinglan", "ImageML",    "ImageMR",    "name1",
    "name2",    "Tou",          "sign",         "AnNiu",        "Nid",        "Cash",       "Level",
    "OK",       "tishi",        "img_oper1",    "Location",     "imgword1",   "imgword2",   "imgLocation",
    "ImgKuang", "PicLocal",     "ImgShow",      "vshow1",       "ImCmd",      "vcap1",      "Time_Img",
    "Number",   "Operation",    "cardImage0",   "cardImage1",   "cardImage2", "cardImage3", "cardImage4",
    "Speak",    "img_MingChi",  "Sysmsg",       "Lbchat",       "Chat",       "Bird",       "WebBrowser1",
    "imgAd2",   "img_Beishu",   "GIFplayer",    "img_DDsm"};
// Adding a control to FormControl without a name here fails to compile. The check covers only the
// count, not that the names follow the enum's order.
static_assert(kControlNames.size() == std::size_t(FormControl::img_DDsm) + 1, "a name for every control");

}  // namespace

// at() throws std::out_of_range for a value past img_DDsm, such as an integer cast to FormControl.
const char* ControlName(FormControl control) { return kControlNames.at(std::size_t(control)); }

std::string ControlKeyText(const ControlKey& key) {
    return std::string(ControlName(key.Control)) + "(" + std::to_string(key.Index) + ")";
}

// ---------------------------------------------------------------------------------------------------------------
// LayoutPlan

Placement& LayoutPlan::Entry(const ControlKey& key) {
    // On a miss a Placement with every field empty is appended and its position recorded, which
    // keeps entries_ in first-touch order. The returned reference can be invalidated by the next
    // new key, since emplace_back may reallocate.
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, Placement{});
    return entries_.back().second;
}

// Only Left and Top change; a size set earlier for the same key stays.
void LayoutPlan::Move(const ControlKey& key, double left, double top) {
    Placement& p = Entry(key);
    p.Left = left;
    p.Top = top;
}

// Only the size changes; a position set earlier stays.
void LayoutPlan::Resize(const ControlKey& key, double width, double height) {
    Placement& p = Entry(key);
    p.Width = width;
    p.Height = height;
}

void LayoutPlan::Place(const ControlKey& key, const LayoutRect& r) {
    Placement& p = Entry(key);
    p.Left = r.Left;
    p.Top = r.Top;
    p.Width = r.Width;
    p.Height = r.Height;
}

const Placement* LayoutPlan::Find(const ControlKey& key) const {
    auto it = index_.find(key);
    // The pointer points into entries_ and shares Entry's rule: adding another control may
    // invalidate it.
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

LayoutRect LayoutPlan::Rect(const ControlKey& key) const {
    LayoutRect r;
    // Reading never adds an entry, so asking for an unplaced control leaves the plan's order
    // unchanged.
    if (const Placement* p = Find(key)) {
        r.Left = p->Left.value_or(r.Left);
        r.Top = p->Top.value_or(r.Top);
        r.Width = p->Width.value_or(r.Width);
        r.Height = p->Height.value_or(r.Height);
    }
    return r;
}

// ---------------------------------------------------------------------------------------------------------------
// The window and its frame pieces

LayoutPlan FormFramePlan(const WindowGeometry& g) {
    const double X = g.ScreenScaleX, Y = g.ScreenScaleY;
    const bool small = X < 1.0;
    const double W = g.Pic1Width, H = g.Pic1Height;
    LayoutPlan p;

    // On the small scale the bar is a fixed 800 wide and its height scales. For example, at Y =
    // 0.78 the height is 91.26 and its top is H - 91.26. At full scale it spans kDesignWidth and
    // keeps 117.
    const double barWidth = small ? 800 : kDesignWidth;
    const double barHeight = small ? kBottomBarHeight * Y : kBottomBarHeight;
    p.Place(K(FormControl::imgDilan), {0, H - barHeight, barWidth, barHeight});

    p.Resize(K(FormControl::name1), 200 * X, 20 * Y);
    p.Resize(K(FormControl::name2), 200 * X, 20 * Y);
    p.Place(K(FormControl::img_LDinglan), {0, 0, 342 * X, 96 * Y});
    p.Resize(K(FormControl::img_RDinglan), 340 * X, 96 * Y);
    p.Move(K(FormControl::img_RDinglan), W - 340 * X, 0);
    // img_MDinglan starts where img_LDinglan ends, which is why img_LDinglan is placed first: at X
    // = 1 its left is 342.
    p.Place(K(FormControl::img_MDinglan), {p.Rect(K(FormControl::img_LDinglan)).Width, 0, 342 * X, 92 * Y});
    p.Place(K(FormControl::ImageML), {0, 300 * Y, 85 * X, 86 * Y});
    p.Place(K(FormControl::ImageMR), {938 * X, 300 * Y, 85 * X, 86 * Y});

    // The names sit just above the side frames at 300 * Y: at Y = 1 this gives 300 - 20 - 2 = 278.
    const double nameTop = 300 * Y - p.Rect(K(FormControl::name1)).Height - 2 * Y;
    p.Move(K(FormControl::name1), 2 * X, nameTop);
    const double name2Width = p.Rect(K(FormControl::name2)).Width;
    // name2 is right-aligned, so its width must be set before this. At X = 0.78 it gets 800 - 156
    // - 3.12 = 640.88; at full scale its left is kDesignWidth - 205.
    p.Move(K(FormControl::name2), small ? 800 - name2Width - 4 * X : kDesignWidth - name2Width - 5 * X, nameTop);
    return p;
}

std::array<LayoutRect, kPaneButtons> ImCmdDesign() {
    constexpr std::array<double, 4> ownBar = {50, 360, 680, 960};
    constexpr std::array<double, 4> seatBar = {120, 600, 1080, 1560};
    std::array<LayoutRect, kPaneButtons> r{};
    for (int i = 0; i < kPaneButtons; ++i) {
        // Buttons 0 to 3 lie on the own bar. Each later bar repeats the seat offsets through i %
        // 4, so i = 5 takes 600 twips before dividing by kTwipsPerPixel.
        const double xTwips = i < 4 ? ownBar[i] : seatBar[i % 4];
        r[i] = {xTwips / kTwipsPerPixel, 0, 16, 14};
    }
    return r;
}

TableLayoutInputs TableInputsFrom(const WindowGeometry& g, const LayoutPlan& frames) {
    // Oper1Width and Oper1Height keep their 60x40 defaults; a frame piece missing from the plan
    // reads as a zero rectangle.
    TableLayoutInputs in;
    in.ScaleX = g.ScreenScaleX;
    in.ScaleY = g.ScreenScaleY;
    in.ImageML = frames.Rect(K(FormControl::ImageML));
    in.ImageMR = frames.Rect(K(FormControl::ImageMR));
    in.img_RDinglan = frames.Rect(K(FormControl::img_RDinglan));
    in.ImCmd = ImCmdDesign();
    return in;
}

// ---------------------------------------------------------------------------------------------------------------
// First pass

LayoutPlan TableLayoutPlan(const TableLayoutInputs& in) {
    const double X = in.ScaleX, Y = in.ScaleY;
    const LayoutRect& ML = in.ImageML;
    const LayoutRect& MR = in.ImageMR;
    const LayoutRect& RD = in.img_RDinglan;
    LayoutPlan p;

    // Portraits and emblems.
    p.Place(K(FormControl::Tou, 0), {10 * X, 668 * Y, 85 * X, 90 * Y});
    // Tou(1) to Tou(4) get their size before any rule below reads it.
    for (int i = 1; i <= 4; ++i) p.Resize(K(FormControl::Tou, i), 70 * X, 62 * Y);
    for (int i = 0; i <= 8; ++i) p.Resize(K(FormControl::sign, i), 40 * X, 40 * Y);
    p.Move(K(FormControl::Tou, 2), 7 * X, 15 * Y);
    p.Move(K(FormControl::Tou, 3), 946 * X, 15 * Y);
    p.Move(K(FormControl::Tou, 4), MR.Left + 8 * X, MR.Top + 13 * Y);
    p.Move(K(FormControl::Tou, 1), ML.Left + 8 * X, ML.Top + 13 * Y);

    // Button bar: two rows of four beside the send button.
    for (int i = 0; i <= 8; ++i) p.Resize(K(FormControl::AnNiu, i), (i == 0 ? 50 : 60) * X, 30 * Y);
    p.Move(K(FormControl::AnNiu, 0), 573 * X, 730 * Y);
    p.Move(K(FormControl::AnNiu, 1), 648 * X, 699 * Y);
    // Each button is placed from the one before, so the order matters. At X = Y = 1, buttons 1 to
    // 4 sit at lefts 648, 718, 788 and 858. Button 5 starts the second row under button 1 at top
    // 731, and 6 to 8 follow it.
    for (int i = 2; i <= 8; ++i) {
        const LayoutRect prev = p.Rect(K(FormControl::AnNiu, i - 1));
        if (i == 5) {
            const LayoutRect first = p.Rect(K(FormControl::AnNiu, 1));
            p.Move(K(FormControl::AnNiu, 5), first.Left, first.Top + 32 * Y);
        } else {
            p.Move(K(FormControl::AnNiu, i), prev.Left + 70 * X, prev.Top);
        }
    }

    // Seat labels of the bottom and the two top seats (the side seats' stay unplaced).
    struct SeatLabels {
        int seat;
        double left, nidTop, cashTop, levelTop;
    };
    for (const SeatLabels& s :
         {SeatLabels{0, 181, 700, 724, 744}, SeatLabels{2, 165, 15, 40, 64}, SeatLabels{3, 702, 15, 40, 64}}) {
        p.Move(K(FormControl::Nid, s.seat), s.left * X, s.nidTop * Y);
        p.Move(K(FormControl::Cash, s.seat), s.left * X, s.cashTop * Y);
        p.Move(K(FormControl::Level, s.seat), s.left * X, s.levelTop * Y);
    }

    // Location strip with the two phrase buttons.
    p.Move(K(FormControl::Location), 760 * X, 668 * Y);
    p.Place(K(FormControl::imgword1), {640 * X, 659 * Y, 57 * X, 13 * Y});
    p.Place(K(FormControl::imgword2), {640 * X, 675 * Y, 57 * X, 13 * Y});
    p.Place(K(FormControl::imgLocation), {632 * X, 654 * Y, 394 * X, 39 * Y});

    // Remaining-card counts and ready marks.
    p.Move(K(FormControl::tishi, 1), ML.Left + 130 * X, ML.Top + 130 * Y);
    p.Move(K(FormControl::tishi, 2), ML.Left + 30 * X, ML.Top - 180 * Y);
    p.Move(K(FormControl::tishi, 3), MR.Left - 220 * X, MR.Top - 180 * Y);
    p.Move(K(FormControl::tishi, 4), MR.Left - 120 * X, MR.Top + 130 * Y);
    // Indexed by seat, like OK(i).
    constexpr std::array<std::array<double, 2>, 5> okAt = {
        {{464, 568}, {130, 320}, {240, 140}, {736, 140}, {828, 320}}};
    for (int i = 0; i < 5; ++i) p.Move(K(FormControl::OK, i), okAt[i][0] * X, okAt[i][1] * Y);

    // Decision buttons take the size img_oper1(0) has now.
    for (int i = 1; i <= 9; ++i) p.Resize(K(FormControl::img_oper1, i), in.Oper1Width, in.Oper1Height);

    // Video frames: the top ones hang from the table's top edge (3 plain pixels), the right ones
    // end at the right edge of the strip or seat frame above them.
    for (int k = 1; k <= 4; ++k) p.Resize(K(FormControl::ImgKuang, k), 126 * X, 105 * Y);
    p.Move(K(FormControl::ImgKuang, 2), 0, 3);
    p.Move(K(FormControl::ImgKuang, 1), ML.Left, ML.Top);
    // Reads the width the Resize loop above has just set, so the frames need their sizes before
    // their positions. ImgKuang(3)'s right edge matches img_RDinglan's right edge.
    p.Move(K(FormControl::ImgKuang, 3), RD.Left + RD.Width - p.Rect(K(FormControl::ImgKuang, 3)).Width, 3);
    p.Move(K(FormControl::ImgKuang, 4), MR.Left + MR.Width - p.Rect(K(FormControl::ImgKuang, 4)).Width, MR.Top);

    // Pane button bars.
    p.Resize(K(FormControl::PicLocal, 0), 87 * X, 17 * Y);
    p.Resize(K(FormControl::PicLocal, 1), 126 * X, 17 * Y);
    p.Resize(K(FormControl::PicLocal, 2), 145 * X, 17 * Y);
    p.Resize(K(FormControl::PicLocal, 3), 145 * X, 17 * Y);
    p.Resize(K(FormControl::PicLocal, 4), 126 * X, 17 * Y);
    p.Move(K(FormControl::PicLocal, 0), 9 * X, 742 * Y);
    const LayoutRect kuang1 = p.Rect(K(FormControl::ImgKuang, 1));
    const LayoutRect kuang4 = p.Rect(K(FormControl::ImgKuang, 4));
    // Bars 1 and 4 hang under their frames: with ImageML at top 300, PicLocal(1) gets top 405.
    // Bars 2 and 3 sit at 88 * Y, beside the top frames on their inner sides. At X = 1,
    // PicLocal(2) starts at 126.
    p.SetTop(K(FormControl::PicLocal, 1), kuang1.Top + kuang1.Height);
    p.SetTop(K(FormControl::PicLocal, 2), 88 * Y);
    p.SetTop(K(FormControl::PicLocal, 3), 88 * Y);
    p.SetTop(K(FormControl::PicLocal, 4), kuang4.Top + kuang4.Height);
    const LayoutRect kuang2 = p.Rect(K(FormControl::ImgKuang, 2));
    p.SetLeft(K(FormControl::PicLocal, 1), kuang1.Left);
    p.SetLeft(K(FormControl::PicLocal, 2), kuang2.Left + kuang2.Width);
    p.SetLeft(K(FormControl::PicLocal, 3),
              p.Rect(K(FormControl::ImgKuang, 3)).Left - p.Rect(K(FormControl::PicLocal, 3)).Width);
    p.SetLeft(K(FormControl::PicLocal, 4), MR.Left + MR.Width - p.Rect(K(FormControl::PicLocal, 4)).Width);

    // Panes: 5 scaled pixels inside their frames on every side.
    for (int k = 1; k <= 4; ++k) {
        // Example: a 126x105 frame at X = Y = 1 holds a 116x95 pane.
        const LayoutRect f = p.Rect(K(FormControl::ImgKuang, k));
        p.SetTop(K(FormControl::vshow1, k), f.Top + 5 * Y);
        p.SetLeft(K(FormControl::vshow1, k), f.Left + 5 * X);
        p.SetWidth(K(FormControl::vshow1, k), f.Width - 10 * X);
        p.SetHeight(K(FormControl::vshow1, k), f.Height - 10 * Y);
    }

    // "打开视频" buttons: lefts in the order 2, 1, 3, 4, then the tops.
    for (int k = 1; k <= 4; ++k) p.Resize(K(FormControl::ImgShow, k), 16 * X, 14 * Y);
    const double showW = p.Rect(K(FormControl::ImgShow, 1)).Width;
    const double showH = p.Rect(K(FormControl::ImgShow, 1)).Height;
    const LayoutRect tou3 = p.Rect(K(FormControl::Tou, 3));
    p.SetLeft(K(FormControl::ImgShow, 2), 32 * X);
    // Buttons 1 and 4 are centred on the side frames and rest on their bottom edges. At X = Y = 1
    // with ImageML at (0, 300, 85, 86), ImgShow(1) lands at left 34.5 and top 372. Button 3 is
    // centred on Tou(3).
    p.SetLeft(K(FormControl::ImgShow, 1), ML.Left + ML.Width / 2 - showW / 2);
    p.SetLeft(K(FormControl::ImgShow, 3), tou3.Left + tou3.Width / 2 - showW / 2);
    p.SetLeft(K(FormControl::ImgShow, 4), MR.Left + MR.Width / 2 - showW / 2);
    p.SetTop(K(FormControl::ImgShow, 2), 80 * Y);
    p.SetTop(K(FormControl::ImgShow, 1), ML.Top + ML.Height - showH);
    p.SetTop(K(FormControl::ImgShow, 3), 80 * Y);
    p.SetTop(K(FormControl::ImgShow, 4), MR.Top + MR.Height - showH);

    // Pane buttons shrink with the small scale, inside their bars.
    if (X < 1.0) {
        for (int i = 0; i < kPaneButtons; ++i) {
            const LayoutRect& b = in.ImCmd[i];
            p.SetWidth(K(FormControl::ImCmd, i), b.Width * X);
            p.SetHeight(K(FormControl::ImCmd, i), b.Height * Y);
            p.SetLeft(K(FormControl::ImCmd, i), b.Left * X);
            p.SetTop(K(FormControl::ImCmd, i), b.Top * Y);
        }
    }
    return p;
}

// ---------------------------------------------------------------------------------------------------------------
// Second pass

PlayLayoutInputs PlayInputsFrom(const WindowGeometry& g, const LayoutPlan& frames, const LayoutPlan& table) {
    PlayLayoutInputs in;
    in.ScaleX = g.ScreenScaleX;
    in.ScaleY = g.ScreenScaleY;
    in.Pic1Width = g.Pic1Width;
    in.ImageML = frames.Rect(K(FormControl::ImageML));
    in.ImageMR = frames.Rect(K(FormControl::ImageMR));
    in.imgLocation = table.Rect(K(FormControl::imgLocation));
    // Reads index 0 of each family, the own seat, and pairs its first-pass position with the
    // design sizes, since the first pass moves these labels without sizing them.
    const std::array<FormControl, 3> own = {FormControl::Nid, FormControl::Cash, FormControl::Level};
    for (std::size_t i = 0; i < own.size(); ++i) {
        const LayoutRect at = table.Rect(K(own[i]));
        in.OwnSeatLabels[i] = {at.Left, at.Top, kSeatLabelWidth,
                               own[i] == FormControl::Level ? kLevelLabelHeight : kSeatLabelHeight};
    }
    return in;
}

LayoutPlan PlayLayoutPlan(const PlayLayoutInputs& in) {
    const double X = in.ScaleX, Y = in.ScaleY;
    const bool small = X < 1.0;
    const LayoutRect& ML = in.ImageML;
    const LayoutRect& MR = in.ImageMR;
    LayoutPlan p;

    // Turn clock, parked below the table until the turn places it at a seat.
    p.Place(K(FormControl::Time_Img), {920 * X, 778 * Y, 81 * X, 38 * Y});
    const LayoutRect clock = p.Rect(K(FormControl::Time_Img));
    p.Resize(K(FormControl::Number), 24 * X, 24 * Y);
    // The Number box keeps an unscaled 2-pixel nudge on the small scale. At X = Y = 1 it sits at
    // (968, 783).
    p.Move(K(FormControl::Number), clock.Left + 48 * X + (small ? 2 : 0), clock.Top + 5 * Y);

    // Play buttons: 出牌, 提示 and 过 in a row; the three small ones in a column above the location strip.
    p.Move(K(FormControl::Operation, 0), 556 * X, 470 * Y);
    for (int i = 0; i <= 5; ++i) {
        const ControlKey key = K(FormControl::Operation, i);
        if (i <= 2)
            p.Resize(key, 60 * X, 40 * Y);
        else
            p.Resize(key, 62 * X, 25 * Y);
        // Operation(0) is read after its own resize in iteration 0, so buttons 1 and 2 use its
        // final width.
        const LayoutRect first = p.Rect(K(FormControl::Operation, 0));
        if (i == 1 || i == 2) {
            p.SetTop(key, first.Top);
            // Each steps 1.3 widths left of the previous one: at X = 1 this gives lefts 478 and
            // 400.
            p.SetLeft(key, p.Rect(K(FormControl::Operation, i - 1)).Left - 1.3 * first.Width);
        } else if (i >= 3) {
            const LayoutRect self = p.Rect(key);
            // The small buttons stack upward from the location strip's top, using unscaled offsets
            // from the surface's right edge. At Y = 1, with imgLocation at 654, buttons 3, 4 and 5
            // get tops 629, 604 and 579.
            p.SetTop(key, in.imgLocation.Top - (i - 2) * self.Height);
            p.SetLeft(key, in.Pic1Width - self.Width - 10);
        }
    }

    // Card pictures: the own hand larger than the face-up rows of the others.
    for (int k = 0; k < 38; ++k) {
        p.Resize(K(FormControl::cardImage0, k), 90 * X, 120 * Y);
        for (FormControl row :
             {FormControl::cardImage4, FormControl::cardImage1, FormControl::cardImage2, FormControl::cardImage3})
            p.Resize(K(row, k), 80 * X, 108 * Y);
    }

    // Speech pictures.
    constexpr std::array<std::array<double, 2>, 5> speakAt = {
        {{94, 513}, {150, 320}, {120, 160}, {736, 140}, {810, 320}}};
    // Indexed by seat.
    for (int v = 0; v < 5; ++v)
        p.Place(K(FormControl::Speak, v), {speakAt[v][0] * X, speakAt[v][1] * Y, 80 * X, 60 * Y});

    // Finish badges: 70x30 at every scale, some offsets unscaled as the design has them.
    for (int v = 1; v <= 4; ++v) p.Resize(K(FormControl::img_MingChi, v), 70, 30);
    p.Move(K(FormControl::img_MingChi, 0), 490 * X, 610 * Y);
    // Badges 1 and 2 are placed from ImageML; badges 3 and 4 from ImageMR.
    p.Move(K(FormControl::img_MingChi, 1), ML.Left + 120, ML.Top + 30 * X);
    p.Move(K(FormControl::img_MingChi, 2), ML.Left + 120, ML.Top - 205 * X);
    p.Move(K(FormControl::img_MingChi, 3), MR.Left - 110 * Y, MR.Top - 205 * X);
    p.Move(K(FormControl::img_MingChi, 4), MR.Left - 110, MR.Top + 30 * X);

    // Status lines and the chat-history label.
    if (!small) {
        p.SetHeight(K(FormControl::Sysmsg, 0), 13);
        p.SetHeight(K(FormControl::Sysmsg, 1), p.Rect(K(FormControl::Sysmsg, 0)).Height);
        p.SetTop(K(FormControl::Sysmsg, 0), 696);
        p.Place(K(FormControl::Lbchat), {594, 695, 25, 33});
    } else {
        const double h = (26 * Y + 4) / 2;
        p.SetHeight(K(FormControl::Sysmsg, 0), h);
        p.SetHeight(K(FormControl::Sysmsg, 1), h);
        p.SetTop(K(FormControl::Sysmsg, 0), 696 * Y - 2);
        p.Place(K(FormControl::Lbchat), {594 * X, 695 * Y, 25 * X, 33 * Y});
    }
    const LayoutRect line0 = p.Rect(K(FormControl::Sysmsg, 0));
    p.SetTop(K(FormControl::Sysmsg, 1), line0.Top + line0.Height);
    for (int i = 0; i <= 1; ++i) {
        p.SetWidth(K(FormControl::Sysmsg, i), 281 * X);
        p.SetLeft(K(FormControl::Sysmsg, i), 312 * X);
    }
    // The own seat's name, coins and level end where the status lines begin: a long name is cut there instead of
    // running on under them.
    const double statusLeft = p.Rect(K(FormControl::Sysmsg, 0)).Left;
    const std::array<FormControl, 3> own = {FormControl::Nid, FormControl::Cash, FormControl::Level};
    for (std::size_t i = 0; i < own.size(); ++i) {
        const LayoutRect& r = in.OwnSeatLabels[i];
        // The status lines' lefts must be set before this. At X = 1: 312 - 2 - 181 = 129. A result
        // above the design width keeps 170, and one below zero becomes 0.
        p.SetWidth(K(own[i]), std::clamp(statusLeft - 2 - r.Left, 0.0, r.Width));
    }

    // Chat box.
    p.Place(K(FormControl::Chat), {312 * X, 732 * Y, 250 * X, small ? 26 * Y : 33});

    // Advertisement area.
    p.Place(K(FormControl::Bird), {936 * X, 680 * Y, 82 * X, 80 * Y});
    const LayoutRect bird = p.Rect(K(FormControl::Bird));
    // WebBrowser1 sits 2 unscaled pixels inside Bird.
    p.Place(K(FormControl::WebBrowser1), {bird.Left + 2, bird.Top + 2, 82 * X, 80 * Y});
    p.Place(K(FormControl::imgAd2), {360 * X, 8 * X, 300 * X, 75 * Y});
    const LayoutRect ad = p.Rect(K(FormControl::imgAd2));
    // img_Beishu covers the same rectangle as imgAd2.
    p.Place(K(FormControl::img_Beishu), {360 * X, 8 * X, ad.Width, ad.Height});
    p.Resize(K(FormControl::img_Beishu), 300 * X, 75 * Y);
    return p;
}

LayoutRect OwnCameraRect(const LayoutRect& tou0, double scaleX) {
    // Example: a 90-high portrait at X = 1 gives an 83-high camera picture.
    return {tou0.Left, tou0.Top, tou0.Width, tou0.Height - 7 * scaleX};
}

// ---------------------------------------------------------------------------------------------------------------
// New-hand reset

std::int16_t ToWholePixels(double v) {
    // The caller's rounding mode is saved and restored, so the conversion does not change it.
    // Going through float rounds the value as single precision first. Under FE_TONEAREST,
    // nearbyint sends 2.5 to 2 and 3.5 to 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const float single = static_cast<float>(v);
    const auto whole = static_cast<std::int16_t>(std::nearbyint(single));
    std::fesetround(saved);
    return whole;
}

ResetLayout NewGameResetLayout(double scaleX, double scaleY) {
    const double X = scaleX, Y = scaleY;
    ResetLayout r;
    constexpr std::array<std::array<double, 2>, 5> rowAt = {{{570, 440}, {300, 270}, {300, 30}, {900, 30}, {900, 270}}};
    // Rows are indexed by seat. At Y = 0.78, seat 0's top 440 * 0.78 = 343.2 becomes 343.
    for (int v = 0; v < 5; ++v) r.Rows[v] = {ToWholePixels(rowAt[v][0] * X), ToWholePixels(rowAt[v][1] * Y)};
    // At Y = 0.78, 440.7 becomes 441.
    r.CardBaseTop = ToWholePixels(565 * Y);

    LayoutPlan& p = r.Plan;
    // Same card size the second pass gives the own hand.
    for (int k = 0; k < 38; ++k) p.Resize(K(FormControl::cardImage0, k), 90 * X, 120 * Y);
    // The reset scales these lefts by the vertical factor; the two factors are always equal.
    p.SetTop(K(FormControl::GIFplayer), 270 * Y);
    p.SetLeft(K(FormControl::GIFplayer), 370 * Y);
    p.SetWidth(K(FormControl::GIFplayer), 300 * X);
    p.SetHeight(K(FormControl::GIFplayer), 144 * Y);
    p.SetTop(K(FormControl::img_DDsm), 280 * Y);
    p.SetLeft(K(FormControl::img_DDsm), 370 * Y);
    p.SetWidth(K(FormControl::img_DDsm), 250 * X);
    p.SetHeight(K(FormControl::img_DDsm), 120 * Y);
    // The 60x40 design size matches TableInputsFrom's default Oper1Width and Oper1Height.
    p.SetWidth(K(FormControl::img_oper1, 0), 60 * Y);
    p.SetHeight(K(FormControl::img_oper1, 0), 40 * Y);
    p.SetTop(K(FormControl::img_oper1, 0), 470 * Y);
    p.SetLeft(K(FormControl::img_oper1, 0), 415 * Y);
    return r;
}

}  // namespace qintar
