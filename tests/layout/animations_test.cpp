// The hand-start animations under a fast time scale: what they show and hide
// and in which order, the sounds they start, the hall notice at the end of
// the wall building, the per-hand values it resets, and the events that run
// inside their waits.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "model/hall_window.h"
#include "model/sound.h"
#include "platform/failure.h"
#include "platform/hall_link.h"
#include "platform/sound_device.h"
#include "session/hall_link.h"
#include "tests/layout/layout_fixture.h"
#include "tests/support/wave_file.h"

namespace {

using forms::MainForm;
using layout_test::LayoutFixture;

int visibleTiles(MainForm& f, int side) {
    int n = 0;
    for (int p = 36 * side; p < 36 * side + 36; ++p) n += f.MJ_Image(p).visible() ? 1 : 0;
    return n;
}

class Animations : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        platform::setTimeScale(1000);
        // The sounds beside the program folder, on the recording device.
        const std::string root = dir.path().toStdString();
        platform::setAppPath(root + "/game");
        std::filesystem::create_directories(root + "/game");
        std::filesystem::create_directories(root + "/common/music");
        sound = platform::installSoundRecorder();
        model::InitSoundFiles();
        for (int i = 1; i <= 5; ++i) testsupport::WriteSilentWave(model::state.sound.soundFile(i));
        model::InitSound();
        model::state.sound.soundOn = -1;
        sound->calls.clear();
        layout::ResetTableView();
    }
    void TearDown() override {
        platform::setSoundDeviceFactory({});
        LayoutFixture::TearDown();
    }

    std::vector<std::string> played() {
        std::vector<std::string> files;
        for (const std::string& call : sound->calls)
            if (call.rfind("play once ", 0) == 0) files.push_back(call.substr(10));
        return files;
    }
    std::string soundFile(int i) { return model::state.sound.soundFile(i); }

    std::shared_ptr<platform::SoundRecorder> sound;
};

TEST_P(Animations, SeatDrawTurnsUpTheOwnWindOnOneOfFourBacks) {
    MainForm& f = form();
    // Wind index 3 is East (large face 144), 0 North (147).
    for (int wind : {3, 0}) {
        SCOPED_TRACE(wind);
        sound->calls.clear();
        layout::AnimateSeatDraw(static_cast<int16_t>(wind));
        EXPECT_EQ(played(), std::vector<std::string>{soundFile(3)});
        const std::string face = model::state.pictures.picTile(147 - wind);
        const std::string back = model::state.pictures.picTile(7);
        int faces = 0;
        // Side by side in the middle of the table, then hidden again.
        const float x0 = small() ? 344 : 440, y0 = small() ? 261 : 334;
        for (int i = 0; i <= 3; ++i) {
            EXPECT_FALSE(f.MJ_Image(i).visible()) << i;
            EXPECT_FLOAT_EQ(f.MJ_Image(i).left(), x0 + i * model::state.table.tileW(0)) << i;
            EXPECT_FLOAT_EQ(f.MJ_Image(i).top(), y0) << i;
            EXPECT_FLOAT_EQ(f.MJ_Image(i).width(), model::state.table.tileW(0)) << i;
            if (f.MJ_Image(i).pictureId() == face) ++faces;
            else EXPECT_EQ(f.MJ_Image(i).pictureId(), back) << i;
        }
        EXPECT_EQ(faces, 1);
    }
}

TEST_P(Animations, SeatDrawWithAWindNoSeatHasTurnsUpNothing) {
    layout::AnimateSeatDraw(5);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(form().MJ_Image(i).pictureId(), model::state.pictures.picTile(7)) << i;
}

TEST_P(Animations, CompassOfTheOwnSeat) {
    struct Case {
        uint8_t mask;
        uint8_t maskAfter;
        const char* picture;
    };
    // No seat yet counts as the first seat.
    const Case cases[] = {{0, 1, "126"}, {1, 1, "126"}, {4, 4, "128"}, {8, 8, "129"}};
    for (const Case& c : cases) {
        form().ZhiNan.setVisible(false);
        model::state.table.custom(0).seatMask = c.mask;
        layout::ShowCompass();
        EXPECT_EQ(model::state.table.custom(0).seatMask, c.maskAfter) << int(c.mask);
        EXPECT_EQ(form().ZhiNan.pictureId(), c.picture) << int(c.mask);
        EXPECT_TRUE(form().ZhiNan.visible()) << int(c.mask);
        // The design size in both layouts.
        EXPECT_FLOAT_EQ(form().ZhiNan.width(), 81);
        EXPECT_FLOAT_EQ(form().ZhiNan.height(), 79);
    }
    // A mask beyond the four seats names no compass: a failure for the
    // caller, never a read beyond the table.
    model::state.table.custom(0).seatMask = 16;
    EXPECT_THROW(layout::ShowCompass(), platform::Failure);
}

TEST_P(Animations, WallsGrowColumnByColumnThenTheHallHearsOfTheHand) {
    MainForm& f = form();
    // A title of this process's own: test programs run side by side.
    const std::string title = "测试大厅" + std::to_string(QCoreApplication::applicationPid());
    platform::hall::Window hall(title);
    std::vector<int> heard;
    std::vector<int> tilesWhenHeard;
    hall.setWindowProc([&](platform::hall::WindowHandle, uint32_t code, int32_t, int32_t) {
        heard.push_back(static_cast<int>(code));
        int n = 0;
        for (int s = 0; s <= 3; ++s) n += visibleTiles(f, s);
        tilesWhenHeard.push_back(n);
        return 0;
    });
    model::state.hall.hallTitle = title;

    // What the table shows each time the waits let events in.
    std::set<int> seen;
    bool sidesEven = true;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const int n = visibleTiles(f, 0);
        for (int s = 1; s <= 3; ++s) sidesEven = sidesEven && visibleTiles(f, s) == n;
        seen.insert(n);
    });
    probe.start();
    layout::AnimateWallBuilding();
    probe.stop();

    // After column c every side shows 3 x (c + 1) tiles; the waits come
    // after columns 1 to 11.
    std::set<int> columns;
    for (int c = 1; c <= 11; ++c) columns.insert(3 * (c + 1));
    EXPECT_EQ(seen, columns);
    EXPECT_TRUE(sidesEven);
    for (int p = 0; p <= 143; ++p) {
        EXPECT_TRUE(f.MJ_Image(p).visible()) << p;
        EXPECT_EQ(f.MJ_Image(p).pictureId(), model::state.pictures.picTile(36 * (p / 36) + 8)) << p;
    }
    EXPECT_EQ(played(), std::vector<std::string>{soundFile(4)});

    QDeadlineTimer deadline(30000);
    while (heard.empty() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(heard, std::vector<int>{session::HM_HAND_START});
    EXPECT_EQ(tilesWhenHeard, std::vector<int>{144});
}

TEST_P(Animations, WallBuildingStartsThePerHandValuesAfresh) {
    for (int i = 0; i <= 15; ++i) display::state.opInd(i) = display::state.opTile(i) = display::state.opSeat(i) = 7;
    display::state.opCount = 3;
    dispatch::state.diceValues(0) = dispatch::state.diceValues(1) = 4;
    session::state.opDetail = 2;
    dispatch::state.scoreFrames = dispatch::state.showListSet = dispatch::state.flowerPending = dispatch::state.drawFrames = 2;
    for (int i = 0; i <= 4; ++i) dispatch::state.showList(i) = dispatch::state.showListOn(i) = 1;
    for (int i = 1; i <= 3; ++i) dispatch::state.flowerCount(i) = 5;
    for (int seat = 0; seat <= 3; ++seat) model::state.table.custom(seat).flowersShown = 4;
    input::state.chowLaid = -1;
    session::state.autoFollow = -1;
    input::state.autoHold = -1;
    // With no hall window the animation still ends and resets.
    model::state.hall.hallTitle = "没有这个大厅";
    layout::AnimateWallBuilding();
    for (int i = 0; i <= 15; ++i) {
        EXPECT_EQ(display::state.opInd(i), 0) << i;
        EXPECT_EQ(display::state.opTile(i), 0) << i;
        EXPECT_EQ(display::state.opSeat(i), 0) << i;
    }
    EXPECT_EQ(display::state.opCount, 0);
    EXPECT_EQ(dispatch::state.diceValues(0), 0);
    EXPECT_EQ(dispatch::state.diceValues(1), 0);
    EXPECT_EQ(session::state.opDetail, 0);
    EXPECT_EQ(dispatch::state.scoreFrames, 0);
    EXPECT_EQ(dispatch::state.showListSet, 0);
    EXPECT_EQ(dispatch::state.flowerPending, 0);
    EXPECT_EQ(dispatch::state.drawFrames, 0);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(dispatch::state.showList(i), 0) << i;
        EXPECT_EQ(dispatch::state.showListOn(i), 0) << i;
    }
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(dispatch::state.flowerCount(i), 0) << i;
    for (int seat = 0; seat <= 3; ++seat) EXPECT_EQ(model::state.table.custom(seat).flowersShown, 0) << seat;
    EXPECT_EQ(input::state.chowLaid, 0);
    EXPECT_EQ(session::state.autoFollow, 0);
    EXPECT_EQ(input::state.autoHold, 0);
}

TEST_P(Animations, AClickDuringTheWallBuildingIsHandledInsideIt) {
    MainForm& f = form();
    int tilesAtClick = -1;
    f.MJ_Image.onMouseDown = [&](int, int, int, float, float) {
        int n = 0;
        for (int s = 0; s <= 3; ++s) n += visibleTiles(f, s);
        tilesAtClick = n;
    };
    QWidget* target = f.MJ_Image(0).widget();
    const QPointF at(2, 2);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    layout::AnimateWallBuilding();
    // Handled at the first wait, after the first two columns.
    EXPECT_EQ(tilesAtClick, 4 * 6);
}

TEST_P(Animations, AFailureWhileTheWallsGrowEndsTheProgram) {
    // A table whose tile images were never created.
    layout_test::resetAll();
    layout_test::fitToScreen();
    model::InitPicIds();
    layout::LayoutTable();
    EXPECT_THROW(layout::AnimateWallBuilding(), platform::ProgramEnd);
}

// Samples the two dice each time the roll's waits let events in.
struct DiceFrames {
    struct Frame {
        bool shown0, shown1;
        std::string picture0, picture1;
    };
    std::vector<Frame> frames;
    QTimer probe;
    explicit DiceFrames(MainForm& f) {
        probe.setInterval(0);
        QObject::connect(&probe, &QTimer::timeout, [this, &f] {
            Frame fr{f.Sai_Image(0).visible(), f.Sai_Image(1).visible(), f.Sai_Image(0).pictureId(), f.Sai_Image(1).pictureId()};
            if (frames.empty() || fr.picture0 != frames.back().picture0 || fr.picture1 != frames.back().picture1)
                frames.push_back(fr);
        });
        probe.start();
    }
    // Where each roll turned up its faces: the frames whose pictures are
    // faces (161 to 166).
    static bool face(const std::string& id) { return id >= "161" && id <= "166"; }
};

TEST_P(Animations, DiceRollTwiceTumblingThenTheFaces) {
    MainForm& f = form();
    f.Label3.setCaption("旧状态");
    DiceFrames watch(f);
    platform::Array<int16_t, 0, 3> dice;
    dice(0) = 0;
    dice(1) = 0;
    dice(2) = 3;
    dice(3) = 0;
    layout::AnimateDiceRoll(1, dice);
    watch.probe.stop();

    // The zeros became ones in the caller's array.
    EXPECT_EQ(dice(0), 1);
    EXPECT_EQ(dice(1), 1);
    EXPECT_EQ(dice(2), 3);
    EXPECT_EQ(dice(3), 1);
    EXPECT_EQ(f.Label3.caption(), "");
    EXPECT_EQ(played(), (std::vector<std::string>{soundFile(5), soundFile(5)}));
    EXPECT_FALSE(f.Sai_Image(0).visible());
    EXPECT_FALSE(f.Sai_Image(1).visible());
    EXPECT_FLOAT_EQ(f.Sai_Image(0).left(), 400 * scale());
    EXPECT_FLOAT_EQ(f.Sai_Image(1).left(), 560 * scale());
    EXPECT_FLOAT_EQ(f.Sai_Image(1).top(), 284 * scale());

    // Tumbling pictures while shown, then each roll's two faces.
    std::vector<std::pair<std::string, std::string>> faces;
    for (const DiceFrames::Frame& fr : watch.frames) {
        EXPECT_TRUE(fr.shown0 && fr.shown1);
        if (DiceFrames::face(fr.picture0)) faces.emplace_back(fr.picture0, fr.picture1);
        else EXPECT_TRUE(fr.picture0 >= "167" && fr.picture0 <= "176") << fr.picture0;
    }
    const std::vector<std::pair<std::string, std::string>> want = {{"161", "161"}, {"163", "161"}};
    EXPECT_EQ(faces, want);
    ASSERT_FALSE(watch.frames.empty());
    EXPECT_EQ(watch.frames.back().picture0, "163");
}

TEST_P(Animations, DiceOutsideOneToSixShowNoFaceAndNeverFail) {
    MainForm& f = form();
    DiceFrames watch(f);
    platform::Array<int16_t, 0, 3> dice;
    dice(0) = 7;
    dice(1) = 200;
    dice(2) = -3;
    dice(3) = 6;
    EXPECT_NO_THROW(layout::AnimateDiceRoll(0, dice));
    watch.probe.stop();
    EXPECT_EQ(dice(0), 7);
    EXPECT_EQ(dice(2), -3);
    ASSERT_FALSE(watch.frames.empty());
    // The first die never turns up a face; the fourth does at the end.
    for (const DiceFrames::Frame& fr : watch.frames) EXPECT_FALSE(DiceFrames::face(fr.picture0)) << fr.picture0;
    EXPECT_EQ(watch.frames.back().picture1, "166");
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, Animations, ::testing::Values(false, true), layout_test::layoutName);

}  // namespace
