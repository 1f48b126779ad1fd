// A picture for a reviewer: the main window with the three remote panes
// showing the frames their peers sent through the (scripted) relay, into
// the build folder's artifacts/video-panes.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>

#include "tests/video/video_fixture.h"

namespace {

class PanesPicture : public testsupport::VideoFixture {};

TEST_F(PanesPicture, ThreeRemotePanesShowTheirPeersFrames) {
    const char* names[3] = {"left", "top", "right"};
    const QColor colours[3] = {QColor(200, 60, 40), QColor(40, 140, 60), QColor(50, 80, 200)};
    for (uint8_t s = 1; s <= 3; ++s) Slot(s, 15, names[s - 1]);
    for (uint8_t s = 1; s <= 3; ++s)
        PeerFrame(s, Picture(colours[s - 1], QString::fromStdString(names[s - 1]), 320, 240));
    forms::MainForm& w = f();
    ASSERT_TRUE(testsupport::RelayStream::waitFor(
        [&] { return !w.Timer_Vshow1.enabled() && !w.Timer_Vshow2.enabled() && !w.Timer_Vshow3.enabled(); }));
    for (int16_t n = 1; n <= 3; ++n) {
        EXPECT_TRUE(w.vshow1(n).visible());
        EXPECT_TRUE(w.vshow1(n).hasFrame());
        EXPECT_TRUE(w.ImgKuang(n).visible());
        EXPECT_TRUE(w.PicLocal(n).visible());
    }
    w.show();
    const std::string folder = std::string(DORVANA_BINARY_DIR) + "/artifacts";
    QDir().mkpath(QString::fromStdString(folder));
    const QPixmap picture = w.area()->grab();
    ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/video-panes.png"), "PNG"));
}

}  // namespace
