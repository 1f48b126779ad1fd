// The hands laid open at the end of a hand, with the winning tile set apart.
#include <algorithm>

#include "display_fixture.h"

namespace {

const std::vector<int> kOwn = {0x81, 0x82, 0x83, 0x45, 0x45, 0x45, 0x46, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11};
// A seat's concealed tiles as the server sends them, in no order.
const std::vector<int> kShown = {0x29, 0x11, 0x85, 0x42, 0x41, 0x29, 0x17, 0x88, 0x13, 0x26, 0x45, 0x12, 0x84, 0x15};

class RevealTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        dealThirteen(kOwn);
        dispatch::state.wildTile = 0x19;
    }

    // The frames of one seat: four tiles each, taken from value(3) down to value(0).
    void reveal(int r, int count) {
        for (int i = 0; i < count; i += 4) {
            Values v;
            for (int j = 0; j < 4; ++j) v(3 - j) = static_cast<int16_t>(i + j < count ? kShown[i + j] : 0x7F);
            display::RevealHand(kSeatMask[r], v);
        }
    }

    std::vector<int16_t> values(int r, int from, int count) {
        std::vector<int16_t> out;
        for (int n = from; n < from + count; ++n) out.push_back(hand(r).mj(n).value);
        return out;
    }

    static std::vector<int16_t> sorted(std::vector<int16_t> v) {
        std::sort(v.begin(), v.end(), [](int16_t a, int16_t b) { return model::SortsAfter(b, a); });
        return v;
    }

    static std::vector<int16_t> shown(int count) {
        return std::vector<int16_t>(kShown.begin(), kShown.begin() + count);
    }
};

TEST_F(RevealTest, WinOnADiscardSortsTheHandsAndMovesTheDiscardToTheWinner) {
    display::ShowDiscard(kSeatMask[1], 0x27);
    const int16_t discard = session::state.lastInd;
    display::ApplyOperation(display::OP_WIN, kSeatMask[2], {});

    reveal(1, 12);
    reveal(3, 13);
    // Nothing is drawn until the third seat is known.
    EXPECT_EQ(tile(hand(1).mj(4).ind).pictureId(), picture(43));
    EXPECT_EQ(ds().revealSlot(3)(12), kShown[12]);
    EXPECT_EQ(ds().revealSlot(3)(13), 0);  // of the fourth frame only value(3)
    reveal(2, 13);

    for (int r = 1; r <= 3; ++r) EXPECT_EQ(hand(r).concealedCount, 0);
    EXPECT_EQ(values(2, 4, 13), sorted(shown(13)));
    EXPECT_EQ(values(1, 4, 12), sorted(shown(12)));
    const int size[4][2] = {{48, 60}, {45, 35}, {36, 39}, {45, 35}};
    for (int r = 1; r <= 3; ++r)
        for (int n = 4; n < 4 + (r == 1 ? 12 : 13); ++n) {
            platform::Image& image = tile(hand(r).mj(n).ind);
            EXPECT_EQ(image.pictureId(), picture(face(r, hand(r).mj(n).value)));
            EXPECT_EQ(image.width(), size[r][0]);
            EXPECT_EQ(image.height(), size[r][1]);
        }
    // The own hand with its flat faces.
    for (int n = 4; n < 17; ++n) EXPECT_EQ(tile(hand(0).mj(n).ind).pictureId(), picture(face(0, hand(0).mj(n).value)));
    // The discard at the end of the top seat's row, in its bank.
    EXPECT_EQ(tile(discard).pictureId(), picture(face(2, 0x27)));
    EXPECT_FLOAT_EQ(tile(discard).left(), 842 - (4 + 13) * 36 - 5);
    EXPECT_FLOAT_EQ(tile(discard).top(), 122);
    EXPECT_EQ(tile(discard).width(), 36);
    EXPECT_EQ(tile(discard).height(), 39);
}

TEST_F(RevealTest, DiscardJoinsTheSideWinnersRowAtItsEnd) {
    // Left and right winners: 5 to the left of the last tile, one tile on
    // down (left) or up (right) less 13; the left one in front, the right behind.
    for (int winner : {1, 3}) {
        SCOPED_TRACE(winner);
        SetUp();
        display::ShowDiscard(kSeatMask[2], 0x27);
        const int16_t discard = session::state.lastInd;
        display::ApplyOperation(display::OP_WIN, kSeatMask[winner], {});
        reveal(1, 13);
        reveal(2, 12);
        reveal(3, 13);
        platform::Image& last = tile(hand(winner).mj(16).ind);
        EXPECT_EQ(tile(discard).pictureId(), picture(face(winner, 0x27)));
        EXPECT_FLOAT_EQ(tile(discard).left(), last.left() - 5);
        EXPECT_FLOAT_EQ(tile(discard).top(), winner == 1 ? last.top() + 35 - 13 : last.top() - 35 + 13);
        EXPECT_EQ(tile(discard).width(), 45);
        EXPECT_EQ(tile(discard).height(), 35);
        if (winner == 1)
            EXPECT_TRUE(inFront(tile(discard)));
        else
            EXPECT_TRUE(atBack(tile(discard)));
    }
}

TEST_F(RevealTest, SelfDrawnWinnerKeepsItsLastTileApart) {
    draw(3, 0);
    display::ShowDiscard(kSeatMask[1], 0x27);
    const int16_t discard = session::state.lastInd;
    const float discardLeft = tile(discard).left();
    draw(3, 0);  // moves the discard into the left seat's rows
    hand(3).concealedCount = 14;
    display::ApplyOperation(display::OP_WIN, kSeatMask[3], {});
    reveal(1, 12);
    reveal(2, 13);
    reveal(3, 14);
    std::vector<int16_t> expected = sorted(shown(13));
    expected.push_back(static_cast<int16_t>(kShown[13]));
    EXPECT_EQ(values(3, 4, 14), expected);
    EXPECT_EQ(tile(hand(3).mj(17).ind).pictureId(), picture(face(3, kShown[13])));
    EXPECT_NE(tile(discard).left(), discardLeft);  // moved into the rows, not to the winner
    EXPECT_EQ(tile(discard).top(), 238);
}

TEST_F(RevealTest, OwnSeatsFrameChangesNothingAndOrderOfSeatsDoesNotMatter) {
    Values v;
    v(3) = 0x11;
    display::RevealHand(kSeatMask[0], v);
    EXPECT_EQ(hand(0).concealedCount, 13);
    reveal(3, 13);
    reveal(2, 13);
    EXPECT_EQ(tile(hand(1).mj(4).ind).pictureId(), picture(43));
    reveal(1, 13);
    EXPECT_EQ(values(1, 4, 13), sorted(shown(13)));
    EXPECT_EQ(values(3, 4, 13), sorted(shown(13)));
}

TEST_F(RevealTest, WatchedHandIsSortedAndResized) {
    session::state.watchMode = -1;
    hand(0).mj(4).value = 0x11;  // out of order
    reveal(1, 13);
    reveal(2, 13);
    reveal(3, 13);
    std::vector<int16_t> own = values(0, 4, 13);
    EXPECT_EQ(own, sorted(own));
    EXPECT_EQ(tile(hand(0).mj(4).ind).width(), 48);
    EXPECT_EQ(tile(hand(0).mj(4).ind).height(), 60);
}

TEST_F(RevealTest, TilesBeyondTheSeatsSlotsFailBeforeAnythingIsStored) {
    hand(2).firstConcealed = 10;  // 13 tiles would reach slot 22
    reveal(1, 13);
    EXPECT_THROW(reveal(2, 13), platform::Failure);
    EXPECT_EQ(ds().revealSlot(2)(11), 0);
    EXPECT_EQ(ds().revealSlot(2)(10), kShown[10]);
}

}  // namespace
