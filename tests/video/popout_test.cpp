// The pop-out video windows: opened, closed and placed by the panes' zoom
// icons, their three sizes with backgrounds and buttons at both layout
// scales, their placement after a change of size, dragging, the redraw
// timer, and the paths that close them (minimising, shut-down).
#include <QApplication>

#include "platform/failure.h"
#include "tests/video/pane_fixture.h"

namespace {

using namespace panetest;
using video::popLarge;
using video::popNormal;
using video::popSmall;

// The zoom icon of each seat.
constexpr int zoomIcon[4] = {1, 5, 9, 13};

class PopOut : public PaneFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PaneFixture::SetUp();
        startWithPanesOpen(GetParam());
    }
    void zoom(int16_t seat) { click(form().ImCmd(zoomIcon[seat])); }
    void enlarge(int16_t seat) { click(window(seat).ImgCmd(1)); }
    void shrink(int16_t seat) { click(window(seat).ImgCmd(2)); }
    // The window's size on the screen, in pixels.
    static QSize pixels(int16_t seat) { return window(seat).area()->size(); }
};

// Where the zoom icon puts each window, relative to the main window: its
// centre moved by these fractions of the main window's width and height.
struct ZoomPlace {
    int16_t seat;
    float across, down;
};
const ZoomPlace zoomPlaces[] = {{0, -0.2f, 0.2f}, {1, -0.25f, -0.2f}, {2, 0, -0.2f}, {3, 0.25f, -0.2f}};

void expectZoomPlace(const ZoomPlace& z, const forms::MainForm& m) {
    const forms::FrmVideo& w = window(z.seat);
    EXPECT_NEAR(w.top(), (m.height() - w.height()) / 2 + m.top() + z.down * m.height(), 0.01) << "seat " << z.seat;
    EXPECT_NEAR(w.left(), (m.width() - w.width()) / 2 + m.left() + z.across * m.width(), 0.01) << "seat " << z.seat;
}

TEST_P(PopOut, ZoomIconOpensAtItsPlaceClosesAndOpensAgainAtTheNormalSize) {
    forms::MainForm& m = form();
    const int normalBackground = GetParam() ? 874 : 871;
    const QSize normal = GetParam() ? QSize(216, 168) : QSize(276, 215);
    for (const ZoomPlace& z : zoomPlaces) {
        SCOPED_TRACE(z.seat);
        m.Timer_Zoom.setEnabled(false);
        zoom(z.seat);
        ASSERT_TRUE(video::PopOutShown(z.seat));
        EXPECT_TRUE(window(z.seat).topmost());
        EXPECT_EQ(pixels(z.seat), normal);
        EXPECT_EQ(window(z.seat).pictureId(), std::to_string(normalBackground));
        expectZoomPlace(z, m);
        EXPECT_EQ(video::state.zoomSeat, z.seat);
        EXPECT_TRUE(m.Timer_Zoom.enabled());

        // Made large, then closed by the second click: unloaded.
        enlarge(z.seat);
        ASSERT_NE(pixels(z.seat), normal);
        m.Timer_Zoom.setEnabled(false);
        video::state.zoomSeat = 9;
        zoom(z.seat);
        EXPECT_FALSE(loaded(z.seat));
        EXPECT_EQ(video::state.zoomSeat, 9);
        EXPECT_FALSE(m.Timer_Zoom.enabled());

        // The third click opens it afresh, at the normal size.
        zoom(z.seat);
        ASSERT_TRUE(video::PopOutShown(z.seat));
        EXPECT_EQ(pixels(z.seat), normal);
        EXPECT_EQ(window(z.seat).pictureId(), std::to_string(normalBackground));
        expectZoomPlace(z, m);
    }
}

TEST_P(PopOut, ZoomPlacesTheWindowFromWhereTheMainWindowStandsNow) {
    forms::MainForm& m = form();
    zoom(1);
    zoom(1);  // closed again
    m.move(2400, 1500);
    for (const ZoomPlace& z : zoomPlaces) {
        zoom(z.seat);
        expectZoomPlace(z, m);
    }
    // At scale 1 the own window stands at these very twips.
    if (!GetParam()) {
        EXPECT_FLOAT_EQ(window(0).top(), (11940 - 3225) / 2.0f + 1500 + 2388);
        EXPECT_FLOAT_EQ(window(0).left(), (15600 - 4140) / 2.0f + 2400 - 3120);
    }
}

TEST_P(PopOut, PaneClosedWhileItsWindowIsShownHidesItUntilTheNextZoom) {
    forms::MainForm& m = form();
    constexpr int closeIcon[4] = {-1, 4, 8, 12};
    for (int16_t seat = 1; seat <= 3; ++seat) {
        SCOPED_TRACE(seat);
        zoom(seat);
        enlarge(seat);
        const QSize large = pixels(seat);
        m.move(900, 600);  // the next zoom places it from here

        click(m.ImCmd(closeIcon[seat]));
        EXPECT_TRUE(loaded(seat));
        EXPECT_FALSE(video::PopOutShown(seat));
        EXPECT_FALSE(m.PicLocal(seat).visible());
        EXPECT_FALSE(m.vshow1(seat).visible());
        EXPECT_FALSE(m.ImgKuang(seat).visible());
        EXPECT_TRUE(m.ImgShow(seat).visible());
        EXPECT_TRUE(video::state.paneClosed(seat));

        platform::Timer& paneTimer = seat == 1 ? m.Timer_Vshow1 : seat == 2 ? m.Timer_Vshow2 : m.Timer_Vshow3;
        paneTimer.setEnabled(false);
        click(m.ImgShow(seat));
        EXPECT_FALSE(video::state.paneClosed(seat));
        EXPECT_TRUE(m.PicLocal(seat).visible());
        EXPECT_TRUE(m.vshow1(seat).visible());
        EXPECT_TRUE(m.ImgKuang(seat).visible());
        EXPECT_TRUE(paneTimer.enabled());
        EXPECT_TRUE(video::state.paneShown(seat));
        // Still hidden: only the zoom icon shows it again.
        EXPECT_FALSE(video::PopOutShown(seat));

        zoom(seat);
        ASSERT_TRUE(video::PopOutShown(seat));
        EXPECT_EQ(pixels(seat), large);
        expectZoomPlace(zoomPlaces[seat], m);
        zoom(seat);
        m.move(0, 0);
    }
}

TEST_P(PopOut, CloseIconOfAClosedPaneAndTheAddFriendIconsChangeNothing) {
    forms::MainForm& m = form();
    for (int icon : {7, 11, 15}) {
        const std::string before = m.ImCmd(icon).pictureId();
        click(m.ImCmd(icon));
        for (int16_t seat = 0; seat <= 3; ++seat) EXPECT_FALSE(loaded(seat)) << icon;
        for (int16_t seat = 1; seat <= 3; ++seat) {
            EXPECT_TRUE(m.PicLocal(seat).visible()) << icon;
            EXPECT_FALSE(video::state.paneClosed(seat)) << icon;
        }
        EXPECT_FALSE(m.Timer_Zoom.enabled()) << icon;
        EXPECT_EQ(m.ImCmd(icon).pictureId(), before) << icon;
        EXPECT_TRUE(boxes.empty()) << icon;
    }
    // A pane closed twice: the second close (its icon is hidden with the
    // strip, so the action itself) finds it closed and does nothing.
    click(m.ImCmd(8));
    m.ImgShow(2).setVisible(false);
    m.ImgKuang(2).setVisible(true);
    video::ClosePane(2);
    EXPECT_TRUE(m.ImgKuang(2).visible());
    EXPECT_FALSE(m.ImgShow(2).visible());
}

// The sizes at layout scale 1; the small layout multiplies every horizontal
// twip value by scaleX and every vertical one by scaleY.
struct SizeRow {
    int16_t size;
    QSize fullPixels, smallPixels;
    int background;  // at scale 1; the small layout's is 3 more
    float video[4];  // left, top, width, height
    float buttonLeft[3], buttonTop, buttonWidth, buttonHeight;
};
const SizeRow sizeRows[] = {
    {popSmall, {175, 138}, {137, 108}, 870, {110, 230, 2400, 1800}, {2395, 2185, 1975}, 30, 150, 160},
    {popNormal, {276, 215}, {216, 168}, 871, {150, 240, 3840, 2880}, {3750, 3380, 3000}, 0, 225, 240},
    {popLarge, {434, 341}, {339, 266}, 872, {240, 480, 6000, 4500}, {6022.5f, 5625, 5227.5f}, 80, 337.5f, 360},
};

TEST_P(PopOut, SmallNormalLargeAndBackWithTheirBackgroundsVideoAreasAndButtons) {
    const float s = scale();
    const bool small = GetParam();
    for (int16_t seat = 0; seat <= 3; ++seat) {
        zoom(seat);
        // As the set-up leaves it: buttons right-aligned with the video area.
        const float setUpLefts[3] = {3765, 3427.5f, 3090};
        for (int i = 0; i <= 2; ++i) EXPECT_NEAR(window(seat).ImgCmd(i).left(), setUpLefts[i] * s, 0.01) << i;
        EXPECT_TRUE(window(seat).vshow1.viewSettingA());
        EXPECT_TRUE(window(seat).vshow1.viewSettingB());

        // Down to small, up through normal to large, back down to normal.
        const struct {
            int button;
            int16_t to;
        } steps[] = {{2, popSmall}, {1, popNormal}, {1, popLarge}, {2, popNormal}};
        for (const auto& step : steps) {
            const SizeRow& row = sizeRows[step.to];
            SCOPED_TRACE("seat " + std::to_string(seat) + " to size " + std::to_string(step.to));
            form().Timer_Zoom.setEnabled(false);
            video::state.zoomSeat = 7;
            click(window(seat).ImgCmd(step.button));
            forms::FrmVideo& w = window(seat);
            EXPECT_EQ(pixels(seat), small ? row.smallPixels : row.fullPixels);
            EXPECT_EQ(video::PopOutSize(w), step.to);
            EXPECT_EQ(w.pictureId(), std::to_string(row.background + (small ? 3 : 0)));
            EXPECT_NEAR(w.vshow1.left(), row.video[0] * s, 0.01);
            EXPECT_NEAR(w.vshow1.top(), row.video[1] * s, 0.01);
            EXPECT_NEAR(w.vshow1.width(), row.video[2] * s, 0.01);
            EXPECT_NEAR(w.vshow1.height(), row.video[3] * s, 0.01);
            for (int i = 0; i <= 2; ++i) {
                EXPECT_NEAR(w.ImgCmd(i).left(), row.buttonLeft[i] * s, 0.01) << "button " << i;
                EXPECT_NEAR(w.ImgCmd(i).top(), row.buttonTop * s, 0.01) << "button " << i;
                EXPECT_NEAR(w.ImgCmd(i).width(), row.buttonWidth * s, 0.01) << "button " << i;
                EXPECT_NEAR(w.ImgCmd(i).height(), row.buttonHeight * s, 0.01) << "button " << i;
            }
            EXPECT_EQ(video::state.zoomSeat, seat);
            EXPECT_TRUE(form().Timer_Zoom.enabled());
        }
        zoom(seat);
    }
}

TEST_P(PopOut, AfterAChangeOfSizeEachWindowStandsByTheMainWindowWhereverItIs) {
    forms::MainForm& m = form();
    for (int16_t seat = 0; seat <= 3; ++seat) zoom(seat);
    const QPointF mainPlaces[] = {{0, 0}, {3000, 1200}, {-1500, 4500}};
    for (const QPointF& at : mainPlaces) {
        m.move(static_cast<float>(at.x()), static_cast<float>(at.y()));
        const float ML = m.left(), MT = m.top(), MW = m.width(), MH = m.height();
        for (const auto& step : {std::pair{2, popSmall}, std::pair{1, popNormal}, std::pair{1, popLarge}}) {
            for (int16_t seat = 0; seat <= 3; ++seat) click(window(seat).ImgCmd(step.first));
            SCOPED_TRACE("main at " + std::to_string(ML) + ", " + std::to_string(MT) + ", size " +
                         std::to_string(step.second));
            const forms::FrmVideo& own = window(0);
            const forms::FrmVideo& r1 = window(1);
            const forms::FrmVideo& r2 = window(2);
            const forms::FrmVideo& r3 = window(3);
            if (step.second == popLarge) {
                // The own window in the bottom left corner, 7 % and 5 % in.
                EXPECT_NEAR(MT + MH - (own.top() + own.height()), 0.07f * MH, 0.01);
                EXPECT_NEAR(own.left() - ML, 0.05f * MW, 0.01);
                // The left and top seats' windows in the top left and right corners.
                EXPECT_NEAR(r1.left() - ML, 0.05f * MW, 0.01);
                EXPECT_NEAR(r1.top() - MT, 0.07f * MH, 0.01);
                EXPECT_NEAR(ML + MW - (r2.left() + r2.width()), 0.05f * MW, 0.01);
                EXPECT_NEAR(r2.top() - MT, 0.07f * MH, 0.01);
            } else {
                // Centred, then moved a fifth of the main window's size.
                const float cx = ML + MW / 2, cy = MT + MH / 2;
                EXPECT_NEAR(own.left() + own.width() / 2, cx - 0.2f * MW, 0.01);
                EXPECT_NEAR(own.top() + own.height() / 2, cy + 0.2f * MH, 0.01);
                EXPECT_NEAR(r1.left() + r1.width() / 2, cx - 0.2f * MW, 0.01);
                EXPECT_NEAR(r1.top() + r1.height() / 2, cy - 0.2f * MH, 0.01);
                EXPECT_NEAR(r2.left() + r2.width() / 2, cx + 0.2f * MW, 0.01);
                EXPECT_NEAR(r2.top() + r2.height() / 2, cy - 0.2f * MH, 0.01);
            }
            // The right seat's window takes the left seat's place.
            EXPECT_FLOAT_EQ(r3.left(), r1.left());
            EXPECT_FLOAT_EQ(r3.top(), r1.top());
            EXPECT_EQ(window(3).area()->geometry(), window(1).area()->geometry());
        }
        // Back to normal for the next place.
        for (int16_t seat = 0; seat <= 3; ++seat) click(window(seat).ImgCmd(2));
    }
}

TEST_P(PopOut, EnlargeAtLargeShrinkAtSmallAndAnUnknownWidthDoNothing) {
    forms::MainForm& m = form();
    zoom(2);
    forms::FrmVideo& w = window(2);
    struct Case {
        const char* name;
        int steps[2];  // buttons clicked to reach the size
        int button;    // the button that must do nothing
    } cases[] = {{"enlarge at large", {1, 1}, 1}, {"shrink at small", {2, 0}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b : c.steps)
            if (b) click(w.ImgCmd(b));
        w.move(1500, 1200);
        m.Timer_Zoom.setEnabled(false);
        video::state.zoomSeat = 0;
        model::LoadResPicture(w, 871);  // a background the button would replace
        const QRect before = w.area()->geometry();
        const float buttonLeft = w.ImgCmd(0).left();
        click(w.ImgCmd(c.button));
        EXPECT_EQ(w.area()->geometry(), before);
        EXPECT_FLOAT_EQ(w.left(), 1500);
        EXPECT_EQ(w.pictureId(), "871");
        EXPECT_FLOAT_EQ(w.ImgCmd(0).left(), buttonLeft);
        EXPECT_FALSE(m.Timer_Zoom.enabled());
        EXPECT_EQ(video::state.zoomSeat, 0);
        click(w.ImgCmd(c.button == 1 ? 2 : 1));  // back to normal
    }
    // A width that is none of the three sizes: both buttons do nothing.
    w.move(1500, 1200, 5000, 4000);
    m.Timer_Zoom.setEnabled(false);
    const QRect odd = w.area()->geometry();
    click(w.ImgCmd(1));
    click(w.ImgCmd(2));
    EXPECT_EQ(w.area()->geometry(), odd);
    EXPECT_FALSE(m.Timer_Zoom.enabled());
}

TEST_P(PopOut, ABackgroundThatCannotBeWrittenKeepsTheOldOneAndTheChangeGoesOn) {
    zoom(0);
    forms::FrmVideo& w = window(0);
    const std::string normal = w.pictureId();
    // A folder where the scratch picture file goes: no picture can be written.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(model::ScratchFile())));
    form().Timer_Zoom.setEnabled(false);
    enlarge(0);
    EXPECT_EQ(video::PopOutSize(w), popLarge);
    EXPECT_EQ(w.pictureId(), normal);
    EXPECT_TRUE(form().Timer_Zoom.enabled());
    QDir().rmdir(QString::fromStdString(model::ScratchFile()));
    shrink(0);
    EXPECT_EQ(w.pictureId(), GetParam() ? "874" : "871");
}

// A mouse event at a place on the screen.
void sendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_P(PopOut, TheLeftButtonOnTheFreeAreaDragsTheWindow) {
    zoom(3);
    enlarge(3);
    enlarge(3);  // large: the enlarge button does nothing when released on
    forms::FrmVideo& w = window(3);
    struct Case {
        const char* name;
        QWidget* widget;
        Qt::MouseButton button;
        bool moves;
    } cases[] = {
        {"right button on the free area", w.area(), Qt::RightButton, false},
        {"left button on the video area", w.vshow1.widget(), Qt::LeftButton, false},
        {"left button on the enlarge button", w.ImgCmd(1).widget(), Qt::LeftButton, false},
        {"left button on the free area", w.area(), Qt::LeftButton, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint start = w.area()->pos();
        const float left = w.left(), top = w.top();
        const QPoint grab = c.widget->mapToGlobal(QPoint(3, 3));
        sendMouse(c.widget, QEvent::MouseButtonPress, grab, c.button, c.button);
        sendMouse(c.widget, QEvent::MouseMove, grab + QPoint(20, 10), Qt::NoButton, c.button);
        sendMouse(c.widget, QEvent::MouseMove, grab + QPoint(45, 30), Qt::NoButton, c.button);
        sendMouse(c.widget, QEvent::MouseButtonRelease, grab + QPoint(45, 30), c.button, Qt::NoButton);
        if (c.moves) {
            EXPECT_EQ(w.area()->pos(), start + QPoint(45, 30));
            EXPECT_FLOAT_EQ(w.left(), static_cast<float>((start.x() + 45) * 15));
            EXPECT_FLOAT_EQ(w.top(), static_cast<float>((start.y() + 30) * 15));
        } else {
            EXPECT_EQ(w.area()->pos(), start);
            EXPECT_FLOAT_EQ(w.left(), left);
            EXPECT_FLOAT_EQ(w.top(), top);
        }
        EXPECT_TRUE(video::PopOutShown(3));
    }
}

TEST_P(PopOut, OnlyTheOwnWindowsButtonsHaveTooltipsAndTheCloseButtonUnloads) {
    const char* tips[3] = {"关闭", "放大", "缩小"};
    for (int16_t seat = 0; seat <= 3; ++seat) {
        zoom(seat);
        for (int i = 0; i <= 2; ++i)
            EXPECT_EQ(window(seat).ImgCmd(i).toolTipText(), seat == 0 ? tips[i] : "") << seat << " " << i;
        click(window(seat).ImgCmd(0));
        EXPECT_FALSE(loaded(seat)) << seat;
    }
}

TEST_P(PopOut, TheRedrawTimerDrawsTheLastFrameOfTheSeatZoomedLast) {
    platform::setTimeScale(10);
    forms::MainForm& m = form();
    for (int16_t seat = 0; seat <= 3; ++seat) video::state.seatFrame(seat) = TestFrame(QColor(40 * seat, 90, 160));
    zoom(1);
    zoom(2);  // before the timer fired: only seat 2 is drawn
    EXPECT_EQ(video::state.zoomSeat, 2);
    QTRY_VERIFY_WITH_TIMEOUT(!m.Timer_Zoom.enabled(), 2000);
    EXPECT_TRUE(window(2).vshow1.hasFrame());
    EXPECT_FALSE(window(1).vshow1.hasFrame());

    // A size change redraws its own seat.
    enlarge(1);
    QTRY_VERIFY_WITH_TIMEOUT(window(1).vshow1.hasFrame(), 2000);

    // A window closed before the timer fires is not made again to draw in.
    zoom(3);
    zoom(3);
    QTRY_VERIFY_WITH_TIMEOUT(!m.Timer_Zoom.enabled(), 2000);
    EXPECT_FALSE(loaded(3));
}

TEST_P(PopOut, FramesReachAWindowOnlyWhileItIsShown) {
    const platform::Bytes frame = TestFrame(Qt::darkGreen);
    video::DrawInPopOut(1, frame);
    EXPECT_FALSE(loaded(1));  // asking does not create it
    zoom(1);
    window(1).vshow1.setVisible(false);
    video::DrawInPopOut(1, frame);
    EXPECT_TRUE(window(1).vshow1.visible());
    EXPECT_TRUE(window(1).vshow1.hasFrame());
    video::HidePopOut(1);
    window(1).vshow1.clearFrame();
    video::DrawInPopOut(1, frame);
    EXPECT_FALSE(window(1).vshow1.hasFrame());
    video::UnloadPopOut(1);
    EXPECT_FALSE(loaded(1));
}

TEST_P(PopOut, MinimisingTheMainWindowUnloadsEveryShownWindowAndLeavesHiddenOnesAlone) {
    forms::MainForm& m = form();
    zoom(0);
    zoom(1);
    zoom(3);
    click(m.ImCmd(12));  // pane 3 closed: its window hidden, still loaded
    ASSERT_TRUE(loaded(3));
    m.setWindowState(platform::vbMinimized);
    EXPECT_FALSE(loaded(0));
    EXPECT_FALSE(loaded(1));
    EXPECT_FALSE(loaded(2));
    EXPECT_TRUE(loaded(3));
    EXPECT_FALSE(video::PopOutShown(3));
}

TEST_P(PopOut, ShutDownClosesEveryPopOutWindow) {
    zoom(0);
    zoom(2);
    click(form().ImCmd(8));  // hidden, loaded
    int cancel = 0;
    EXPECT_THROW(session::Form_Unload(cancel), platform::ProgramEnd);
    for (int16_t seat = 0; seat <= 3; ++seat) EXPECT_FALSE(loaded(seat)) << seat;
}

INSTANTIATE_TEST_SUITE_P(Layouts, PopOut, ::testing::Bool(), layoutName);

}  // namespace
