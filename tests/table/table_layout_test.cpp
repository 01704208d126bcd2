// The layout model against the design numbers, at full size and on the small scale.
#include "table/table_layout.h"
#include "services/image_res_ids.h"

#include <gtest/gtest.h>

#include <optional>

namespace qintar {
namespace {

struct Passes {
    WindowGeometry geometry;
    LayoutPlan frames, table, play;
};

Passes RunPasses(int screenWidth, int screenHeight) {
    Passes p;
    p.geometry = WindowGeometryFor(screenWidth, screenHeight);
    p.frames = FormFramePlan(p.geometry);
    p.table = TableLayoutPlan(TableInputsFrom(p.geometry, p.frames));
    p.play = PlayLayoutPlan(PlayInputsFrom(p.geometry, p.frames, p.table));
    return p;
}

// ---------------------------------------------------------------------------------------------------------------

struct ScreenCase {
    int screenW, screenH;
    int windowW, windowH;
    int pic1Left, pic1Top, pic1W, pic1H;
    double scale;
    bool framedW, framedH;
};

TEST(WindowGeometryTest, SizesTheWindowAndPicksTheScale) {
    const ScreenCase cases[] = {
        {1024, 768, 1024, 768, 0, 0, 1024, 768, 1.0, false, false},
        {1280, 1024, 1040, 796, 8, 20, 1024, 768, 1.0, true, true},  // the skinned frame around the table
        {800, 600, 800, 600, 0, 0, 800, 600, kSmallScale, false, false},
        {1280, 720, 1040, 720, 8, 0, 1024, 720, kSmallScale, true, false},  // too low: small although wide
        {1023, 900, 1023, 796, 0, 20, 1023, 768, kSmallScale, false, true},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH);
        const WindowGeometry g = WindowGeometryFor(c.screenW, c.screenH);
        EXPECT_EQ(g.Width, c.windowW);
        EXPECT_EQ(g.Height, c.windowH);
        EXPECT_EQ(g.Pic1Left, c.pic1Left);
        EXPECT_EQ(g.Pic1Top, c.pic1Top);
        EXPECT_EQ(g.Pic1Width, c.pic1W);
        EXPECT_EQ(g.Pic1Height, c.pic1H);
        EXPECT_EQ(g.ScreenScaleX, c.scale);
        EXPECT_EQ(g.ScreenScaleY, c.scale);
        EXPECT_EQ(g.FramedWidth, c.framedW);
        EXPECT_EQ(g.FramedHeight, c.framedH);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One row per placement on the small scale: which pass, the control, and the values the scaling rules give (empty =
// not set by that pass). The large table's places are seen on the window itself (main_form_test).

enum class Pass { Frames, Table, Play };

struct PlaceCase {
    double scale;
    Pass pass;
    FormControl control;
    int index;
    std::optional<double> left, top, width, height;
};

constexpr double S = kSmallScale;
constexpr std::nullopt_t N = std::nullopt;

const PlaceCase kPlaceCases[] = {
    // Frame pieces placed before the first pass.
    {S, Pass::Frames, FormControl::img_RDinglan, 0, 534.375, 0, 265.625, 75},
    {S, Pass::Frames, FormControl::imgDilan, 0, 0, 600 - 91.40625, 800, 91.40625},
    {S, Pass::Frames, FormControl::name2, 0, 800 - 156.25 - 3.125, 234.375 - 15.625 - 1.5625, 156.25, 15.625},

    // First pass: portraits.
    {S, Pass::Table, FormControl::Tou, 0, 7.8125, 521.875, 66.40625, 70.3125},
    {S, Pass::Table, FormControl::Tou, 4, 739.0625, 244.53125, 54.6875, 48.4375},
    {S, Pass::Table, FormControl::Tou, 3, 739.0625, 11.71875, 54.6875, 48.4375},
    {S, Pass::Table, FormControl::sign, 8, N, N, 31.25, 31.25},
    // Button bar: chained lefts and the second row under the first.
    {S, Pass::Table, FormControl::AnNiu, 0, 447.65625, 570.3125, 39.0625, 23.4375},
    {S, Pass::Table, FormControl::AnNiu, 8, 670.3125, 571.09375, 46.875, 23.4375},
    // Labels and the location strip.
    {S, Pass::Table, FormControl::Cash, 3, 548.4375, 31.25, N, N},
    {S, Pass::Table, FormControl::imgLocation, 0, 493.75, 510.9375, 307.8125, 30.46875},
    // Counts and ready marks, partly from the side frames.
    {S, Pass::Table, FormControl::tishi, 4, 732.8125 - 93.75, 234.375 + 101.5625, N, N},
    {S, Pass::Table, FormControl::OK, 4, 646.875, 250, N, N},
    // Decision buttons copy the size of img_oper1(0) as found (design 60x40, unscaled).
    {S, Pass::Table, FormControl::img_oper1, 9, N, N, 60, 40},
    // Video frames: the top ones at 0/3 plain pixels, the right ones right-aligned.
    {S, Pass::Table, FormControl::ImgKuang, 2, 0, 3, 98.4375, 82.03125},
    {S, Pass::Table, FormControl::ImgKuang, 3, 701.5625, 3, 98.4375, 82.03125},
    {S, Pass::Table, FormControl::vshow1, 2, 3.90625, 6.90625, 90.625, 74.21875},
    {S, Pass::Table, FormControl::PicLocal, 3, 701.5625 - 113.28125, 68.75, 113.28125, 13.28125},
    {S, Pass::Table, FormControl::ImgShow, 4, 732.8125 + 33.203125 - 6.25, 234.375 + 67.1875 - 10.9375, 12.5, 10.9375},
    // Pane buttons shrink inside their bars only on the small scale.
    {S, Pass::Table, FormControl::ImCmd, 3, 50.0, 0, 12.5, 10.9375},
    {S, Pass::Table, FormControl::ImCmd, 7, 81.25, 0, 12.5, 10.9375},

    // Second pass: clock, play buttons.
    {S, Pass::Play, FormControl::Number, 0, 718.75 + 39.5, 607.8125 + 3.90625, 18.75, 18.75},
    {S, Pass::Play, FormControl::Operation, 0, 434.375, 367.1875, 46.875, 31.25},
    {S, Pass::Play, FormControl::Operation, 1, 373.4375, 367.1875, 46.875, 31.25},
    {S, Pass::Play, FormControl::Operation, 2, 312.5, 367.1875, 46.875, 31.25},
    {S, Pass::Play, FormControl::Operation, 4, 800 - 48.4375 - 10, 510.9375 - 2 * 19.53125, 48.4375, 19.53125},
    // Cards and speech pictures.
    {S, Pass::Play, FormControl::cardImage0, 0, N, N, 70.3125, 93.75},
    {S, Pass::Play, FormControl::cardImage3, 20, N, N, 62.5, 84.375},
    {S, Pass::Play, FormControl::Speak, 0, 73.4375, 400.78125, 62.5, 46.875},
    {S, Pass::Play, FormControl::Speak, 4, 632.8125, 250, 62.5, 46.875},
    // Finish badges: 70x30 at every scale; offsets of 1, 2 and 4 partly unscaled.
    {S, Pass::Play, FormControl::img_MingChi, 1, 120, 234.375 + 23.4375, 70, 30},
    {S, Pass::Play, FormControl::img_MingChi, 2, 120, 234.375 - 160.15625, 70, 30},
    {S, Pass::Play, FormControl::img_MingChi, 3, 732.8125 - 85.9375, 234.375 - 160.15625, 70, 30},
    {S, Pass::Play, FormControl::img_MingChi, 4, 732.8125 - 110, 234.375 + 23.4375, 70, 30},
    // Status lines: plain pixels at full size, scaled with their own constants on the small scale.
    {S, Pass::Play, FormControl::Sysmsg, 0, 243.75, 541.75, 219.53125, 12.15625},
    {S, Pass::Play, FormControl::Sysmsg, 1, 243.75, 553.90625, 219.53125, 12.15625},
    {S, Pass::Play, FormControl::Lbchat, 0, 464.0625, 542.96875, 19.53125, 25.78125},
    {S, Pass::Play, FormControl::Chat, 0, 243.75, 571.875, 195.3125, 20.3125},
    // Advertisement area: the browser 2 plain pixels into the picture.
    {S, Pass::Play, FormControl::Bird, 0, 731.25, 531.25, 64.0625, 62.5},
    {S, Pass::Play, FormControl::WebBrowser1, 0, 733.25, 533.25, 64.0625, 62.5},
    {S, Pass::Play, FormControl::imgAd2, 0, 281.25, 6.25, 234.375, 58.59375},
    {S, Pass::Play, FormControl::img_Beishu, 0, 281.25, 6.25, 234.375, 58.59375},
};

TEST(LayoutPlanTest, PlacesEveryControlWhereTheDesignSays) {
    const Passes full = RunPasses(1024, 768);
    const Passes small = RunPasses(800, 600);
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(testing::Message() << ControlKeyText({c.control, c.index}) << " at scale " << c.scale);
        const Passes& passes = c.scale == 1.0 ? full : small;
        const LayoutPlan& plan = c.pass == Pass::Frames  ? passes.frames
                                 : c.pass == Pass::Table ? passes.table
                                                         : passes.play;
        const Placement* p = plan.Find({c.control, c.index});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Left, c.left);
        EXPECT_EQ(p->Top, c.top);
        EXPECT_EQ(p->Width, c.width);
        EXPECT_EQ(p->Height, c.height);
    }
}

TEST(LayoutPlanTest, SideSeatLabelsAreNeverPlaced) {
    const Passes passes = RunPasses(1024, 768);
    for (FormControl label : {FormControl::Nid, FormControl::Cash, FormControl::Level})
        for (int v : {1, 4}) EXPECT_EQ(passes.table.Find({label, v}), nullptr) << ControlKeyText({label, v});
}

TEST(LayoutPlanTest, SmallPlayButtonsStayOnTheTableOnAWideScreen) {
    // On a screen wider than the table the three small buttons are placed from the table's right
    // edge, where the design numbers put them at 1024x768.
    const Passes wide = RunPasses(1920, 1080);
    const Passes exact = RunPasses(1024, 768);
    for (int i = 3; i <= 5; ++i) {
        const LayoutRect w = wide.play.Rect({FormControl::Operation, i});
        EXPECT_EQ(w, exact.play.Rect({FormControl::Operation, i}));
        EXPECT_EQ(w.Left, 952);
        EXPECT_LE(w.Right(), wide.geometry.Pic1Width);
    }
}

TEST(LayoutPlanTest, ChainedRulesReadTheValueStoredAtThatMoment) {
    // A frame that is not where the design puts it carries the controls placed from it.
    TableLayoutInputs in;
    in.ImageML = {10, 200, 85, 86};
    in.ImageMR = {900, 310, 100, 90};
    in.img_RDinglan = {600, 0, 300, 96};
    in.ImCmd = ImCmdDesign();
    const LayoutPlan p = TableLayoutPlan(in);
    EXPECT_EQ(p.Rect({FormControl::Tou, 1}).Left, 18);
    EXPECT_EQ(p.Rect({FormControl::Tou, 1}).Top, 213);
    EXPECT_EQ(p.Rect({FormControl::ImgKuang, 3}).Left, 900 - 126);
    EXPECT_EQ(p.Rect({FormControl::ImgKuang, 4}).Left, 1000 - 126);
    EXPECT_EQ(p.Rect({FormControl::PicLocal, 4}).Left, 1000 - 126);
    EXPECT_EQ(p.Rect({FormControl::PicLocal, 4}).Top, 310 + 105);
    EXPECT_EQ(p.Rect({FormControl::ImgShow, 4}).Left, 900 + 50 - 8);
    EXPECT_EQ(p.Rect({FormControl::ImgShow, 4}).Top, 310 + 90 - 14);

    // The decision buttons take whatever size img_oper1(0) has when the pass runs.
    in.Oper1Width = 64;
    in.Oper1Height = 44;
    EXPECT_EQ(TableLayoutPlan(in).Rect({FormControl::img_oper1, 5}), (LayoutRect{0, 0, 64, 44}));
}

// The own seat's name, coins and level end where the status lines begin, and keep their width where it ends there
// already.
TEST(LayoutPlanTest, OwnSeatLabelsEndWhereTheStatusLinesBegin) {
    for (const Passes& passes : {RunPasses(1024, 768), RunPasses(800, 600)}) {
        SCOPED_TRACE(passes.geometry.Width);
        const double statusLeft = passes.play.Rect({FormControl::Sysmsg, 0}).Left;
        for (FormControl label : {FormControl::Nid, FormControl::Cash, FormControl::Level}) {
            const Placement* p = passes.play.Find({label, 0});
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(p->Width);
            const double left = passes.table.Rect({label, 0}).Left;
            EXPECT_GT(*p->Width, 90 * passes.geometry.ScreenScaleX) << ControlName(label);
            EXPECT_LE(left + *p->Width, statusLeft) << ControlName(label);
        }
    }
    PlayLayoutInputs in;
    in.OwnSeatLabels = {LayoutRect{181, 700, 60, 20}, LayoutRect{181, 724, 170, 20}, LayoutRect{400, 744, 170, 18}};
    const LayoutPlan p = PlayLayoutPlan(in);
    EXPECT_EQ(p.Rect({FormControl::Nid, 0}).Width, 60);  // short enough already
    EXPECT_EQ(p.Rect({FormControl::Cash, 0}).Width, 312 - 2 - 181);
    EXPECT_EQ(p.Rect({FormControl::Level, 0}).Width, 0);  // past the status lines' start: nothing left of it
}

TEST(LayoutPlanTest, OwnCameraLiesOverTheOwnPortrait) {
    const Passes full = RunPasses(1024, 768);
    const Passes small = RunPasses(800, 600);
    EXPECT_EQ(OwnCameraRect(full.table.Rect({FormControl::Tou, 0}), 1.0), (LayoutRect{10, 668, 85, 83}));
    EXPECT_EQ(OwnCameraRect(small.table.Rect({FormControl::Tou, 0}), S),
              (LayoutRect{7.8125, 521.875, 66.40625, 70.3125 - 5.46875}));
}

// ---------------------------------------------------------------------------------------------------------------

TEST(ButtonPicturesTest, BarAndPlayButtonsTakeTheirNormalPictures) {
    const ImageResIdTables full = InitImageResIds(1.0);
    const ImageResIdTables small = InitImageResIds(S);
    const int barFull[9] = {150, 152, 154, 158, 160, 162, 164, 166, 168};
    const int barSmall[9] = {150, 283, 285, 289, 291, 293, 295, 297, 299};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(full.AnNiuResIds[AnNiuPictureIndex(i)], barFull[i]) << i;
        EXPECT_EQ(small.AnNiuResIds[AnNiuPictureIndex(i)], barSmall[i]) << i;
    }
    const int play[6] = {178, 181, 184, 187, 189, 191};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(full.OperationResIds[OperationPictureIndex(i)], play[i]) << i;

    const int decision[10] = {526, 527, 528, 184, 532, 529, 530, 184, 531, 184};
    for (int i = 0; i < 10; ++i) {
        const int entry = kDecisionPictureEntry[i];
        EXPECT_EQ(entry < 0 ? kPassPicture : full.DecisionResIds[entry], decision[i]) << i;
    }
}

// ---------------------------------------------------------------------------------------------------------------

TEST(NewGameResetLayoutTest, RowOriginsAndBaseTopAreWholePixels) {
    const ResetLayout full = NewGameResetLayout(1.0, 1.0);
    const ResetLayout small = NewGameResetLayout(S, S);
    const RowOrigin fullRows[5] = {{570, 440}, {300, 270}, {300, 30}, {900, 30}, {900, 270}};
    const RowOrigin smallRows[5] = {{445, 344}, {234, 211}, {234, 23}, {703, 23}, {703, 211}};
    for (int v = 0; v < 5; ++v) {
        EXPECT_EQ(full.Rows[v], fullRows[v]) << v;
        EXPECT_EQ(small.Rows[v], smallRows[v]) << v;
    }
    EXPECT_EQ(full.CardBaseTop, 565);
    EXPECT_EQ(small.CardBaseTop, 441);
}

TEST(NewGameResetLayoutTest, PlacesTheAnimationBannerAndFirstDecisionButton) {
    struct Case {
        double scale;
        FormControl control;
        LayoutRect r;
    };
    const Case cases[] = {
        {1, FormControl::GIFplayer, {370, 270, 300, 144}},
        {S, FormControl::GIFplayer, {289.0625, 210.9375, 234.375, 112.5}},
        {1, FormControl::img_DDsm, {370, 280, 250, 120}},
        {S, FormControl::img_DDsm, {289.0625, 218.75, 195.3125, 93.75}},
        {1, FormControl::img_oper1, {415, 470, 60, 40}},
        {S, FormControl::img_oper1, {324.21875, 367.1875, 46.875, 31.25}},
        {S, FormControl::cardImage0, {0, 0, 70.3125, 93.75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ControlName(c.control) << " at " << c.scale);
        EXPECT_EQ(NewGameResetLayout(c.scale, c.scale).Plan.Rect({c.control, 0}), c.r);
    }
}

TEST(WholePixelsTest, HalvesGoToEven) {
    EXPECT_EQ(ToWholePixels(0.5), 0);
    EXPECT_EQ(ToWholePixels(1.5), 2);
    EXPECT_EQ(ToWholePixels(2.5), 2);
    EXPECT_EQ(ToWholePixels(343.75), 344);
    EXPECT_EQ(ToWholePixels(-1.5), -2);
}

}  // namespace
}  // namespace qintar
