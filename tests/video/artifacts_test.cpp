// Pictures for a reviewer, into the build folder's artifacts/: the main
// window with the four panes' icon strips, the own strip's snapshot icon lit
// with its tooltip box and one pop-out window open over the table
// (pane-tools-WxH.png), and a pop-out window at each of its three sizes
// side by side (popout-sizes-WxH.png), for both layouts.
#include <QPainter>
#include <QPixmap>
#include <cstdio>
#include <filesystem>

#include "tests/video/pane_fixture.h"

namespace {

using namespace panetest;

class VideoPictures : public PaneFixture, public ::testing::WithParamInterface<bool> {};

std::string savePicture(const QPixmap& picture, const std::string& name) {
    const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    if (!picture.save(QString::fromStdString(path), "PNG")) return "";
    std::printf("snapshot: %s\n", path.c_str());
    return path;
}

TEST_P(VideoPictures, PanesWithALitIconAndPopOutWindowsAtEachSize) {
    start(GetParam(), "pattern");
    forms::MainForm& f = form();
    const QColor colours[4] = {QColor(30, 90, 160), QColor(150, 60, 40), QColor(40, 130, 70), QColor(120, 80, 150)};
    for (int16_t seat = 1; seat <= 3; ++seat) {
        openPane(seat);
        video::state.seatFrame(seat) = TestFrame(colours[seat]);
        f.vshow1(seat).showFrame(video::state.seatFrame(seat));
    }
    video::state.seatFrame(0) = TestFrame(colours[0]);
    f.PicLocal(0).setVisible(true);
    f.PicLocal(0).zOrder(0);
    // Pane 3 closed: its re-open icon alone.
    click(f.ImCmd(12));
    // The left seat's window opened from its pane.
    click(f.ImCmd(5));
    forms::FrmVideo& left = window(1);
    left.vshow1.showFrame(video::state.seatFrame(1));
    // The snapshot icon of the own pane under the mouse, and pane 2's zoom.
    moveOver(f.ImCmd(9));
    moveOver(f.ImCmd(2));
    ASSERT_TRUE(f.Tiplbl.visible());
    QTest::qWait(600);  // the test camera's preview shows its first pictures

    const platform::ScreenSize screen = platform::screenSize();
    QPixmap picture(screen.width, screen.height);
    picture.fill(Qt::black);
    {
        QPainter p(&picture);
        p.drawPixmap(QPointF(f.left() / 15, f.top() / 15), f.area()->grab());
        p.drawPixmap(QPointF(left.left() / 15, left.top() / 15), left.area()->grab());
    }
    const std::string suffix = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ".png";
    ASSERT_FALSE(savePicture(picture, "pane-tools-" + suffix).empty());

    // The own window at small, normal and large, side by side.
    click(f.ImCmd(1));
    forms::FrmVideo& own = window(0);
    std::vector<QPixmap> sizes;
    click(own.ImgCmd(2));
    for (int step = 0; step < 3; ++step) {
        own.vshow1.showFrame(video::state.seatFrame(0));
        QApplication::processEvents();
        sizes.push_back(own.area()->grab());
        click(own.ImgCmd(1));
    }
    int width = 0, height = 0;
    for (const QPixmap& s : sizes) {
        width += s.width() + 10;
        height = std::max(height, s.height());
    }
    QPixmap sheet(width + 10, height + 20);
    sheet.fill(QColor(60, 60, 60));
    {
        QPainter p(&sheet);
        int x = 10;
        for (const QPixmap& s : sizes) {
            p.drawPixmap(x, 10, s);
            x += s.width() + 10;
        }
    }
    EXPECT_EQ(sizes[0].size(), GetParam() ? QSize(137, 108) : QSize(175, 138));
    EXPECT_EQ(sizes[2].size(), GetParam() ? QSize(339, 266) : QSize(434, 341));
    ASSERT_FALSE(savePicture(sheet, "popout-sizes-" + suffix).empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, VideoPictures, ::testing::Bool(), layoutName);

}  // namespace
