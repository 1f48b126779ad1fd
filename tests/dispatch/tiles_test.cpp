// The deal in eight batches, the draws up to the full hand, and flowers into
// the trays with their replacement tiles, each frame sent by the scripted
// server and checked on the hand records, the wall and the table.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/dispatch/hand_fixture.h"
#include "dispatch/state.h"

namespace handtest {
namespace {

class TileCases : public HandFixture {
protected:
    // The own hand's large face of a tile code, a flower's own picture.
    static int16_t OwnFace(int16_t v) {
        if (v < 10) return static_cast<int16_t>(215 + v);
        return static_cast<int16_t>(144 + 9 * model::BitToIndex(static_cast<uint8_t>((v / 16) % 16)) + v % 16 - 1);
    }
};

TEST_F(TileCases, DealGivesEverySeatTwelveTilesInEightBatchesOfSix) {
    ASSERT_TRUE(StartHand());
    ASSERT_EQ(dispatch::state.MJPOINT, 90);
    ASSERT_TRUE(Send(Deal(kMask[0], kOwnDeal)));
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(Hand(r).concealedCount, 12) << r;
    EXPECT_EQ(dispatch::state.MJPOINT, 138);
    EXPECT_EQ(Played("qupai.wav"), 8);

    // Own, right, top, left, twice: six wall places each.
    const int firstImage[8] = {90, 96, 102, 108, 114, 120, 126, 132};
    const int seatOfBatch[8] = {0, 3, 2, 1, 0, 3, 2, 1};
    const int16_t back[4] = {0, 43, 79, 115};
    for (int k = 0; k <= 7; ++k) {
        const model::SeatHand& h = Hand(seatOfBatch[k]);
        for (int i = 0; i <= 5; ++i) {
            const int slot = h.firstConcealed + (k / 4) * 6 + i;
            ASSERT_EQ(h.mj(slot).ind, firstImage[k] + i) << "batch " << k << " tile " << i;
            EXPECT_EQ(h.mj(slot).typ, model::SLOT_CONCEALED);
            const int image = firstImage[k] + i;
            if (seatOfBatch[k] == 0) {
                const int16_t v = kOwnDeal[static_cast<std::size_t>((k / 4) * 6 + i)];
                EXPECT_EQ(h.mj(slot).value, v);
                EXPECT_EQ(Tile(image).pictureId(), Picture(OwnFace(v))) << "own face " << image;
            } else {
                EXPECT_EQ(Tile(image).pictureId(), Picture(back[seatOfBatch[k]])) << "back " << image;
            }
            EXPECT_TRUE(Tile(image).visible()) << image;
        }
    }
}

TEST_F(TileCases, DealFollowsTheOwnSeatMask) {
    // Own mask 2 (index 1): the batches go to masks 2, 4, 8, 1, twice.
    Hand(0).name = "bob";
    ASSERT_TRUE(SeatPlayers());
    ASSERT_EQ(Hand(0).seatMask, 2);
    ASSERT_TRUE(Send(HandStart(1, 1, 1, 1, 1)));
    const int16_t before = dispatch::state.MJPOINT;
    ASSERT_TRUE(Send(Deal(2, kOwnDeal)));
    // Relative seats of masks 4, 8, 1 seen from mask 2: 3, 2, 1.
    EXPECT_EQ(Hand(0).mj(4).ind, before);
    EXPECT_EQ(Hand(3).mj(4).ind, (before + 6) % 144);
    EXPECT_EQ(Hand(2).mj(4).ind, (before + 12) % 144);
    EXPECT_EQ(Hand(1).mj(4).ind, (before + 18) % 144);
}

TEST_F(TileCases, DrawsCompleteTheHands) {
    ASSERT_TRUE(StartHand());
    ASSERT_TRUE(Send(DealerBet(kMask[2])));
    ASSERT_TRUE(Send(Deal(kMask[0], kOwnDeal)));
    session::state.readyCountOn = true;
    ASSERT_TRUE(Send(Draw(kMask[0], Dots(4))));
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_EQ(dispatch::state.drawFrames, 1);
    EXPECT_FALSE(Form().Speak(1).visible()) << "the dealer-bet bubbles go at the first draw";
    EXPECT_EQ(Hand(0).concealedCount, 13);
    // The full hand (13, not dealing) is sorted: dots, characters, bamboo,
    // honours, the flower last.
    EXPECT_EQ(OwnTiles(), (std::vector<int16_t>{Dots(1), Dots(2), Dots(3), Dots(4), Dots(9), Chars(5), Chars(5),
                                                 Chars(9), Bamboo(7), Bamboo(8), Honour(1), Honour(1), 3}));
    EXPECT_EQ(Tile(Hand(0).mj(4).ind).pictureId(), Picture(OwnFace(Dots(1))));

    ASSERT_TRUE(Send({Draw(kMask[3], 0), Draw(kMask[2], 0), Draw(kMask[1], 0)}));
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(Hand(r).concealedCount, 13) << r;
    ASSERT_TRUE(Send(Draw(kMask[1], 0)));
    EXPECT_EQ(Hand(1).concealedCount, 14) << "the dealer's fourteenth";
    EXPECT_EQ(dispatch::state.drawFrames, 5);
    EXPECT_EQ(dispatch::state.MJPOINT, 143);
    EXPECT_TRUE(Tile(142).visible());
    EXPECT_EQ(Tile(142).pictureId(), Picture(43)) << "the left seat's standing back";
}

TEST_F(TileCases, OwnFlowerGoesToTheTrayAndItsReplacementIntoItsSlot) {
    ASSERT_TRUE(DealHand());
    ASSERT_EQ(dispatch::state.MJFIRST, 87);
    session::state.readyCountOn = true;
    ASSERT_TRUE(Send(Flower(kMask[0], 3, Bamboo(2))));
    forms::MainForm& f = Form();
    EXPECT_TRUE(f.imgHua(7).visible());
    EXPECT_EQ(f.imgHua(7).pictureId(), "503");
    EXPECT_EQ(Hand(0).flowersShown, 1);
    EXPECT_EQ(dispatch::state.flowerPending, 0) << "the replacement was placed";
    EXPECT_FALSE(session::state.readyCountOn);
    EXPECT_EQ(Hand(0).concealedCount, 13);
    const std::vector<int16_t> tiles = OwnTiles();
    for (int16_t v : tiles) EXPECT_GE(v, 10) << "no flower left in hand";
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), Bamboo(2)), tiles.end());
    EXPECT_FALSE(Tile(87).visible()) << "taken from the back of the wall";
    EXPECT_EQ(dispatch::state.MJFIRST, 88);
    for (int i = 0; i <= 2; ++i) EXPECT_FALSE(f.Speak(i).visible()) << "no bubble for the own seat";

    // An own flower frame with no replacement tile never reaches the case.
    ASSERT_TRUE(Send(Flower(kMask[0], 5, 0)));
    EXPECT_EQ(Hand(0).flowersShown, 1);
    EXPECT_FALSE(f.imgHua(6).visible());
}

TEST_F(TileCases, OtherSeatsFlowersFillTheirTraysWithABubble) {
    ASSERT_TRUE(DealHand());
    forms::MainForm& f = Form();
    f.Words.setVisible(true);
    ASSERT_TRUE(Send(Flower(kMask[3], 6, 0)));
    EXPECT_TRUE(f.imgHua(31).visible());
    EXPECT_EQ(f.imgHua(31).pictureId(), "533");
    EXPECT_TRUE(f.Speak(2).visible());
    EXPECT_EQ(f.Speak(2).pictureId(), "455");
    EXPECT_FLOAT_EQ(f.Speak(2).left(), 866);
    EXPECT_FALSE(f.Words.visible());
    EXPECT_EQ(session::state.bubbleOn, -1);
    EXPECT_EQ(session::state.bubbleSeat, 2);
    EXPECT_EQ(dispatch::state.flowerCount(3), 0) << "the replacement was drawn";
    EXPECT_EQ(Hand(3).concealedCount, 13);
    EXPECT_FALSE(Tile(87).visible());
    EXPECT_EQ(dispatch::state.MJFIRST, 88);

    // The top seat's flower takes the bubble over; the right one's goes.
    ASSERT_TRUE(Send(Flower(kMask[2], 3, 0)));
    EXPECT_EQ(f.imgHua(23).pictureId(), "521");
    EXPECT_EQ(f.Speak(1).pictureId(), "454");
    EXPECT_TRUE(f.Speak(1).visible());
    EXPECT_FALSE(f.Speak(2).visible());
    EXPECT_EQ(session::state.bubbleSeat, 1);
    // Two seconds on, the bubble expires.
    EXPECT_TRUE(testsupport::WaitFor([&] { return !f.Speak(1).visible(); }));
}

TEST_F(TileCases, LeftTrayFillsInTwoGroupsAndANinthFlowerIsOnlyReplaced) {
    ASSERT_TRUE(DealHand());
    forms::MainForm& f = Form();
    const int places[8] = {11, 10, 9, 8, 15, 14, 13, 12};
    for (int n = 1; n <= 8; ++n) {
        ASSERT_TRUE(Send(Flower(kMask[1], n, 0)));
        EXPECT_TRUE(f.imgHua(places[n - 1]).visible()) << n;
        EXPECT_EQ(f.imgHua(places[n - 1]).pictureId(), std::to_string(509 + n)) << n;
    }
    EXPECT_EQ(Hand(1).flowersShown, 8);
    const int16_t back = dispatch::state.MJFIRST;
    // A ninth flower has no place: the tray keeps its eight, the other trays
    // stay untouched, and the replacement is still drawn.
    ASSERT_TRUE(Send(Flower(kMask[1], 1, 0)));
    EXPECT_EQ(Hand(1).flowersShown, 8);
    for (int i = 0; i <= 7; ++i) EXPECT_EQ(f.imgHua(places[i]).pictureId(), std::to_string(510 + i)) << i;
    EXPECT_FALSE(f.imgHua(7).visible());
    EXPECT_FALSE(f.imgHua(16).visible());
    EXPECT_EQ(dispatch::state.flowerCount(1), 0);
    EXPECT_NE(dispatch::state.MJFIRST, back);
    EXPECT_TRUE(f.Speak(0).visible());
}

TEST_F(TileCases, NinthOwnFlowerIsReplacedWithoutATrayPlace) {
    ASSERT_TRUE(DealHand());
    Hand(0).flowersShown = 8;
    ASSERT_TRUE(Send(Flower(kMask[0], 3, Bamboo(2))));
    EXPECT_EQ(Hand(0).flowersShown, 8);
    for (int i = 0; i <= 7; ++i) EXPECT_FALSE(Form().imgHua(i).visible()) << i;
    EXPECT_EQ(dispatch::state.flowerPending, 0);
    const std::vector<int16_t> tiles = OwnTiles();
    EXPECT_NE(std::find(tiles.begin(), tiles.end(), Bamboo(2)), tiles.end());
}

}  // namespace
}  // namespace handtest
