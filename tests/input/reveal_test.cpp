// The end-of-hand reveal: the other seats' concealed kongs turned up where
// they lie, and the wall's next tiles moved face up into the reveal row.
#include "dispatch/state.h"
#include "display/state.h"
#include "input_fixture.h"
#include "layout/state.h"

using namespace inputtest;

namespace {

class RevealTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The wall images in a row of their own, so every move shows.
        for (int i = 0; i < 60; ++i) {
            Tile(i).move(static_cast<float>(10 + 15 * i), 50, 30, 36);
            Tile(i).setVisible(true);
        }
        dispatch::state.MJFIRST = 20;
        dispatch::state.MJPOINT = 40;
        display::state.winSeat = 1;
    }
    // A wall list as the dispatcher fills it from the first revealed hand.
    static void WallList(std::initializer_list<int16_t> tiles) {
        int k = 0;
        for (int16_t t : tiles) dispatch::state.showList(k++) = t;
        dispatch::state.showListSet = static_cast<int16_t>(k);
        const int16_t first = dispatch::state.MJFIRST, point = dispatch::state.MJPOINT;
        dispatch::state.showListOn(0) = first;
        dispatch::state.showListOn(1) = static_cast<int16_t>(first % 2 == 0 ? (first + 1) % 144 : (first + 141) % 144);
        for (int j = 2; j < k; ++j) dispatch::state.showListOn(j) = static_cast<int16_t>((point + j - 2) % 144);
    }
    static platform::Rect Place(int image) { return Tile(image).rect(); }
};

void ExpectPlace(const platform::Rect& got, float left, float top, float width, float height) {
    EXPECT_FLOAT_EQ(got.left, left);
    EXPECT_FLOAT_EQ(got.top, top);
    EXPECT_FLOAT_EQ(got.width, width);
    EXPECT_FLOAT_EQ(got.height, height);
}

TEST_F(RevealTest, AConcealedKongOfAnotherSeatTurnsUpWhereItLiesOnce) {
    display::state.opCount = 1;
    display::state.opInd(0) = 30;
    display::state.opTile(0) = Dots(5);
    display::state.opSeat(0) = 1;
    const platform::Rect before = Place(30);

    Press(30);
    EXPECT_EQ(Tile(30).pictureId(), "268");  // the left seat's face of 5 of dots: 201 + 36 + 27 + 4
    ExpectPlace(Place(30), before.left, before.top, before.width, before.height);
    EXPECT_EQ(display::state.opInd(0), -1);

    model::ShowTilePicture(30, 8);  // back to a wall back
    Press(30);
    EXPECT_EQ(Tile(30).pictureId(), "209");
}

TEST_F(RevealTest, DuringPlayOrWhileTheTimeOutAnswersNothingIsRevealed) {
    display::state.opCount = 1;
    display::state.opInd(0) = 30;
    display::state.opTile(0) = Dots(5);
    display::state.opSeat(0) = 1;
    WallList({Dots(1), Chars(2), Bamboo(3)});
    for (auto setup : {+[] { display::state.winSeat = -1; }, +[] { session::state.claimState = 3; }}) {
        display::state.winSeat = 1;
        session::state.claimState = 0;
        setup();
        Press(30);
        Press(40);
        EXPECT_EQ(display::state.opInd(0), 30);
        EXPECT_EQ(dispatch::state.showListOn(2), 40);
        ExpectPlace(Place(40), 610, 50, 30, 36);
    }
}

TEST_F(RevealTest, AWallTileMovesFaceUpIntoItsPlaceInTheRevealRow) {
    WallList({Dots(1), Chars(2), Bamboo(3)});
    Press(40);  // entry 2, the next tile from the front
    ExpectPlace(Place(40), 490, 340, 45, 60);
    EXPECT_EQ(Tile(40).pictureId(), "212");  // the flat face of 3 of bamboo
    EXPECT_EQ(dispatch::state.showListOn(2), -1);
    // An image beyond the list's entries never responds.
    dispatch::state.showListOn(3) = 41;
    Press(41);
    ExpectPlace(Place(41), 625, 50, 30, 36);
}

TEST_F(RevealTest, FiveTilesFillTheRowByEntryWhateverTheOrderOfPresses) {
    model::state.table.scaleX = model::state.table.scaleY = 0.78125f;
    WallList({Dots(1), Chars(2), Bamboo(3), Dots(4), Chars(5)});
    const int images[5] = {20, 21, 40, 41, 42};
    for (int k : {3, 0, 4, 2, 1}) Press(images[k]);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        ExpectPlace(Place(images[k]), (400 + 45 * k) * 0.78125f, 340 * 0.78125f, 45 * 0.78125f, 60 * 0.78125f);
        EXPECT_EQ(dispatch::state.showListOn(k), -1);
    }
}

TEST_F(RevealTest, TheIndicatorSlidesIntoTheWallOnlyWhereASnapshotPlacedIt) {
    // MJFIRST even, the pressed image even, entry 0: the indicator takes the
    // back end's place.
    WallList({Dots(1), Chars(2), Bamboo(3)});
    const platform::Rect image0 = Place(0), back = Place(20);
    Press(20);
    ExpectPlace(Place(0), image0.left, image0.top, image0.width, image0.height);

    input::state.wallMark = 5;
    WallList({Dots(1), Chars(2), Bamboo(3)});
    Tile(20).move(back.left, back.top, back.width, back.height);
    Press(20);
    EXPECT_FLOAT_EQ(Place(5).left, back.left);
    EXPECT_FLOAT_EQ(Place(5).top, back.top);
}

TEST_F(RevealTest, TheWallTileBeforeARevealedFrontTileTakesItsPlace) {
    // Entry 3 on odd image 41 while entry 2 is still in the wall: image 40
    // slides onto 41's place.
    WallList({Dots(1), Chars(2), Bamboo(3), Dots(4)});
    const platform::Rect place41 = Place(41);
    Press(41);
    EXPECT_FLOAT_EQ(Place(40).left, place41.left);
    EXPECT_FLOAT_EQ(Place(40).top, place41.top);
    ExpectPlace(Place(41), 535, 340, 45, 60);
}

TEST_F(RevealTest, AnOddBackEndTakesTheNeighbourOntoItsPlaceWithTheIndicatorUnknown) {
    // MJFIRST even, pressed image odd (entry 1) while entry 0 is still in the
    // wall: the back end moves onto its neighbour's place.
    WallList({Dots(1), Chars(2), Bamboo(3)});
    const platform::Rect place21 = Place(21);
    const platform::Rect image0 = Place(0);
    Press(21);
    EXPECT_FLOAT_EQ(Place(20).left, place21.left);
    ExpectPlace(Place(0), image0.left, image0.top, image0.width, image0.height);
}

}  // namespace
