// The pane icons under the mouse: lit pictures, the own pane's tooltip box,
// and the strips' background putting every icon back, at both layout scales.
#include "tests/video/pane_fixture.h"

namespace {

using namespace panetest;

class PaneHover : public PaneFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PaneFixture::SetUp();
        startWithPanesOpen(GetParam());
    }
    platform::Image& icon(int i) { return form().ImCmd(i); }
    // The strip's own background: a point right of its last icon.
    void crossStrip(int strip) {
        platform::PictureBox& s = form().PicLocal(strip);
        moveOver(s, QPointF(s.widget()->width() - 2, s.widget()->height() - 2));
    }
    // The icon's right edge and the strip's top, in the table's pixels.
    QPoint iconRightEdge(int i) {
        return icon(i).widget()->mapTo(form().Pic1.widget(), QPoint(icon(i).widget()->width(), 0));
    }
    void expectAllAtRest() {
        for (int i = 0; i <= 15; ++i) {
            EXPECT_EQ(icon(i).pictureId(), video::RestPicture(static_cast<int16_t>(i))) << i;
            EXPECT_FALSE(video::paneTools.imCmdHover(i)) << i;
        }
    }
};

// Each icon's pictures: at rest and lit, and the box it shows ("" for none).
struct IconRow {
    int icon;
    const char* rest;
    const char* lit;
    const char* tip;
    float tipWidth;  // table pixels at scale 1
};
const IconRow iconRows[] = {
    {0, "863", "864", "像册", 28},       {1, "851", "855", "放大", 28},  {2, "852", "856", "拍照", 28},
    {3, "853", "857", video::musicPluginName, 54},
    {4, "850", "854", "", 0},          {5, "851", "855", "", 0},     {6, "852", "856", "", 0},
    {7, "858", "859", "", 0},          {8, "850", "854", "", 0},     {9, "851", "855", "", 0},
    {10, "852", "856", "", 0},         {11, "858", "859", "", 0},    {12, "850", "854", "", 0},
    {13, "851", "855", "", 0},         {14, "852", "856", "", 0},    {15, "858", "859", "", 0},
};

TEST_P(PaneHover, EachIconLightsOnceAndTheOwnPanesIconsShowTheBoxAtTheirRightEdge) {
    forms::MainForm& f = form();
    const float s = scale();
    for (const IconRow& row : iconRows) {
        SCOPED_TRACE(row.icon);
        crossStrip(row.icon / 4);
        EXPECT_EQ(icon(row.icon).pictureId(), row.rest);
        EXPECT_FALSE(f.Tiplbl.visible());

        moveOver(icon(row.icon));
        EXPECT_EQ(icon(row.icon).pictureId(), row.lit);
        EXPECT_TRUE(video::paneTools.imCmdHover(row.icon));
        if (*row.tip == '\0') {
            EXPECT_FALSE(f.Tiplbl.visible());
            continue;
        }
        ASSERT_TRUE(f.Tiplbl.visible());
        EXPECT_EQ(f.Tiplbl.text(), row.tip);
        EXPECT_FLOAT_EQ(f.Tiplbl.width(), row.tipWidth * s);
        EXPECT_NEAR(f.Tiplbl.top(), f.PicLocal(0).top() + 10 * s, 0.001);
        EXPECT_NEAR(f.Tiplbl.widget()->x(), iconRightEdge(row.icon).x(), 1);
        EXPECT_TRUE(f.Tiplbl.frontOfLayer());

        // Further moves do not load the picture again; the box is set again.
        icon(row.icon).clearPicture();  // a marker
        f.Tiplbl.setText("x");
        moveOver(icon(row.icon), QPointF(5, 4));
        EXPECT_FALSE(icon(row.icon).hasPicture());
        EXPECT_EQ(f.Tiplbl.text(), row.tip);
    }
}

TEST_P(PaneHover, LitIconsStayLitUntilTheMouseCrossesAnyStripsBackground) {
    forms::MainForm& f = form();
    // From icon 1 straight onto icon 2: both lit, the box names the snapshot.
    moveOver(icon(1));
    moveOver(icon(2));
    EXPECT_EQ(icon(1).pictureId(), "855");
    EXPECT_EQ(icon(2).pictureId(), "856");
    EXPECT_EQ(f.Tiplbl.text(), "拍照");
    // Icons of other panes light too; leaving for the table changes nothing.
    moveOver(icon(5));
    moveOver(icon(15));
    moveOver(f.Pic1, QPointF(500, 400));
    EXPECT_EQ(icon(2).pictureId(), "856");
    EXPECT_EQ(icon(15).pictureId(), "859");
    EXPECT_TRUE(f.Tiplbl.visible());

    // The background of strip 2 puts back the icons of every pane.
    crossStrip(2);
    EXPECT_FALSE(f.Tiplbl.visible());
    expectAllAtRest();
}

TEST_P(PaneHover, AClosedPanesCloseIconStaysLitUntilAStripIsCrossed) {
    forms::MainForm& f = form();
    moveOver(icon(8));
    click(icon(8));
    EXPECT_FALSE(f.PicLocal(2).visible());
    EXPECT_EQ(icon(8).pictureId(), "854");
    click(f.ImgShow(2));
    EXPECT_TRUE(f.PicLocal(2).visible());
    EXPECT_EQ(icon(8).pictureId(), "854");
    crossStrip(0);
    expectAllAtRest();
}

TEST_P(PaneHover, APictureThatCannotBeWrittenLeavesTheIconsPictureButItsFlagChanges) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(model::ScratchFile())));
    moveOver(icon(5));
    EXPECT_TRUE(video::paneTools.imCmdHover(5));
    EXPECT_EQ(icon(5).pictureId(), "851");
    crossStrip(1);
    EXPECT_FALSE(video::paneTools.imCmdHover(5));
    QDir().rmdir(QString::fromStdString(model::ScratchFile()));
    moveOver(icon(5));
    EXPECT_EQ(icon(5).pictureId(), "855");
}

INSTANTIATE_TEST_SUITE_P(Layouts, PaneHover, ::testing::Bool(), layoutName);

}  // namespace
