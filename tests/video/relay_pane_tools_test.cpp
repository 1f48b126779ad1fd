// The pane tools with frames that come through the relay link: a peer's
// frames reach its pop-out window while the window is shown, and a snapshot
// saves the frame the peer sent, byte for byte.
#include <QDir>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/wiring_video.h"
#include "platform/date_time.h"
#include "platform/video.h"
#include "resources/forms/frm_video.h"
#include "tests/video/pane_fixture.h"
#include "tests/video/video_fixture.h"
#include "video/album.h"
#include "video/popout.h"

namespace {

using testsupport::Bytes;

class PaneToolsOverRelay : public testsupport::VideoFixture {
protected:
    void SetUp() override {
        VideoFixture::SetUp();
        app::wireVideoPanes(f());
        app::wirePopOutWindows();
    }
    void TearDown() override {
        panetest::resetPopOuts();
        platform::setNow(std::nullopt);
        VideoFixture::TearDown();
    }
    static void click(platform::Control& c) { QTest::mouseClick(c.widget(), Qt::LeftButton, {}, QPoint(2, 2)); }
};

TEST_F(PaneToolsOverRelay, APeersFramesReachItsOpenWindowAndItsSnapshotIsTheFrameItSent) {
    forms::MainForm& w = f();
    f().show();
    Slot(2, 15, "top");
    const Bytes first = Picture(Qt::darkBlue, "1"), second = Picture(Qt::darkRed, "2"), third = Picture(Qt::darkGreen, "3");
    PeerFrame(2, first);
    ASSERT_TRUE(w.PicLocal(2).visible());

    // The zoom icon opens the top seat's window; the redraw timer draws the
    // kept frame into it, and later frames go there as they come.
    click(w.ImCmd(9));
    ASSERT_TRUE(video::PopOutShown(2));
    forms::FrmVideo& window = *video::LoadedPopOut(2);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return window.vshow1.lastShown() == first; }));
    PeerFrame(2, second);
    EXPECT_EQ(window.vshow1.lastShown(), second);

    // The snapshot holds exactly the last frame the peer sent.
    platform::setNow(platform::DateTime{2026, 12, 12, 21, 30, 5});
    click(w.ImCmd(10));
    const std::string photo = platform::appPath() + "/photo/2026121221305.bmp";
    std::ifstream in(photo, std::ios::binary);
    ASSERT_TRUE(in.good()) << photo;
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), second);

    // A closed pane hides the window; frames then reach neither.
    click(w.ImCmd(8));
    EXPECT_FALSE(video::PopOutShown(2));
    PeerFrame(2, third);
    EXPECT_EQ(window.vshow1.lastShown(), second);
    EXPECT_FALSE(w.vshow1(2).visible());
}

// A frame is decoded once, however often it is drawn: the first frame in
// its pane and twice more by the pane's redraw, a later one in the pane and
// in the open pop-out window.
TEST_F(PaneToolsOverRelay, EachFrameIsDecodedOnceWhereverItIsDrawn) {
    forms::MainForm& w = f();
    f().show();
    Slot(2, 15, "top");
    // Pictures no other test draws: the decoded frames kept for drawing
    // again outlive a test, and one of another test's would be found there.
    const Bytes first = Picture(Qt::darkBlue, "once 1"), second = Picture(Qt::darkRed, "once 2");
    long decoded = platform::framesDecoded();
    PeerFrame(2, first);
    ASSERT_TRUE(testsupport::RelayStream::waitFor(
        [&] { return !w.Timer_Vshow2.enabled() && w.vshow1(2).shownCount() == 3; }, 10000));
    EXPECT_TRUE(w.vshow1(2).hasFrame());
    EXPECT_EQ(platform::framesDecoded(), decoded + 1);

    click(w.ImCmd(9));
    forms::FrmVideo& window = *video::LoadedPopOut(2);
    ASSERT_TRUE(testsupport::RelayStream::waitFor([&] { return window.vshow1.lastShown() == first; }, 10000));
    EXPECT_TRUE(window.vshow1.hasFrame());
    EXPECT_EQ(platform::framesDecoded(), decoded + 1);

    decoded = platform::framesDecoded();
    PeerFrame(2, second);
    EXPECT_EQ(window.vshow1.lastShown(), second);
    EXPECT_EQ(w.vshow1(2).lastShown(), second);
    EXPECT_EQ(platform::framesDecoded(), decoded + 1);
}

}  // namespace
