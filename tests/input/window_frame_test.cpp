// The painted frame of the main window: its pieces and the title-bar
// controls on a large screen, its absence on a small one, the title buttons'
// pictures on hover and press, and a drag of the title bar.
#include <QImage>
#include <QMouseEvent>

#include "input/window_frame.h"
#include "platform/vb_math.h"
#include "resources/design_pictures.h"
#include "tests/input/chrome_fixture.h"
#include "tests/support/recording_hall.h"

namespace {

using chrome_test::ChromeFixture;
using chrome_test::Screen;

constexpr uint32_t kWindowBack = 0x3A2A1A;  // the main window's own colour

class WindowFrame : public ChromeFixture {
protected:
    // The skin as the window definition holds it, 46 x 220 pixels.
    QImage skin() {
        const platform::Bytes& data = form().Skin.pictureData();
        QImage image;
        image.loadFromData(data.data(), static_cast<int>(data.size()));
        return image.convertToFormat(QImage::Format_RGB32);
    }
    static uint32_t bgr(QRgb c) {
        return static_cast<uint32_t>(qRed(c)) | static_cast<uint32_t>(qGreen(c)) << 8 | static_cast<uint32_t>(qBlue(c)) << 16;
    }
    // The colour painted at a pixel of the window.
    uint32_t at(int x, int y) { return form().point(static_cast<float>(x * 15), static_cast<float>(y * 15)); }
    // Whether the colour at a window pixel is one of the skin's pixels in the rectangle.
    bool fromSkin(int x, int y, QRect source) {
        const QImage s = skin();
        const uint32_t painted = at(x, y);
        for (int sy = source.top(); sy <= source.bottom(); ++sy)
            for (int sx = source.left(); sx <= source.right(); ++sx)
                if (bgr(s.pixel(sx, sy)) == painted) return true;
        return false;
    }
    // The eight pieces for a window of w x h pixels: corners copied as they
    // are, edges stretched from their strips.
    void expectFrame(int w, int h) {
        const QImage s = skin();
        ASSERT_EQ(s.size(), QSize(46, 220));
        for (int dy : {0, 9, 19})
            for (int dx : {0, 4, 7}) {
                EXPECT_EQ(at(dx, dy), bgr(s.pixel(dx, dy))) << "top-left " << dx << "," << dy;
                EXPECT_EQ(at(w - 8 + dx, dy), bgr(s.pixel(38 + dx, dy))) << "top-right " << dx << "," << dy;
            }
        for (int dy : {0, 4, 7})
            for (int dx : {0, 4, 7}) {
                EXPECT_EQ(at(dx, h - 8 + dy), bgr(s.pixel(dx, 212 + dy))) << "bottom-left " << dx << "," << dy;
                EXPECT_EQ(at(w - 8 + dx, h - 8 + dy), bgr(s.pixel(38 + dx, 212 + dy))) << "bottom-right";
            }
        for (int x : {8, w / 2, w - 9})
            for (int y : {0, 10, 19}) EXPECT_TRUE(fromSkin(x, y, QRect(8, y, 8, 1))) << "top edge " << x << "," << y;
        for (int y : {20, h / 2, h - 9})
            for (int x : {0, 7}) {
                EXPECT_TRUE(fromSkin(x, y, QRect(x, 20, 1, 192))) << "left edge " << x << "," << y;
                EXPECT_TRUE(fromSkin(w - 8 + x, y, QRect(38 + x, 20, 1, 192))) << "right edge " << x << "," << y;
            }
        for (int x : {8, w / 2, w - 9}) EXPECT_TRUE(fromSkin(x, h - 4, QRect(8, 216, 8, 1))) << "bottom edge " << x;
        EXPECT_EQ(at(w / 2, h / 2), kWindowBack) << "the middle is the table's, not the frame's";
    }
};

TEST_F(WindowFrame, OnALargeScreenTheFrameSurroundsTheTableWithTheTitleBarControlsInPlace) {
    start({1280, 1024});
    forms::MainForm& f = form();
    EXPECT_EQ(f.width(), 15600);
    EXPECT_EQ(f.height(), 11940);
    expectFrame(1040, 796);

    const platform::Rect table = f.Pic1.rect();
    EXPECT_EQ(table.left, 120);
    EXPECT_EQ(table.top, 300);
    EXPECT_EQ(table.width, 15360);
    EXPECT_EQ(table.height, 11520);

    struct Expected {
        const platform::Control* control;
        float left, top, width, height;
    } places[] = {
        {&f.ImgClose(0), 15290, 25, 240, 240}, {&f.ImgMin(0), 15020, 25, 240, 240}, {&f.LbMove, 290, 0, 14730, 290},
        {&f.ImgIcon, 50, 50, 240, 240},
    };
    for (const Expected& e : places) {
        EXPECT_FLOAT_EQ(e.control->left(), e.left) << e.control->name();
        EXPECT_FLOAT_EQ(e.control->top(), e.top) << e.control->name();
        EXPECT_FLOAT_EQ(e.control->width(), e.width) << e.control->name();
        EXPECT_FLOAT_EQ(e.control->height(), e.height) << e.control->name();
        EXPECT_TRUE(e.control->visible()) << e.control->name();
    }
    EXPECT_FLOAT_EQ(f.lcaption.left(), 300);
    EXPECT_FLOAT_EQ(f.lcaption.top(), 25);
    EXPECT_EQ(f.lcaption.foreColor(), platform::vbWhite);
    EXPECT_EQ(f.lcaption.caption(), "Dorvana麻将");
    EXPECT_EQ(f.ImgClose(0).pictureId(), "1005");
    EXPECT_EQ(f.ImgMin(0).pictureId(), "1008");
    EXPECT_EQ(f.ImgClose(0).toolTipText(), "关闭");
    EXPECT_EQ(f.ImgMin(0).toolTipText(), "最小化");
    EXPECT_FALSE(f.Skin.visible());
}

TEST_F(WindowFrame, AScreenLargeInOneDirectionOnlyGetsOneFrameTheTableCoversInPart) {
    // Wider than 1024 only: painted for the screen's height; the table keeps
    // the whole height from the top, over the title bar and bottom border.
    start({1280, 768});
    expectFrame(1040, 768);
    EXPECT_EQ(form().Pic1.top(), 0);
    EXPECT_EQ(form().Pic1.height(), 768 * 15);
    EXPECT_EQ(form().Pic1.left(), 120);
    chrome_test::resetWindows();

    // Taller than 768 only: painted once, while the window still has the
    // width of its definition; the table covers the side borders.
    start({1024, 1024});
    EXPECT_EQ(form().width(), 1024 * 15);
    for (int x : {0, 4, 7}) EXPECT_EQ(at(x, 5), bgr(skin().pixel(x, 5)));
    EXPECT_EQ(form().Pic1.left(), 0);
    EXPECT_EQ(form().Pic1.width(), 1024 * 15);
    EXPECT_EQ(form().Pic1.top(), 300);
}

TEST_F(WindowFrame, OnASmallScreenNothingIsPaintedAndTheTableCoversTheWholeWindow) {
    start({800, 600});
    forms::MainForm& f = form();
    for (auto [x, y] : {std::pair{0, 0}, {4, 300}, {799, 599}, {400, 2}}) EXPECT_EQ(at(x, y), kWindowBack);
    const platform::Rect table = f.Pic1.rect();
    EXPECT_EQ(table.left, 0);
    EXPECT_EQ(table.top, 0);
    EXPECT_EQ(table.width, 12000);
    EXPECT_EQ(table.height, 9000);
    // The title-bar controls stay where the definition puts them, under the table.
    EXPECT_FLOAT_EQ(f.ImgClose(0).left(), 15290);
    EXPECT_FLOAT_EQ(f.ImgMin(0).left(), 15020);
    auto stack = [](const platform::Control& c) { return c.widget()->parentWidget()->children().indexOf(c.widget()); };
    for (const platform::Control* c : {static_cast<const platform::Control*>(&f.ImgIcon), static_cast<const platform::Control*>(&f.lcaption),
                                       static_cast<const platform::Control*>(&f.LbMove), static_cast<const platform::Control*>(&f.ImgClose(0)),
                                       static_cast<const platform::Control*>(&f.ImgMin(0))})
        EXPECT_LT(stack(*c), stack(f.Pic1)) << c->name();
}

TEST_F(WindowFrame, TheTitleButtonsShowHoverAndPressedPicturesWithOneFlagForBoth) {
    start({1280, 1024});
    forms::MainForm& f = form();
    QWidget* close = f.ImgClose(0).widget();
    QWidget* minimise = f.ImgMin(0).widget();
    auto pictures = [&] { return f.ImgClose(0).pictureId() + " " + f.ImgMin(0).pictureId(); };

    QTest::mouseMove(close, QPoint(5, 5));
    EXPECT_EQ(pictures(), "1006 1008");
    // Straight on to the other button: it stays normal until the mouse has
    // passed over the title strip or the bare window.
    QTest::mouseMove(minimise, QPoint(5, 5));
    EXPECT_EQ(pictures(), "1006 1008");
    QTest::mouseMove(f.LbMove.widget(), QPoint(50, 5));
    EXPECT_EQ(pictures(), "1005 1008");
    EXPECT_EQ(f.LbMove.mousePointer(), platform::vbArrow);
    QTest::mouseMove(minimise, QPoint(5, 5));
    EXPECT_EQ(pictures(), "1005 1009");
    QTest::mouseMove(f.area(), QPoint(3, 400));  // the left border
    EXPECT_EQ(pictures(), "1005 1008");

    QTest::mousePress(close, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.ImgClose(0).pictureId(), "1007");
    QTest::mouseRelease(close, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.ImgClose(0).pictureId(), "1006");
    QTest::mousePress(minimise, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.ImgMin(0).pictureId(), "1010");
    QTest::mouseRelease(minimise, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.ImgMin(0).pictureId(), "1009");
    // The holders of the three pictures keep them.
    EXPECT_EQ(f.ImgClose(1).pictureId(), "1005");
    EXPECT_EQ(f.ImgClose(2).pictureId(), "1006");
    EXPECT_EQ(f.ImgClose(3).pictureId(), "1007");
}

TEST_F(WindowFrame, TheMinimiseButtonMinimisesOnlyTheClient) {
    start({1280, 1024});
    testsupport::RecordingHall hall;
    model::state.hall.hallTitle = testsupport::TestHallTitle();
    session::state.turnTime = 8;
    QTest::mouseClick(form().ImgMin(0).widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form().windowState(), platform::vbMinimized);
    EXPECT_EQ(session::state.bossKey, 0);
    EXPECT_EQ(session::state.turnTime, 8);
    QApplication::processEvents();
    EXPECT_TRUE(hall.log.empty());
}

TEST_F(WindowFrame, TheCloseBoxOpensAndClosesTheExitDialogAsTheToolbarsExitButtonDoes) {
    start({1280, 1024});
    forms::MainForm& f = form();
    QTest::mouseClick(f.ImgClose(0).widget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(forms::frmExit->visible());
    // Centred over the table, as the exit button places it.
    const float x = platform::clng(f.left() / 15 + (f.Pic1.width() / 15 - forms::frmExit->width() / 15) / 2) * 15.0f;
    EXPECT_FLOAT_EQ(forms::frmExit->left(), x);
    QTest::mouseClick(f.ImgClose(0).widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(forms::frmExit->visible());
}

// A mouse event at a place on the screen.
void sendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(WindowFrame, DraggingTheTitleStripMovesTheWindowAndHidesTheBoardsButNotTheCardOrExitDialog) {
    start({1280, 1024});
    forms::MainForm& f = form();
    forms::talk->show();
    forms::vosSet->show();
    forms::huifu->show();
    forms::scoreForm->show();
    forms::heroForm->show();
    forms::information->show();
    forms::frmExit->show();
    QWidget* strip = f.LbMove.widget();
    const QPoint grab = strip->mapToGlobal(QPoint(200, 8));

    // The right button does nothing.
    sendMouse(strip, QEvent::MouseButtonPress, grab, Qt::RightButton, Qt::RightButton);
    sendMouse(strip, QEvent::MouseButtonRelease, grab, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(forms::talk->visible());
    EXPECT_TRUE(forms::vosSet->visible());

    sendMouse(strip, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(forms::talk->visible());
    EXPECT_FALSE(forms::vosSet->visible());
    EXPECT_FALSE(forms::huifu->visible());
    EXPECT_FALSE(forms::scoreForm->visible());
    EXPECT_FALSE(forms::heroForm->visible());
    EXPECT_TRUE(forms::information->visible());
    EXPECT_TRUE(forms::frmExit->visible());
    EXPECT_EQ(f.LbMove.mousePointer(), platform::vbSizeAll);
    sendMouse(strip, QEvent::MouseMove, grab + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, grab + QPoint(70, 40), Qt::NoButton, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseButtonRelease, grab + QPoint(70, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(f.left(), 70 * 15);
    EXPECT_FLOAT_EQ(f.top(), 40 * 15);

    // Later moves no longer drag.
    sendMouse(strip, QEvent::MouseMove, grab + QPoint(200, 200), Qt::NoButton, Qt::NoButton);
    EXPECT_FLOAT_EQ(f.left(), 70 * 15);
    QTest::mouseMove(strip, QPoint(10, 5));
    EXPECT_EQ(f.LbMove.mousePointer(), platform::vbArrow);
}

}  // namespace
