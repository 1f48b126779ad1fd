// Dealt and drawn tiles: the deal, draws from both ends of the wall, the
// flower replacement (also of a flower the hand does not hold) and the
// failure of an impossible tile.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "display_fixture.h"
#include "model/debug_log.h"
#include "platform/failure.h"

namespace {

// Twelve own tiles in no order, with a flower (3) among them.
const std::vector<int> kDealt = {0x85, 0x11, 0x42, 0x29, 0x41, 0x83, 3, 0x13, 0x27, 0x81, 0x15, 0x44};

using ReceiveTest = DisplayFixture;

TEST_F(ReceiveTest, DealTakesBlocksOfSixFromTheFrontOwnRightTopLeftTwice) {
    deal(kDealt);
    // Own slots 4..9 from positions 30..35, right 36.., top 42.., left 48..; then again.
    for (int i = 0; i < 12; ++i) {
        const int block = i / 6, k = i % 6;
        EXPECT_EQ(hand(0).mj(4 + i).ind, 30 + 24 * block + k);
        EXPECT_EQ(hand(3).mj(4 + i).ind, 36 + 24 * block + k);
        EXPECT_EQ(hand(2).mj(4 + i).ind, 42 + 24 * block + k);
        EXPECT_EQ(hand(1).mj(4 + i).ind, 48 + 24 * block + k);
    }
    EXPECT_EQ(dispatch::state.MJPOINT, 78);
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(hand(r).concealedCount, 12);

    // Own faces, large and unsorted until the hand is complete.
    for (int i = 0; i < 12; ++i) {
        const int n = 4 + i;
        const model::TileSlot& slot = hand(0).mj(n);
        EXPECT_EQ(slot.value, kDealt[i]);
        EXPECT_EQ(slot.typ, model::SLOT_CONCEALED);
        const int code = kDealt[i] == 3 ? 218 : face(4, kDealt[i]);
        EXPECT_EQ(tile(slot.ind).pictureId(), picture(code));
        EXPECT_EQ(tile(slot.ind).left(), 19 + n * 48);
        EXPECT_EQ(tile(slot.ind).top(), 564);
        EXPECT_EQ(tile(slot.ind).width(), 48);
        EXPECT_EQ(tile(slot.ind).height(), 78);
    }
    // The other seats' standing backs, each at its side's place.
    for (int n = 4; n <= 15; ++n) {
        platform::Image& left = tile(hand(1).mj(n).ind);
        EXPECT_FLOAT_EQ(left.left(), 163 - 5.0f * n);
        EXPECT_FLOAT_EQ(left.top(), 192 + 17.5f * n);
        EXPECT_EQ(left.pictureId(), picture(43));
        platform::Image& top = tile(hand(2).mj(n).ind);
        EXPECT_FLOAT_EQ(top.left(), 842 - 36.0f * n);
        EXPECT_FLOAT_EQ(top.top(), 122);
        EXPECT_EQ(top.width(), 36);
        EXPECT_EQ(top.pictureId(), picture(79));
        platform::Image& right = tile(hand(3).mj(n).ind);
        EXPECT_FLOAT_EQ(right.left(), 942 - 5.0f * (n + 1));
        EXPECT_FLOAT_EQ(right.top(), 560 - 17.5f * (n + 1));
        EXPECT_EQ(right.pictureId(), picture(115));
        EXPECT_TRUE(right.visible());
    }
    EXPECT_EQ(ds().frontDraw, -1);
}

TEST_F(ReceiveTest, CompletedHandBeforeTheWildTileIsSorted) {
    deal(kDealt);
    draw(0, 0x82);
    std::vector<int16_t> values;
    for (int n = 4; n < 17; ++n) values.push_back(hand(0).mj(n).value);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end(),
                               [](int16_t a, int16_t b) { return model::SortsAfter(b, a); }));
    for (int n = 4; n < 17; ++n) {
        const int16_t v = hand(0).mj(n).value;
        EXPECT_EQ(tile(hand(0).mj(n).ind).pictureId(), picture(v < 10 ? 215 + v : face(4, v)));
    }
}

TEST_F(ReceiveTest, DealersFourteenthTileStandsApartBeforeTheWildTile) {
    dealThirteen({0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    // The thirteenth stood in the row; the fourteenth gets the gap.
    EXPECT_FLOAT_EQ(tile(hand(2).mj(16).ind).left(), 842 - 36.0f * 16);
    draw(2, 0);
    EXPECT_FLOAT_EQ(tile(hand(2).mj(17).ind).left(), 842 - 36.0f * 17 - 10);
    EXPECT_FLOAT_EQ(tile(hand(2).mj(17).ind).top(), 122);
    draw(1, 0);  // (a fourteenth for the left seat too: 10 lower)
    EXPECT_FLOAT_EQ(tile(hand(1).mj(17).ind).top(), 192 + 17.5f * 17 + 10);
}

TEST_F(ReceiveTest, ThirteenthTileAfterTheWildTileLeavesTheOrderAndStandsApart) {
    deal(kDealt);
    dispatch::state.wildTile = 0x44;
    draw(0, 0x82);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(hand(0).mj(4 + i).value, kDealt[i]);
    const model::TileSlot& drawn = hand(0).mj(16);
    EXPECT_EQ(drawn.ind, 78);
    EXPECT_EQ(tile(drawn.ind).left(), 19 + 16 * 48 + 24);
    EXPECT_EQ(dispatch::state.MJPOINT, 79);
}

TEST_F(ReceiveTest, ReplacementDrawAfterAKongComesFromTheBackWithTheGap) {
    dealThirteen({0x11, 0x11, 0x11, 0x11, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    dispatch::state.wildTile = 0x44;
    ds().frontDraw = 0;
    dispatch::state.MJFIRST = 5;
    draw(0, 0x29);
    const model::TileSlot& drawn = hand(0).mj(17);
    EXPECT_EQ(drawn.ind, 5);
    EXPECT_EQ(tile(5).left(), 19 + 17 * 48 + 24);
    EXPECT_EQ(tile(5).pictureId(), picture(face(4, 0x29)));
    EXPECT_TRUE(inFront(tile(5)));
    EXPECT_EQ(dispatch::state.MJFIRST, 0);
    EXPECT_EQ(ds().frontDraw, -1);
}

TEST_F(ReceiveTest, BackPointerWalksEachColumnThenTheColumnBefore) {
    dealThirteen({0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    dispatch::state.MJFIRST = 5;
    const int expected[] = {5, 0, 1, 2, 141};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ds().frontDraw = 0;
        const int n = hand(2).firstConcealed + hand(2).concealedCount;
        draw(2, 0);
        EXPECT_EQ(hand(2).mj(n).ind, expected[i]);
        // The top seat's replacement stands 10 to the left of its place.
        EXPECT_FLOAT_EQ(tile(expected[i]).left(), 842 - 36.0f * n - 10);
        hand(2).concealedCount = 13;
    }
    EXPECT_EQ(dispatch::state.MJFIRST, 142);
}

TEST_F(ReceiveTest, OwnFlowerIsReplacedWhereItStoodWithoutMovingTheDiscard) {
    deal(kDealt);
    draw(0, 0x82);
    int flowerSlot = -1;
    for (int n = 4; n < 17; ++n)
        if (hand(0).mj(n).value == 3) flowerSlot = n;
    ASSERT_GE(flowerSlot, 0);
    display::ShowDiscard(kSeatMask[1], 0x21);
    const int16_t discard = session::state.lastInd;
    const float discardLeft = tile(discard).left();

    const int back = dispatch::state.MJFIRST;
    dispatch::state.flowerPending = 1;
    Values v;
    v(3) = 0x27;
    display::ReceiveTiles(kSeatMask[0], 1, v, 1);

    EXPECT_EQ(hand(0).concealedCount, 13);
    EXPECT_EQ(dispatch::state.flowerPending, 0);
    EXPECT_FALSE(tile(back).visible());
    EXPECT_EQ(dispatch::state.MJFIRST, back + 1);
    EXPECT_EQ(tile(discard).left(), discardLeft);
    int sevens = 0;
    for (int n = 4; n < 17; ++n) {
        EXPECT_NE(hand(0).mj(n).value, 3);
        if (hand(0).mj(n).value == 0x27) ++sevens;
    }
    EXPECT_EQ(sevens, 2);  // the dealt one and the replacement, sorted into the hand
    EXPECT_TRUE(messages.empty());
}

TEST_F(ReceiveTest, OtherSeatsFlowerOnlyTakesTheBackWallTile) {
    dealThirteen({0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    const int back = dispatch::state.MJFIRST;
    dispatch::state.flowerCount(2) = 1;
    Values v;
    display::ReceiveTiles(kSeatMask[2], 1, v, 1);
    EXPECT_FALSE(tile(back).visible());
    EXPECT_EQ(hand(2).concealedCount, 13);
    EXPECT_EQ(dispatch::state.flowerCount(2), 0);
}

TEST_F(ReceiveTest, TileBeyondTheHandsSlotsReportsTheSeatAndEnds) {
    dealThirteen({0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    hand(1).concealedCount = 17;  // slots 4 to 20 taken
    EXPECT_THROW(draw(1, 0), platform::ProgramEnd);
    EXPECT_EQ(messages, std::vector<std::string>{"error jiepai1"});
    EXPECT_EQ(hand(1).concealedCount, 17);
}

TEST_F(ReceiveTest, OwnFlowerReplacementWithoutAFlowerInTheHandIsTakenInAsADrawAndLogged) {
    // A non-dealer's thirteen, none of them a flower; the wild tile is known.
    dealThirteen({0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83});
    dispatch::state.wildTile = 0x11;
    const int back = dispatch::state.MJFIRST;
    dispatch::state.flowerPending = 1;
    Values v;
    v(3) = 0x27;
    display::ReceiveTiles(kSeatMask[0], 1, v, 1);

    EXPECT_TRUE(messages.empty()) << "no failure, the game goes on";
    EXPECT_EQ(hand(0).concealedCount, 14);
    EXPECT_EQ(dispatch::state.flowerPending, 0);
    // In as a replacement draw from the back of the wall: the fourteenth
    // slot, half a tile apart.
    const model::TileSlot& slot = hand(0).mj(17);
    EXPECT_EQ(slot.value, 0x27);
    EXPECT_EQ(slot.ind, back);
    EXPECT_EQ(tile(back).pictureId(), picture(face(4, 0x27)));
    EXPECT_FLOAT_EQ(tile(back).left(), 19 + 17 * 48 + 24);
    EXPECT_TRUE(tile(back).visible());
    EXPECT_EQ(dispatch::state.MJFIRST, back + 1);
    EXPECT_EQ(ds().frontDraw, -1);

    std::ifstream log(model::LogFileName(0), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("flower replacement with no flower in the hand: tile 39 taken in as a draw"), std::string::npos)
        << text;
}

}  // namespace
