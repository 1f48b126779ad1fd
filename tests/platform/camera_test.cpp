// The camera control's sources: none (start reports no camera) and the
// moving test pattern (frames as JPEG bytes, each one different); the viewer
// shows what it is given and ignores what it cannot decode.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/video.h"

using namespace platform;

namespace {

class VideoForm : public Form {
public:
    VideoForm() : Form("VideoForm"), vcap1(*this, "vcap1"), vshow1(*this, "vshow1") {}
    VideoCapture vcap1;
    VideoViewer vshow1;
};

class Camera : public ::testing::Test {
protected:
    void SetUp() override {
        setTimeScale(10);
        form.vcap1.onFrameCaptured = [this](const Bytes& frame) { frames.push_back(frame); };
    }
    void TearDown() override {
        unsetenv("DORVANA_CAMERA");
        setTimeScale(1);
    }
    VideoForm form;
    std::vector<Bytes> frames;
};

TEST_F(Camera, NoCameraMeansStartReportsNone) {
    setenv("DORVANA_CAMERA", "none", 1);
    EXPECT_NE(form.vcap1.startCapture(), 0);  // not even opened
    form.vcap1.open();
    form.vcap1.setCaptureSettingC(true);
    form.vcap1.setStreamParam(2);
    EXPECT_NE(form.vcap1.startCapture(), 0);
    EXPECT_FALSE(form.vcap1.capturing());
    processEvents();
    EXPECT_TRUE(frames.empty());
    form.vcap1.stopCapture();
    form.vcap1.close();
}

TEST_F(Camera, ThePatternSendsMovingFrames) {
    setenv("DORVANA_CAMERA", "pattern", 1);
    form.vcap1.open();
    form.vcap1.setCaptureSettingC(true);
    form.vcap1.setCaptureSettingB(true);
    form.vcap1.setStreamParam(2);
    form.vcap1.setCaptureSettingA(false);
    ASSERT_EQ(form.vcap1.startCapture(), 0);
    EXPECT_TRUE(form.vcap1.capturing());
    EXPECT_EQ(form.vcap1.startCapture(), 0);  // already running
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, 30000));

    QImage first, second;
    ASSERT_TRUE(first.loadFromData(frames[0].data(), static_cast<int>(frames[0].size()), "JPEG"));
    ASSERT_TRUE(second.loadFromData(frames[1].data(), static_cast<int>(frames[1].size()), "JPEG"));
    EXPECT_EQ(first.size(), QSize(320, 240));
    EXPECT_NE(frames[0], frames[1]);

    form.vshow1.showFrame(frames[1]);
    EXPECT_TRUE(form.vshow1.hasFrame());
    form.vshow1.showFrame(Bytes{1, 2, 3});  // not a picture: the last good one stays
    EXPECT_TRUE(form.vshow1.hasFrame());
    form.vshow1.clearFrame();
    EXPECT_FALSE(form.vshow1.hasFrame());

    form.vcap1.stopCapture();
    EXPECT_FALSE(form.vcap1.capturing());
    const std::size_t count = frames.size();
    processEvents();
    EXPECT_EQ(frames.size(), count);

    form.vcap1.close();
    EXPECT_NE(form.vcap1.startCapture(), 0);  // closed: open it again first
}

}  // namespace
