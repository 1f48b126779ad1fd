// The hover over the own hand: tiles rise under the pointer and come down
// when it leaves them for another tile or the bare table.
#include <QApplication>
#include <QMouseEvent>

#include "input/toolbar.h"
#include "input_fixture.h"
#include "layout/state.h"
#include "resources/forms/information.h"

using namespace inputtest;

namespace {

class HoverTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
    }
    // A real pointer move over the control, at a point in its own pixels.
    static void MoveOver(platform::Control& c, float x = 3, float y = 3) {
        const QPointF at(x, y);
        QMouseEvent move(QEvent::MouseMove, at, c.widget()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(c.widget(), &move);
    }
    static void MoveOverTable(float x, float y) { MoveOver(Form().Pic1, x, y); }
    static float Top(int slot) { return Tile(HandImage(slot)).top(); }
};

TEST_F(HoverTest, SlidingAlongTheHandRaisesOneTileAtATime) {
    for (int i = 0; i < 5; ++i) {
        MoveOver(Tile(HandImage(i)));
        for (int j = 0; j < 5; ++j) EXPECT_FLOAT_EQ(Top(j), j == i ? kHandY - 10 : kHandY) << i << " " << j;
        EXPECT_EQ(Tile(HandImage(i)).mousePointer(), platform::vbCustom);
    }
    // Over the raised tile again nothing changes.
    MoveOver(Tile(HandImage(4)));
    EXPECT_FLOAT_EQ(Top(4), kHandY - 10);
}

TEST_F(HoverTest, TheStripBelowARaisedTileKeepsItUpAndTheBareTableBringsItDown) {
    MoveOver(Tile(HandImage(1)));  // slot 5: left 340, raised top 590, 48 x 78
    MoveOverTable(350, 675);       // in the strip it uncovered
    EXPECT_FLOAT_EQ(Top(1), kHandY - 10);
    MoveOverTable(350, 690);
    EXPECT_FLOAT_EQ(Top(1), kHandY);
    MoveOver(Tile(HandImage(1)));
    MoveOverTable(330, 620);  // sideways
    EXPECT_FLOAT_EQ(Top(1), kHandY);
}

TEST_F(HoverTest, AMeldTileShowsTheArrowAndLeavesTheRaisedTileUp) {
    Own().mj(1) = {model::SLOT_PUNG, Chars(9), 90};
    Tile(90).move(kHandX + 48, kHandY, 48, 78);
    Tile(90).setMousePointer(platform::vbCustom);
    MoveOver(Tile(HandImage(0)));
    MoveOver(Tile(90));
    EXPECT_EQ(Tile(90).mousePointer(), platform::vbDefault);
    EXPECT_FLOAT_EQ(Top(0), kHandY - 10);
    EXPECT_FLOAT_EQ(Tile(90).top(), kHandY);
}

TEST_F(HoverTest, NoTileRisesOutsideAHandOrForAWatcher) {
    for (auto setup : {+[] { session::state.btnDone(2) = false; }, +[] { session::state.watchMode = -1; }}) {
        session::state.btnDone(2) = true;
        session::state.watchMode = 0;
        setup();
        Tile(HandImage(2)).setMousePointer(platform::vbCustom);
        MoveOver(Tile(HandImage(2)));
        EXPECT_FLOAT_EQ(Top(2), kHandY);
        EXPECT_EQ(Tile(HandImage(2)).mousePointer(), platform::vbDefault);
    }
}

TEST_F(HoverTest, ATableMoveAlsoEndsTheToolbarHoverAndClosesThePlayerCardWhateverTheHand) {
    for (int16_t watch : {int16_t(0), int16_t(-1)}) {
        session::state.watchMode = watch;
        input::AnNiu_MouseMove(6);
        ASSERT_EQ(layout::state.btnHover(6), -1);
        const std::string hover = Form().AnNiu(6).pictureId();
        forms::information->show();
        MoveOver(Tile(HandImage(3)));
        MoveOverTable(5, 5);
        EXPECT_EQ(layout::state.btnHover(6), 0) << watch;
        EXPECT_NE(Form().AnNiu(6).pictureId(), hover) << watch;
        EXPECT_FALSE(forms::information->visible()) << watch;
        EXPECT_FLOAT_EQ(Top(3), kHandY) << watch;
    }
    forms::information.reset();
}

TEST_F(HoverTest, ATableMoveKeepsTheScanWithinTheHandRecord) {
    Own().firstConcealed = 10;
    Own().concealedCount = 14;  // would reach slot 23
    MoveOverTable(5, 5);
    EXPECT_EQ(Own().concealedCount, 11);
}

}  // namespace
