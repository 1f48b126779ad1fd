// The main window after start-up's layout in the full and the small layout:
// places with their fractions, sizes, visibility, stacking and the picture
// each control shows, the toolbar flags, and the camera preview with and
// without a camera.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/layout/layout_fixture.h"
#include "video/relay.h"

namespace {

using forms::MainForm;
using layout_test::LayoutFixture;
using layout_test::stackIndex;
using platform::Control;
using platform::Rect;

struct Place {
    const char* name;
    std::function<Control&(MainForm&)> control;
    Rect full;
    Rect small;
};

// Controls whose place and size follow from the constants alone.
const Place kPlaces[] = {
    {"Vantor", [](MainForm& f) -> Control& { return f.Vantor; }, {912, 110, 76, 105}, {712.5, 85.9375, 76, 105}},
    // Inside the panel at unscaled offsets, at its unscaled size.
    {"VQ_Image", [](MainForm& f) -> Control& { return f.VQ_Image; }, {932, 169, 36, 56}, {732.5, 144.9375, 36, 56}},
    // Its own small-layout constants, not 936 x 0.78125.
    {"imgCircle", [](MainForm& f) -> Control& { return f.imgCircle; }, {936, 144, 33, 41}, {735.9375, 120.3125, 33, 41}},
    {"Tou(0)", [](MainForm& f) -> Control& { return f.Tou(0); }, {10, 666, 85, 90}, {7.8125, 520.3125, 66.40625, 70.3125}},
    {"Tou(1)", [](MainForm& f) -> Control& { return f.Tou(1); }, {7, 15, 70, 62}, {5.46875, 11.71875, 54.6875, 48.4375}},
    {"Tou(2)", [](MainForm& f) -> Control& { return f.Tou(2); }, {350, 15, 70, 62}, {273.4375, 11.71875, 54.6875, 48.4375}},
    {"Tou(3)", [](MainForm& f) -> Control& { return f.Tou(3); }, {693, 15, 70, 62}, {541.40625, 11.71875, 54.6875, 48.4375}},
    {"AnNiu(0)", [](MainForm& f) -> Control& { return f.AnNiu(0); }, {573, 730, 50, 30}, {447.65625, 570.3125, 39.0625, 23.4375}},
    {"AnNiu(1)", [](MainForm& f) -> Control& { return f.AnNiu(1); }, {648, 699, 60, 30}, {506.25, 546.09375, 46.875, 23.4375}},
    {"AnNiu(2)", [](MainForm& f) -> Control& { return f.AnNiu(2); }, {718, 699, 60, 30}, {560.9375, 546.09375, 46.875, 23.4375}},
    {"AnNiu(4)", [](MainForm& f) -> Control& { return f.AnNiu(4); }, {858, 699, 60, 30}, {670.3125, 546.09375, 46.875, 23.4375}},
    {"AnNiu(5)", [](MainForm& f) -> Control& { return f.AnNiu(5); }, {648, 731, 60, 30}, {506.25, 571.09375, 46.875, 23.4375}},
    {"AnNiu(8)", [](MainForm& f) -> Control& { return f.AnNiu(8); }, {858, 731, 60, 30}, {670.3125, 571.09375, 46.875, 23.4375}},
    {"Nid(0)", [](MainForm& f) -> Control& { return f.Nid(0); }, {181, 700, 150, 20}, {141.40625, 546.875, 150, 20}},
    {"Cash(0)", [](MainForm& f) -> Control& { return f.Cash(0); }, {181, 724, 150, 20}, {141.40625, 565.625, 150, 20}},
    {"Level(0)", [](MainForm& f) -> Control& { return f.Level(0); }, {181, 744, 150, 20}, {141.40625, 581.25, 150, 20}},
    {"Nid(1)", [](MainForm& f) -> Control& { return f.Nid(1); }, {165, 15, 150, 20}, {128.90625, 11.71875, 150, 20}},
    {"Cash(2)", [](MainForm& f) -> Control& { return f.Cash(2); }, {509, 40, 150, 20}, {397.65625, 31.25, 150, 20}},
    {"Level(3)", [](MainForm& f) -> Control& { return f.Level(3); }, {852, 64, 150, 20}, {665.625, 50, 150, 20}},
    {"Location", [](MainForm& f) -> Control& { return f.Location; }, {760, 668, 250, 24}, {593.75, 521.875, 250, 24}},
    {"imgword1", [](MainForm& f) -> Control& { return f.imgword1; }, {640, 659, 57, 13}, {500, 514.84375, 44.53125, 10.15625}},
    {"imgword2", [](MainForm& f) -> Control& { return f.imgword2; }, {640, 675, 57, 13}, {500, 527.34375, 44.53125, 10.15625}},
    {"imgLocation", [](MainForm& f) -> Control& { return f.imgLocation; }, {632, 654, 394, 39}, {493.75, 510.9375, 307.8125, 30.46875}},
    {"OK(0)", [](MainForm& f) -> Control& { return f.OK(0); }, {460, 610, 45, 61}, {359.375, 476.5625, 45, 61}},
    {"OK(1)", [](MainForm& f) -> Control& { return f.OK(1); }, {110, 280, 45, 61}, {85.9375, 218.75, 45, 61}},
    {"OK(2)", [](MainForm& f) -> Control& { return f.OK(2); }, {460, 110, 45, 61}, {359.375, 85.9375, 45, 61}},
    {"OK(3)", [](MainForm& f) -> Control& { return f.OK(3); }, {900, 280, 45, 61}, {703.125, 218.75, 45, 61}},
    // The frames keep top 3 and frame 1 keeps left 0.
    {"ImgKuang(1)", [](MainForm& f) -> Control& { return f.ImgKuang(1); }, {0, 3, 126, 105}, {0, 3, 98.4375, 82.03125}},
    {"ImgKuang(2)", [](MainForm& f) -> Control& { return f.ImgKuang(2); }, {342, 3, 126, 105}, {267.1875, 3, 98.4375, 82.03125}},
    {"ImgKuang(3)", [](MainForm& f) -> Control& { return f.ImgKuang(3); }, {685, 3, 126, 105}, {535.15625, 3, 98.4375, 82.03125}},
    {"PicLocal(0)", [](MainForm& f) -> Control& { return f.PicLocal(0); }, {9, 742, 87, 17}, {7.03125, 579.6875, 67.96875, 13.28125}},
    {"PicLocal(1)", [](MainForm& f) -> Control& { return f.PicLocal(1); }, {126, 88, 145, 17}, {98.4375, 68.75, 113.28125, 13.28125}},
    {"PicLocal(3)", [](MainForm& f) -> Control& { return f.PicLocal(3); }, {811, 88, 145, 17}, {633.59375, 68.75, 113.28125, 13.28125}},
    {"vshow1(1)", [](MainForm& f) -> Control& { return f.vshow1(1); }, {5, 8, 116, 95}, {3.90625, 6.90625, 90.625, 74.21875}},
    {"vshow1(2)", [](MainForm& f) -> Control& { return f.vshow1(2); }, {347, 8, 116, 95}, {271.09375, 6.90625, 90.625, 74.21875}},
    {"ImgShow(1)", [](MainForm& f) -> Control& { return f.ImgShow(1); }, {32, 80, 16, 14}, {25, 62.5, 12.5, 10.9375}},
    {"ImgShow(3)", [](MainForm& f) -> Control& { return f.ImgShow(3); }, {720, 80, 16, 14}, {562.5, 62.5, 12.5, 10.9375}},
    {"ZhiNan", [](MainForm& f) -> Control& { return f.ZhiNan; }, {6, 110, 81, 79}, {4.6875, 85.9375, 81, 79}},
    // Right below the panel, whose 105 pixels are not scaled.
    {"Time_Img", [](MainForm& f) -> Control& { return f.Time_Img; }, {912, 215, 81, 38}, {712.5, 190.9375, 63.28125, 29.6875}},
    {"Number", [](MainForm& f) -> Control& { return f.Number; }, {960, 220, 24, 24}, {752, 194.84375, 18.75, 18.75}},
    {"Operation(0)", [](MainForm& f) -> Control& { return f.Operation(0); }, {358, 461, 50, 71}, {279.6875, 360.15625, 39.0625, 55.46875}},
    {"Operation(1)", [](MainForm& f) -> Control& { return f.Operation(1); }, {408, 461, 50, 71}, {318.75, 360.15625, 39.0625, 55.46875}},
    {"Operation(4)", [](MainForm& f) -> Control& { return f.Operation(4); }, {558, 461, 50, 71}, {435.9375, 360.15625, 39.0625, 55.46875}},
    {"Sysmsg(0)", [](MainForm& f) -> Control& { return f.Sysmsg(0); }, {312, 696, 281, 13}, {243.75, 541.75, 219.53125, 12.15625}},
    {"Sysmsg(1)", [](MainForm& f) -> Control& { return f.Sysmsg(1); }, {312, 709, 281, 13}, {243.75, 553.90625, 219.53125, 12.15625}},
    {"Lbchat", [](MainForm& f) -> Control& { return f.Lbchat; }, {594, 694, 25, 33}, {464.0625, 542.1875, 19.53125, 25.78125}},
    {"Chat", [](MainForm& f) -> Control& { return f.Chat; }, {318, 729, 244, 18}, {248.4375, 569.53125, 190.625, 14.0625}},
    {"Bird", [](MainForm& f) -> Control& { return f.Bird; }, {936, 680, 82, 80}, {731.25, 531.25, 64.0625, 62.5}},
    // 2 pixels right of and below the placeholder at any scale.
    {"WebBrowser1", [](MainForm& f) -> Control& { return f.WebBrowser1; }, {938, 682, 82, 80}, {733.25, 533.25, 64.0625, 62.5}},
    // The pane icons, in twips inside their strips: design size and place,
    // times the scale in the small layout.
    {"ImCmd(0)", [](MainForm& f) -> Control& { return f.ImCmd(0); }, {50, 0, 240, 210}, {39.0625, 0, 187.5, 164.0625}},
    {"ImCmd(3)", [](MainForm& f) -> Control& { return f.ImCmd(3); }, {960, 0, 240, 210}, {750, 0, 187.5, 164.0625}},
    {"ImCmd(7)", [](MainForm& f) -> Control& { return f.ImCmd(7); }, {1560, 0, 240, 210}, {1218.75, 0, 187.5, 164.0625}},
};

class MainLayout : public LayoutFixture {};

TEST_P(MainLayout, PlacesEveryControlWithItsFraction) {
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.name);
        const Rect want = small() ? p.small : p.full;
        const Rect got = p.control(form()).rect();
        EXPECT_FLOAT_EQ(got.left, want.left);
        EXPECT_FLOAT_EQ(got.top, want.top);
        EXPECT_FLOAT_EQ(got.width, want.width);
        EXPECT_FLOAT_EQ(got.height, want.height);
    }
}

struct Shown {
    const char* name;
    std::function<Control&(MainForm&)> control;
    bool visible;
};

TEST_P(MainLayout, ShowsWhatTheTableStartsWith) {
    const Shown cases[] = {
        {"VQ_Image", [](MainForm& f) -> Control& { return f.VQ_Image; }, false},
        {"Tou(1)", [](MainForm& f) -> Control& { return f.Tou(1); }, true},
        {"Tou(3)", [](MainForm& f) -> Control& { return f.Tou(3); }, true},
        {"AnNiu(8)", [](MainForm& f) -> Control& { return f.AnNiu(8); }, true},
        {"Nid(2)", [](MainForm& f) -> Control& { return f.Nid(2); }, true},
        {"Level(3)", [](MainForm& f) -> Control& { return f.Level(3); }, true},
        {"OK(0)", [](MainForm& f) -> Control& { return f.OK(0); }, false},
        {"OK(2)", [](MainForm& f) -> Control& { return f.OK(2); }, false},
        {"ImgKuang(2)", [](MainForm& f) -> Control& { return f.ImgKuang(2); }, false},
        {"vshow1(3)", [](MainForm& f) -> Control& { return f.vshow1(3); }, false},
        {"PicLocal(0)", [](MainForm& f) -> Control& { return f.PicLocal(0); }, false},
        {"PicLocal(1)", [](MainForm& f) -> Control& { return f.PicLocal(1); }, false},
        {"ImgShow(1)", [](MainForm& f) -> Control& { return f.ImgShow(1); }, false},
        {"ZhiNan", [](MainForm& f) -> Control& { return f.ZhiNan; }, false},
        {"Operation(3)", [](MainForm& f) -> Control& { return f.Operation(3); }, false},
        {"MJ_Image(143)", [](MainForm& f) -> Control& { return f.MJ_Image(143); }, false},
        {"imgHua(31)", [](MainForm& f) -> Control& { return f.imgHua(31); }, false},
        {"SZ_Image(15)", [](MainForm& f) -> Control& { return f.SZ_Image(15); }, false},
        {"Sysmsg(1)", [](MainForm& f) -> Control& { return f.Sysmsg(1); }, true},
        {"Chat", [](MainForm& f) -> Control& { return f.Chat; }, true},
        {"Bird", [](MainForm& f) -> Control& { return f.Bird; }, true},
        {"WebBrowser1", [](MainForm& f) -> Control& { return f.WebBrowser1; }, false},
        {"vcap1 without a camera", [](MainForm& f) -> Control& { return f.vcap1; }, false},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control(form()).visible(), c.visible);
    }
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(form().Operation(i).enabled()) << i;
}

TEST_P(MainLayout, ControlsShowTheirPictures) {
    MainForm& f = form();
    // Toolbar entries 0, 2, 4, 8, 10 ... 18 of the button table, which
    // holds the smaller faces in the small layout (the send button is the
    // same in both).
    const int fullButtons[9] = {101, 103, 105, 109, 111, 113, 115, 117, 119};
    const int smallButtons[9] = {101, 381, 383, 387, 389, 391, 393, 395, 397};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(f.AnNiu(i).pictureId(), std::to_string(small() ? smallButtons[i] : fullButtons[i])) << i;
    // The first picture of each claim button's set of three; the ready-hand
    // set 150 to 152 is not used.
    const int claims[5] = {141, 144, 147, 153, 156};
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(f.Operation(i).pictureId(), std::to_string(claims[i])) << i;
    for (int i = 0; i <= 15; ++i) EXPECT_EQ(f.SZ_Image(i).pictureId(), std::to_string(161 + i)) << i;
    EXPECT_EQ(f.Vantor.pictureId(), "1011");
    EXPECT_EQ(f.imgLocation.pictureId(), "1017");
    EXPECT_TRUE(f.imgLocation.stretch());
}

TEST_P(MainLayout, ToolbarFlagsAndGameFlagsStartCleared) {
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(session::state.btnDone(i), i == 2) << i;
        EXPECT_EQ(layout::state.btnHover(i), 0) << i;
    }
    EXPECT_EQ(layout::state.gameStartSeen, 0);
    EXPECT_EQ(session::state.handOpen, 0);
}

TEST_P(MainLayout, SmallLayoutShrinksSomeFontsAndStretchesThePaneIcons) {
    MainForm& f = form();
    const float nidFont = f.Nid(0).fontSize();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(f.Nid(i).fontSize(), nidFont) << i;
        EXPECT_FLOAT_EQ(f.Cash(i).fontSize(), small() ? 8 : nidFont) << i;
        EXPECT_FLOAT_EQ(f.Level(i).fontSize(), small() ? 8 : nidFont) << i;
    }
    EXPECT_FLOAT_EQ(f.Level(0).fontSize(), small() ? 8 : nidFont);
    EXPECT_FLOAT_EQ(f.Cash(0).fontSize(), nidFont);
    EXPECT_FLOAT_EQ(f.Number.fontSize(), small() ? 12 : 14);
    for (int i = 0; i <= 15; ++i) {
        EXPECT_EQ(f.ImCmd(i).stretch(), small()) << i;
        // Every pane icon shows the hand pointer of the first.
        EXPECT_EQ(f.ImCmd(i).mousePointer(), platform::vbCustom) << i;
        EXPECT_EQ(f.ImCmd(i).mouseIcon(), f.ImCmd(0).mouseIcon()) << i;
    }
    EXPECT_FALSE(f.ImCmd(0).mouseIcon().empty());
    EXPECT_FLOAT_EQ(f.FontSize, 10);
}

TEST_P(MainLayout, StackingOfTilesFlowersAndToolbar) {
    MainForm& f = form();
    for (int i = 0; i < 143; ++i) EXPECT_LT(stackIndex(f.MJ_Image(i)), stackIndex(f.MJ_Image(i + 1))) << i;
    // Every flower above every tile, a lower index above a higher.
    EXPECT_LT(stackIndex(f.MJ_Image(143)), stackIndex(f.imgHua(31)));
    for (int i = 0; i < 31; ++i) EXPECT_GT(stackIndex(f.imgHua(i)), stackIndex(f.imgHua(i + 1))) << i;
    // The placeholder of the web panel is brought over the flowers.
    EXPECT_GT(stackIndex(f.Bird), stackIndex(f.imgHua(0)));
    // The wild-tile face lies over its panel.
    EXPECT_GT(stackIndex(f.VQ_Image), stackIndex(f.Vantor));
}

TEST_P(MainLayout, WithoutCameraTheTextLandsInTheFirstEmptyLine) {
    EXPECT_EQ(video::state.cameraOn, 0);
    ASSERT_EQ(form().Sysmsg(0).listCount(), 1);
    EXPECT_EQ(form().Sysmsg(0).list(0), "您没有视频设备或您的视频源正在使用。");
    EXPECT_EQ(form().Sysmsg(1).listCount(), 0);
    EXPECT_FALSE(form().PicLocal(0).visible());
}

TEST_P(MainLayout, WithTheTestPatternThePreviewCoversTheOwnAvatar) {
    start("pattern");
    MainForm& f = form();
    EXPECT_EQ(video::state.cameraOn, -1);
    EXPECT_TRUE(f.vcap1.visible());
    EXPECT_TRUE(f.vcap1.capturing());
    EXPECT_FLOAT_EQ(f.vcap1.left(), f.Tou(0).left());
    EXPECT_FLOAT_EQ(f.vcap1.top(), f.Tou(0).top());
    EXPECT_FLOAT_EQ(f.vcap1.width(), f.Tou(0).width());
    // 7 x scale shorter than the avatar, so the strip below stays free.
    EXPECT_FLOAT_EQ(f.vcap1.height(), small() ? 64.84375f : 83.0f);
    EXPECT_TRUE(f.vcap1.captureSettingC());
    EXPECT_TRUE(f.vcap1.captureSettingB());
    EXPECT_FALSE(f.vcap1.captureSettingA());
    EXPECT_EQ(f.vcap1.streamParam(), 2);
    // The own icon strip is shown and lies on the preview.
    EXPECT_TRUE(f.PicLocal(0).visible());
    EXPECT_GT(stackIndex(f.PicLocal(0)), stackIndex(f.vcap1));
    EXPECT_GT(stackIndex(f.vcap1), stackIndex(f.Tou(0)));
    EXPECT_EQ(f.Sysmsg(0).listCount(), 0);
    EXPECT_EQ(f.Sysmsg(1).listCount(), 0);
    f.vcap1.close();
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, MainLayout, ::testing::Values(false, true), layout_test::layoutName);

// The two message lines hold one text each; a new text goes to the first
// empty one, and once both are full the older one moves up.
TEST(SystemMessageLines, NewTextFillsLineZeroThenOneThenScrolls) {
    layout_test::resetAll();
    MainForm& f = *forms::mainForm;
    struct Step {
        const char* text;
        const char* line0;
        const char* line1;
    };
    const Step steps[] = {{"a", "a", ""}, {"b", "a", "b"}, {"c", "b", "c"}, {"d", "c", "d"}};
    for (const Step& s : steps) {
        layout::PostSysmsg(s.text);
        EXPECT_EQ(f.Sysmsg(0).listCount(), 1) << s.text;
        EXPECT_EQ(f.Sysmsg(0).list(0), s.line0) << s.text;
        EXPECT_EQ(f.Sysmsg(1).listCount(), *s.line1 ? 1 : 0) << s.text;
        if (*s.line1) {
            EXPECT_EQ(f.Sysmsg(1).list(0), s.line1) << s.text;
        }
    }
    // Only line 1 holding a text: it moves up all the same.
    f.Sysmsg(0).clear();
    f.Sysmsg(1).clear();
    f.Sysmsg(1).addItem("old");
    layout::PostSysmsg("new");
    EXPECT_EQ(f.Sysmsg(0).list(0), "old");
    EXPECT_EQ(f.Sysmsg(1).list(0), "new");
    forms::mainForm.reset();
}

}  // namespace
