// The watcher's table: the snapshot burst of a running hand, then the
// discards, draws and operations of the hand, every frame through the
// dispatcher in watch mode, in both layouts.
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "display/operate.h"
#include "model/debug_log.h"
#include "tests/display/watcher_fixture.h"

namespace watcher_test {
namespace {

class Watcher : public WatcherFixture {
protected:
    // The seating of Join: East deals with 3 and 4, so the wall breaks at 82
    // and the back pointer is two places before it.
    static constexpr int kFront = 82;
    static constexpr int kBack = 80;

    bool restored() const { return std::find(hall->log.begin(), hall->log.end(), "restore") != hall->log.end(); }
};

// ---- the snapshot -------------------------------------------------------------

TEST_P(Watcher, TableSnapshotKeepsTheHandAndSeatingPlacesTheWall) {
    Join(3, 4, 0x23, 0x22);
    EXPECT_EQ(form().Zhuang.caption(), "东");
    EXPECT_TRUE(form().Host.visible());
    EXPECT_EQ(ds().wildTile, 0x23);
    EXPECT_EQ(ds().flipTile, 0x22);
    for (int i = 0; i <= 2; ++i) {
        EXPECT_TRUE(session::state.btnDone(i)) << i;
        EXPECT_FALSE(form().AnNiu(i).enabled()) << i;
    }
    EXPECT_EQ(hand(0).seatMask, 8);
    EXPECT_EQ(hand(1).seatMask, 4);
    EXPECT_EQ(hand(2).seatMask, 2);
    EXPECT_EQ(hand(3).seatMask, 1);
    EXPECT_EQ(hand(0).dealer, -1);
    EXPECT_EQ(ds().MJPOINT, kFront);
    EXPECT_EQ(ds().MJFIRST, kBack);
    // The avatars keep the dispatcher's rule: w pictures for women.
    EXPECT_EQ(form().Tou(0).pictureId(), model::state.pictures.picAvatar(0));
    EXPECT_EQ(form().Tou(1).pictureId(), "410") << "w10";
    EXPECT_EQ(form().Tou(2).pictureId(), "192") << "m2";
    EXPECT_EQ(form().Tou(3).pictureId(), "403") << "w3";
}

TEST_P(Watcher, SnapshotLaysEverySeatAndCompletesTheTable) {
    Join(3, 4, 0x23, 0x22);
    const float s = scale();
    // East: a pung of the 5 of characters sent before a chow of dots, a lone
    // Red Dragon and a wild tile kong, four concealed tiles, two discards.
    Deliver(SeatSnapshot(8, 2, 75, 141,
                         Exposed({0x45, 0x45, 0x45, 0x83, 0x81, 0x82, 0x15, 0x23}) + Concealed(4, 0x11)));
    // South (left): an exposed kong of East wind and two Red Dragons.
    Deliver(SeatSnapshot(4, 9, 60, 143, Exposed({0x11, 0x11, 0x11, 0x11, 0x15, 0x15}) + Concealed(7, 0x12)));
    Deliver(SeatSnapshot(2, 3, 70, 143, Concealed(13, 0x13)));
    EXPECT_EQ(vs().watchShow, 0) << "three frames do not complete the table";
    Deliver(SeatSnapshot(1, 9, 40, 145, Exposed({0x29, 0x29, 0x29}) + Concealed(10, 0x14)));

    // The special stacks: the first two images of the run.
    const model::SeatHand& east = hand(0);
    EXPECT_EQ(east.frontLow, 1);
    EXPECT_EQ(east.frontHigh, 1);
    EXPECT_EQ(ds().meldInd(0)(0), 82);
    EXPECT_EQ(ds().meldInd(0)(4), 83);
    EXPECT_FLOAT_EQ(tile(82).left(), east.handX);
    EXPECT_FLOAT_EQ(tile(82).top(), east.handY);
    EXPECT_EQ(tile(82).pictureId(), picture(4));
    EXPECT_FLOAT_EQ(tile(83).left(), east.handX + px(45) - 2);
    EXPECT_EQ(tile(83).pictureId(), picture(face(0, 0x23)));
    // The melds in the server's order, each in three slots from slot 1 on,
    // as claims lay them: the characters' pung, then the chow of dots.
    const int sent[6] = {0x45, 0x45, 0x45, 0x83, 0x81, 0x82};
    for (int k = 0; k < 6; ++k) {
        const model::TileSlot& slot = east.mj(1 + k);
        EXPECT_EQ(slot.value, sent[k]) << k;
        EXPECT_EQ(slot.ind, 84 + k) << k;
        EXPECT_EQ(slot.typ, k < 3 ? model::SLOT_PUNG : 0) << k;
        EXPECT_FLOAT_EQ(tile(84 + k).left(), east.handX + (1 + k) * (px(45) - 2 * s)) << k;
        EXPECT_FLOAT_EQ(tile(84 + k).width(), px(45));
        EXPECT_EQ(tile(84 + k).pictureId(), picture(face(0, sent[k]))) << k;
    }
    EXPECT_EQ(east.meldEnd, 9);
    EXPECT_EQ(east.firstConcealed, 10);
    EXPECT_EQ(east.concealedCount, 4);
    for (int k = 0; k < 4; ++k) {
        const model::TileSlot& slot = east.mj(10 + k);
        EXPECT_EQ(slot.ind, 90 + k);
        EXPECT_EQ(slot.value, 0x11);
        EXPECT_EQ(tile(90 + k).pictureId(), picture(7)) << "the watched seat's tiles stand face down too";
        EXPECT_FLOAT_EQ(tile(90 + k).left(), east.handX + (10 + k) * px(48));
    }

    // South: two Red Dragons 18 apart, the second in front; the kong in
    // slots 2 to 4, its fourth tile 17 above its second and in no slot.
    const model::SeatHand& south = hand(1);
    EXPECT_EQ(south.frontLow, 2);
    EXPECT_EQ(ds().meldInd(1)(0), 94);
    EXPECT_EQ(ds().meldInd(1)(1), 95);
    EXPECT_FLOAT_EQ(tile(95).top(), tile(94).top() - 18 * s);
    EXPECT_EQ(tile(95).pictureId(), picture(40));
    EXPECT_GT(stackIndex(tile(95)), stackIndex(tile(94)));
    for (int m = 2; m <= 4; ++m) {
        EXPECT_EQ(south.mj(m).typ, model::SLOT_PUNG) << m;
        EXPECT_EQ(south.mj(m).ind, 94 + m) << m;
    }
    EXPECT_EQ(south.meldEnd, 7);
    EXPECT_FLOAT_EQ(tile(96).left(), south.handX - 5 * 2 * s);
    EXPECT_FLOAT_EQ(tile(96).top(), south.handY + 2 * (px(35) - 17 * s));
    EXPECT_FLOAT_EQ(tile(99).left(), tile(97).left());
    EXPECT_FLOAT_EQ(tile(99).top(), tile(97).top() - 18 * s);
    EXPECT_TRUE(tile(99).frontOfLayer() || stackIndex(tile(99)) > stackIndex(tile(97)));
    EXPECT_EQ(south.firstConcealed, 7);
    EXPECT_EQ(south.concealedCount, 7);
    for (int k = 0; k < 7; ++k) {
        const int n = 7 + k;
        EXPECT_EQ(south.mj(n).ind, 100 + k);
        EXPECT_FLOAT_EQ(tile(100 + k).left(), south.handX - 5 * n);
        EXPECT_FLOAT_EQ(tile(100 + k).top(), south.handY + 0.5f * n * px(35));
        EXPECT_EQ(tile(100 + k).pictureId(), picture(43));
        if (k > 0) { EXPECT_GT(stackIndex(tile(100 + k)), stackIndex(tile(99 + k))) << "each lower tile covers the one above"; }
    }
    // North (right): the pung and the hand behind it.
    const model::SeatHand& north = hand(3);
    EXPECT_FLOAT_EQ(tile(120).left(), north.handX - 5 * 2 * s - 10 * s);
    EXPECT_FLOAT_EQ(tile(120).top(), north.handY - 2 * (px(35) - 17 * s));
    EXPECT_EQ(tile(123).pictureId(), picture(115));
    EXPECT_FLOAT_EQ(tile(123).top(), north.handY - 0.5f * 8 * px(35));

    // The completion: the back counter 141 moves the back pointer two back,
    // the wall from the end of the run to it is face down, the indicator lies
    // on the wall at the back pointer, the rivers are laid and the front
    // pointer passes the run.
    EXPECT_EQ(ds().seatMsgCount, 0);
    EXPECT_EQ(ds().MJFIRST, 78);
    EXPECT_EQ(ds().MJPOINT, (kFront + 75) % 144);
    EXPECT_EQ(vs().watchShow, -1);
    EXPECT_EQ(form().VQ_Image.pictureId(), picture(144 + 9 + 3 - 1));
    for (int k = 13; k <= 78; ++k) {
        EXPECT_TRUE(tile(k).visible()) << k;
        EXPECT_EQ(tile(k).pictureId(), picture(36 * (k / 34) + 8)) << k;
    }
    EXPECT_TRUE(tile(79).visible()) << "an odd back counter shows the place after the back pointer";
    EXPECT_EQ(input::state.wallMark, 133);
    EXPECT_EQ(tile(133).pictureId(), picture(72 + face(0, 0x22)));
    EXPECT_FLOAT_EQ(tile(133).top(), tile(78).top() - 16);
    EXPECT_FLOAT_EQ(tile(133).left(), tile(78).left());
    EXPECT_FLOAT_EQ(tile(133).width(), 30 * s);
    // Rivers: 2 + 9 + 3 + 9 face-down tiles from image 134 on.
    EXPECT_EQ(tile(134).pictureId(), picture(8));
    EXPECT_EQ(tile(136).pictureId(), picture(44));
    EXPECT_EQ(tile(1).pictureId(), picture(80));
    EXPECT_EQ(tile(12).pictureId(), picture(116));
    EXPECT_EQ(vs().riverCount, 9);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(vs().riverInd(k), 4 + k);
    EXPECT_EQ(session::state.lastInd, 12);
    EXPECT_EQ(model::state.table.lastSeat, 3);
    EXPECT_EQ(ds().wallRunPos, 75);
}

// The worked numbers of the snapshot's rivers, at scale 1.0 only.
class WatcherAtScaleOne : public Watcher {};

TEST_P(WatcherAtScaleOne, SnapshotRiversOfNine) {
    Join();
    for (int r = 0; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], 9, 200, 143, {}));
    // Bottom: x 358 to 610 in steps of 36, the ninth at (358, 406).
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(tile((kFront + 1 + k) % 144).left(), 358 + 36 * k);
    EXPECT_FLOAT_EQ(tile(kFront + 9).left(), 358);
    EXPECT_FLOAT_EQ(tile(kFront + 9).top(), 406);
    // Left: (287 - 5k, 238 + 18k), the ninth at (330, 238).
    for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(tile(kFront + 10 + k).left(), 287 - 5 * k);
        EXPECT_FLOAT_EQ(tile(kFront + 10 + k).top(), 238 + 18 * k);
    }
    EXPECT_FLOAT_EQ(tile(kFront + 18).left(), 330);
    EXPECT_FLOAT_EQ(tile(kFront + 18).top(), 238);
    // Right: (758 - 5k, 438 - 18k), the ninth at (715, 438), only entry 8 forward.
    const int right0 = (kFront + 28) % 144;
    for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(tile((right0 + k) % 144).left(), 758 - 5 * k);
        EXPECT_FLOAT_EQ(tile((right0 + k) % 144).top(), 438 - 18 * k);
    }
    EXPECT_FLOAT_EQ(tile((right0 + 8) % 144).left(), 715);
    EXPECT_FLOAT_EQ(tile((right0 + 8) % 144).top(), 438);
    EXPECT_EQ(vs().riverCount, 9);
    EXPECT_GT(stackIndex(tile((right0 + 8) % 144)), stackIndex(tile(right0)));
    EXPECT_GT(stackIndex(tile(right0)), stackIndex(tile((right0 + 7) % 144)));
}

// Where the run ends, and which seat owns the last tile laid (a tile on
// images 136 to 143 still names its seat).
TEST_P(Watcher, LastRiverTileNamesItsSeat) {
    struct Case {
        const char* name;
        int discards[4];
        int front;
        int lastInd, lastSeat, riverCount;
    } cases[] = {
        {"every seat", {2, 9, 3, 9}, 200, (kFront + 1 + 22) % 144, 3, 9},
        {"left seat last, on image 143", {2, 59, 0, 0}, 61, 143, 1, 0},
        {"run used up among the left seat's tiles", {2, 9, 3, 9}, 5, (kFront + 5) % 144, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Join();
        for (int r = 0; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], c.discards[r], c.front, 143, {}));
        EXPECT_EQ(session::state.lastInd, c.lastInd);
        EXPECT_EQ(model::state.table.lastSeat, c.lastSeat);
        EXPECT_EQ(vs().riverCount, c.riverCount);
        EXPECT_EQ(vs().watchShow, -1);
    }
}

// The indicator lies on the wall at the back pointer; the sides are counted
// as 34 positions, so 140 is no side and keeps the image where it is.
TEST_P(Watcher, IndicatorAtTheBackPointer) {
    struct Case {
        int back;       // the back counter that brings MJFIRST to `first`
        int first;
        int side;       // MJFIRST / 34
        bool front;
    } cases[] = {{102, 35, 1, false}, {59, 140, 4, true}, {118, 51, 1, false}};
    const float lift[5] = {22, 20, 16, 20, 0};
    const float wall[4][2] = {{36, 50}, {48, 35}, {30, 36}, {48, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Join(3, 4, 0x23, 0x45);
        for (int r = 0; r <= 2; ++r) Deliver(SeatSnapshot(kMask[r], 0, 0, c.back, {}));
        platform::Image& indicator = tile(kFront);
        const float before[4] = {indicator.left(), indicator.top(), indicator.width(), indicator.height()};
        const int layer = stackIndex(indicator);
        Deliver(SeatSnapshot(kMask[3], 0, 0, c.back, {}));
        ASSERT_EQ(ds().MJFIRST, c.first);
        EXPECT_EQ(input::state.wallMark, kFront);
        EXPECT_EQ(indicator.pictureId(), picture(36 * c.side + face(0, 0x45)));
        EXPECT_TRUE(indicator.visible());
        if (c.side <= 3) {
            EXPECT_FLOAT_EQ(indicator.width(), wall[c.side][0] * scale());
            EXPECT_FLOAT_EQ(indicator.height(), wall[c.side][1] * scale());
            EXPECT_FLOAT_EQ(indicator.left(), tile(c.first).left());
            EXPECT_FLOAT_EQ(indicator.top(), tile(c.first).top() - lift[c.side]);
        } else {
            EXPECT_FLOAT_EQ(indicator.left(), before[0]);
            EXPECT_FLOAT_EQ(indicator.top(), before[1]);
            EXPECT_FLOAT_EQ(indicator.width(), before[2]);
            EXPECT_FLOAT_EQ(indicator.height(), before[3]);
        }
        if (c.front)
            EXPECT_TRUE(indicator.frontOfLayer());
        else
            EXPECT_EQ(stackIndex(indicator), layer);
    }
}

// The back counter moves the back pointer and decides the end of the wall.
TEST_P(Watcher, CompletionMovesTheBackPointer) {
    struct Case {
        int back, front;
        int first;
        int hidden, shown;  // -1 for none
    } cases[] = {
        {0, 10, 77, 76, -1},
        {1, 10, 82 + 0, -1, 83},
        {150, 10, 83, -1, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.back);
        Join();
        for (int r = 0; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], 0, c.front, c.back, {}));
        EXPECT_EQ(ds().MJFIRST, c.first);
        EXPECT_EQ(ds().MJPOINT, kFront + c.front);
        if (c.hidden >= 0) { EXPECT_FALSE(tile(c.hidden).visible()); }
        if (c.shown >= 0) {
            EXPECT_TRUE(tile(c.shown).visible());
            EXPECT_EQ(tile(c.shown).pictureId(), picture(36 * (c.shown / 34) + 8));
        }
    }
}

TEST_P(Watcher, RunEndingAtTheBackPointerShowsTheWholeWall) {
    Join();
    // Back counter 1 brings MJFIRST to 82, where a run of length 0 ends.
    for (int r = 0; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], 0, 0, 1, {}));
    ASSERT_EQ(ds().MJFIRST, kFront);
    for (int k = 0; k <= 143; ++k) EXPECT_TRUE(tile(k).visible()) << k;
    EXPECT_EQ(tile(34).pictureId(), picture(44)) << "34 is the first place of side 1";
    EXPECT_EQ(tile(135).pictureId(), picture(116));
    EXPECT_EQ(tile(137).pictureId(), "") << "136 to 143 keep their picture";
}

TEST_P(Watcher, PairKinds) {
    Join();
    // 0x2B exposed, 0x1F concealed, 0x00, 0x30 and 0xF0 nothing.
    Deliver(SeatSnapshot(4, 0, 20, 143, {{0x2B, 0x81}, {0x1F, 0x82}, {0x30, 0x83}, {0xF0, 0x84}, {0x00, 0x85}}));
    EXPECT_EQ(hand(1).meldEnd, 7) << "a lone exposed tile still takes a meld's slots";
    EXPECT_EQ(hand(1).mj(2).value, 0x81);
    EXPECT_EQ(hand(1).concealedCount, 1);
    EXPECT_EQ(ds().wallRunPos, 2);
}

// ---- discards ----------------------------------------------------------------

// Each side's river from its origin: eight tiles a row, the ninth starting
// the next row, the worked numbers of both scales.
TEST_P(Watcher, DiscardRiversOnEverySide) {
    struct Step {
        int w, h, dx, dy, ninthDx, ninthDy;
    };
    const Step full[4] = {{36, 50, 36, 0, 0, -32}, {48, 35, -5, 18, 43, 0}, {30, 36, -30, 0, 0, 22}, {48, 35, -5, -18, -43, 0}};
    const Step part[4] = {{28, 39, 28, 0, 0, -25}, {38, 27, -5, 14, 34, 0}, {23, 28, -23, 0, 0, 17}, {38, 27, -5, -14, -34, 0}};
    const int handSize[4][2] = {{48, 78}, {35, 66}, {37, 50}, {35, 66}};
    Join();
    PlainSnapshot(13);
    const int tiles[9] = {0x81, 0x42, 0x23, 0x14, 0x85, 0x46, 0x27, 0x11, 0x89};
    for (int r = 0; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const Step& st = small() ? part[r] : full[r];
        const int x0 = hand(r).riverX0, y0 = hand(r).riverY0;
        std::vector<int> images;
        for (int k = 0; k < 9; ++k) {
            const int slot = hand(r).firstConcealed + hand(r).concealedCount - 1;
            const int image = hand(r).mj(slot).ind;
            Deliver(Discard(kMask[r], tiles[k]));
            images.push_back(image);
            EXPECT_EQ(session::state.lastInd, image);
            EXPECT_EQ(model::state.table.lastTile, tiles[k]);
            EXPECT_EQ(model::state.table.lastSeat, r);
            EXPECT_EQ(tile(image).pictureId(), picture(face(r, tiles[k])));
            EXPECT_FLOAT_EQ(tile(image).width(), st.w);
            EXPECT_FLOAT_EQ(tile(image).height(), st.h);
            if (k < 8) {
                EXPECT_FLOAT_EQ(tile(image).left(), x0 + st.dx * k) << k;
                EXPECT_FLOAT_EQ(tile(image).top(), y0 + st.dy * k) << k;
            } else {
                EXPECT_FLOAT_EQ(tile(image).left(), x0 + st.ninthDx);
                EXPECT_FLOAT_EQ(tile(image).top(), y0 + st.ninthDy);
            }
        }
        EXPECT_EQ(hand(r).concealedCount, 13 - 9);
        EXPECT_EQ(vs().lastRiverX, tile(images[8]).left());
        EXPECT_EQ(vs().lastRiverY, tile(images[8]).top());
        if (!small()) {
            EXPECT_EQ(model::state.table.tileW(r), handSize[r][0]);
            EXPECT_EQ(model::state.table.tileH(r), handSize[r][1]);
        }
        if (r == 3) {
            EXPECT_EQ(vs().riverCount, 9);
            for (int k = 0; k < 9; ++k) EXPECT_EQ(vs().riverInd(k), images[static_cast<std::size_t>(k)]);
            EXPECT_GT(stackIndex(tile(images[8])), stackIndex(tile(images[0])));
            EXPECT_GT(stackIndex(tile(images[0])), stackIndex(tile(images[7])));
        }
    }
    EXPECT_TRUE(tile(input::state.wallMark).frontOfLayer()) << "the indicator stays on top";
    // The right seat's last discard, the 9 of dots, in its player's voice:
    // "v", dialect 00, set 10, sex 0, digit 0, suit digit 4 and rank 9.
    EXPECT_TRUE(std::any_of(recorder->calls.begin(), recorder->calls.end(),
                            [](const std::string& call) { return call.find("v00100049.wav") != std::string::npos; }));
}

// ---- tile intake -------------------------------------------------------------

TEST_P(Watcher, ReplacementDrawsWalkTheBackInPairs) {
    struct Case {
        int start;
        int images[6];
    } cases[] = {{3, {3, 0, 1, 142, 143, 140}}, {6, {6, 7, 4, 5, 2, 3}}};
    for (const Case& c : cases) {
        for (int r : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.start) + " seat " + std::to_string(r));
            Join();
            PlainSnapshot(5);
            ds().MJFIRST = static_cast<int16_t>(c.start);
            const float w = px(r == 0 ? 48 : 35);
            for (int k = 0; k < 6; ++k) {
                vs().frontDraw = 0;
                const int n = hand(r).firstConcealed + hand(r).concealedCount;
                Deliver(Draw(kMask[r], 0x81 + k));
                EXPECT_EQ(hand(r).mj(n).ind, c.images[k]) << k;
                EXPECT_EQ(vs().frontDraw, -1);
                const platform::Image& image = tile(c.images[k]);
                if (r == 0) {
                    EXPECT_EQ(hand(0).mj(n).value, 0x81 + k);
                    EXPECT_FLOAT_EQ(image.left(), hand(0).handX + w * n + w / 2);
                    EXPECT_EQ(image.pictureId(), picture(7));
                } else {
                    EXPECT_FLOAT_EQ(image.left(), hand(1).handX - 5 * scale() * n);
                    EXPECT_FLOAT_EQ(image.top(), hand(1).handY + 0.5f * w * n);
                    EXPECT_EQ(image.pictureId(), picture(43));
                }
            }
        }
    }
}

TEST_P(Watcher, DrawsFromTheFront) {
    Join();
    PlainSnapshot(4);
    const int front = ds().MJPOINT;
    // The wild tile is known, so the watched seat's draw lies half a tile apart.
    const float w0 = px(48);
    Deliver(Draw(8, 0x88));
    EXPECT_EQ(hand(0).mj(8).ind, front);
    EXPECT_FLOAT_EQ(tile(front).left(), hand(0).handX + w0 * 8 + w0 / 2);
    EXPECT_FLOAT_EQ(tile(hand(0).mj(7).ind).left(), hand(0).handX + w0 * 7);
    // The right seat's front tile lies one step up from its slot.
    const float w3 = px(35);
    Deliver(Draw(1, 0));
    EXPECT_FLOAT_EQ(tile(front + 1).left(), hand(3).handX - 5 * scale() * 9);
    EXPECT_FLOAT_EQ(tile(front + 1).top(), hand(3).handY - 0.5f * w3 * 9);
    EXPECT_EQ(tile(front + 1).pictureId(), picture(115));
    EXPECT_EQ(ds().MJPOINT, front + 2);
}

// A flower leaves the hand for its tray and its replacement takes its place:
// however many flowers a seat lays aside, its hand keeps its size.
TEST_P(Watcher, FlowersKeepTheHandItsSize) {
    Join();
    PlainSnapshot(13);
    model::SeatHand& left = hand(1);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const int last = left.firstConcealed + left.concealedCount - 1;
        const int gone = left.mj(last).ind;
        const int front = ds().MJPOINT;
        Deliver(FrameBuilder(session::MSG_FLOWER).seat(4).value(1, k).value(3, 0));
        EXPECT_EQ(left.concealedCount, 13);
        EXPECT_FALSE(tile(gone).visible()) << "the flower's image leaves the row";
        EXPECT_EQ(left.mj(last).ind, front) << "the replacement stands in its place";
        EXPECT_TRUE(tile(front).visible());
        EXPECT_EQ(tile(front).pictureId(), picture(43));
    }
    EXPECT_TRUE(form().imgHua(11).visible()) << "the trays still fill";
    // The watched seat's record loses the flower's code.
    model::SeatHand& own = hand(0);
    own.mj(own.firstConcealed + 2).value = 3;
    Deliver(FrameBuilder(session::MSG_FLOWER).seat(8).value(1, 3).value(3, 0x85));
    EXPECT_EQ(own.concealedCount, 13);
    for (int i = own.firstConcealed; i < own.firstConcealed + own.concealedCount; ++i)
        EXPECT_GE(own.mj(i).value, 10) << i;
    EXPECT_EQ(own.mj(own.firstConcealed + 12).value, 0x85);
    EXPECT_FALSE(restored());
}

// ---- operations ----------------------------------------------------------------

// A chow, a pung or an exposed kong of each seat on the discard of the seat
// before it: the discard leaves its river, the meld shows the announced faces.
TEST_P(Watcher, ClaimsTakeTheDiscardOutOfItsRiver) {
    struct Case {
        int kind;
        int tiles[3];
    } kinds[] = {{OP_CHOW, {0x84, 0x85, 0x86}}, {OP_PUNG, {0x86, 0x86, 0x86}}, {OP_EXPOSED_KONG, {0x86, 0x86, 0x86}}};
    for (const Case& c : kinds) {
        for (int rel = 0; rel <= 3; ++rel) {
            SCOPED_TRACE(std::to_string(c.kind) + " seat " + std::to_string(rel));
            Join();
            PlainSnapshot(13);
            const int from = (rel + 1) % 4;  // the discarder
            const int riverX = hand(from).riverX, riverY = hand(from).riverY;
            const int discardImage = hand(from).mj(hand(from).firstConcealed + 12).ind;
            Deliver(Discard(kMask[from], 0x86));
            model::SeatHand& h = hand(rel);
            const int fc = h.firstConcealed, mE = h.meldEnd;
            const int first = h.mj(fc).ind, second = h.mj(fc + 1).ind, third = h.mj(fc + 2).ind;
            const int last = h.mj(fc + 12).ind;
            Deliver(Operation(kMask[rel], c.kind, c.tiles[0], c.tiles[1], c.tiles[2]));
            EXPECT_EQ(hand(from).riverX, riverX);
            EXPECT_EQ(hand(from).riverY, riverY);
            EXPECT_EQ(vs().riverCount, 0) << "the right seat's list gives the claimed discard back";
            const bool kong = c.kind == OP_EXPOSED_KONG;
            EXPECT_EQ(h.firstConcealed, fc + 3);
            EXPECT_EQ(h.meldEnd, mE + 3);
            EXPECT_EQ(h.concealedCount, kong ? 10 : 11);
            if (kong) {
                EXPECT_EQ(h.mj(mE).ind, first);
                EXPECT_EQ(h.mj(mE - 1).ind, second);
                EXPECT_EQ(h.mj(mE - 2).ind, third);
                EXPECT_EQ(vs().frontDraw, 0);
                const platform::Image& fourth = tile(discardImage);
                EXPECT_FLOAT_EQ(fourth.left(), tile(second).left());
                if (rel == 1 || rel == 3) { EXPECT_FLOAT_EQ(fourth.top(), tile(second).top() - 18 * scale()); }
                if (rel == 0 || rel == 2) { EXPECT_FLOAT_EQ(fourth.top(), h.handY - 18 * scale()); }
                EXPECT_EQ(fourth.pictureId(), picture(face(rel, 0x86)));
            } else {
                EXPECT_EQ(h.mj(mE - 2).ind, first);
                EXPECT_EQ(h.mj(mE - 1).ind, second);
                EXPECT_EQ(h.mj(mE).ind, discardImage);
                EXPECT_EQ(h.mj(fc + 13).ind, third) << "the third concealed image moves to the end of the row";
                EXPECT_EQ(h.mj(fc + 12).ind, last);
                for (int j = 0; j <= 2; ++j) {
                    const platform::Image& image = tile(h.mj(mE - 2 + j).ind);
                    EXPECT_EQ(image.pictureId(), picture(face(rel, c.tiles[j]))) << j;
                    EXPECT_FLOAT_EQ(image.width(), px(rel == 2 ? 34 : 45));
                    // A chow writes no slot state; the snapshot wrote none for concealed tiles.
                    EXPECT_EQ(h.mj(mE - 2 + j).typ, c.kind == OP_PUNG ? model::SLOT_PUNG : 0);
                }
            }
            // The meld row: first slot of this meld at its place.
            const float w = model::state.table.tileW(rel), ht = model::state.table.tileH(rel);
            const platform::Image& m0 = tile(h.mj(mE - 2).ind);
            switch (rel) {
            case 0: EXPECT_FLOAT_EQ(m0.left(), h.handX + (mE - 2) * (w - 2 * scale())); break;
            case 1: EXPECT_FLOAT_EQ(m0.top(), h.handY + (mE - 2) * (ht - 17 * scale())); break;
            case 2: EXPECT_FLOAT_EQ(m0.left(), h.handX - (mE - 2) * w); break;
            default: EXPECT_FLOAT_EQ(m0.top(), h.handY - (mE - 2) * (ht - 17 * scale())); break;
            }
            if (!kong && rel != 0) {
                // The moved tile stands at the end of the concealed row.
                const int k = h.firstConcealed + h.concealedCount - 1;
                const float hw = px(rel == 2 ? 36 : 35);
                const platform::Image& moved = tile(h.mj(k).ind);
                // It takes its row slot's place in both coordinates.
                if (rel == 1) {
                    EXPECT_FLOAT_EQ(moved.top(), h.handY + 0.5f * hw * k);
                    EXPECT_FLOAT_EQ(moved.left(), h.handX - 5 * scale() * k);
                }
                if (rel == 2) { EXPECT_FLOAT_EQ(moved.left(), h.handX - hw * k); }
                if (rel == 3) {
                    EXPECT_FLOAT_EQ(moved.top(), h.handY - 0.5f * hw * (k + 1));
                    EXPECT_FLOAT_EQ(moved.left(), h.handX - 5 * scale() * (k + 1));
                }
            }
        }
    }
}

// The snapshot's melds lie where claims lay them: on every side, in both
// layouts, a kong and a Red Dragon from the snapshot, then a kong and a pung
// claimed later, step along the meld row by one rule, and the kongs' fourth
// tiles and the stack's tiles lie alike.
TEST_P(Watcher, SnapshotMeldsLieWhereClaimedMeldsDo) {
    for (int rel = 0; rel <= 3; ++rel) {
        SCOPED_TRACE(rel);
        Join();
        const int first = hand(rel).meldEnd - 2;  // the first meld slot
        for (int r = 0; r <= 3; ++r)
            Deliver(SeatSnapshot(kMask[r], 0, 3 * 13 + 17 + 1, 1,
                                 r == rel ? Exposed({0x29, 0x29, 0x29, 0x29, 0x15}) + Concealed(12) : Concealed(13)));
        model::SeatHand& h = hand(rel);
        ASSERT_EQ(h.meldEnd, first + 5);
        const int snapshotFourth = (h.mj(first + 2).ind + 1) % 144;
        const int from = (rel + 1) % 4;
        const int claimedFourth = hand(from).mj(hand(from).firstConcealed + 12).ind;
        Deliver({Discard(kMask[from], 0x86), Operation(kMask[rel], OP_EXPOSED_KONG, 0x86, 0x86, 0x86)});
        Deliver({Discard(kMask[from], 0x87), Operation(kMask[rel], OP_PUNG, 0x87, 0x87, 0x87)});
        Deliver(Operation(kMask[rel], OP_SINGLE_KONG, 0x15, 0x15, 0x15));
        ASSERT_EQ(h.meldEnd, first + 11);
        ASSERT_FALSE(restored());

        // One step from slot to slot, snapshot melds and claimed ones alike.
        auto at = [&](int slot) -> const platform::Image& { return tile(h.mj(slot).ind); };
        const float dx = at(first + 1).left() - at(first).left(), dy = at(first + 1).top() - at(first).top();
        for (int slot = first; slot < first + 8; ++slot) {
            EXPECT_NEAR(at(slot + 1).left() - at(slot).left(), dx, 1e-3) << slot;
            EXPECT_NEAR(at(slot + 1).top() - at(slot).top(), dy, 1e-3) << slot;
        }
        // The kongs' fourth tiles over their middle tiles.
        EXPECT_FLOAT_EQ(tile(snapshotFourth).left() - at(first + 1).left(), tile(claimedFourth).left() - at(first + 4).left());
        EXPECT_FLOAT_EQ(tile(snapshotFourth).top() - at(first + 1).top(), tile(claimedFourth).top() - at(first + 4).top());
        // The Red Dragons' stack: the claimed one over the snapshot's.
        const platform::Image &low = tile(ds().meldInd(rel)(0)), &high = tile(ds().meldInd(rel)(1));
        EXPECT_FLOAT_EQ(high.left(), low.left());
        EXPECT_FLOAT_EQ(high.top(), low.top() - 18 * scale());
    }
}

// A discard from a seat whose record is empty (the watcher's table has lost
// step with the server's) has no image: the right seat's river list does not
// take it, and a claim of it puts the river cursor back, lays the meld's
// other tiles and goes on.
TEST_P(Watcher, AClaimOfADiscardNoImageShowedGoesOn) {
    struct Case {
        int kind, tiles[3];
        int claimer;
    } cases[] = {{OP_CHOW, {0x84, 0x85, 0x86}, 2},        {OP_PUNG, {0x86, 0x86, 0x86}, 2},
                 {OP_EXPOSED_KONG, {0x86, 0x86, 0x86}, 2}, {OP_CHOW, {0x84, 0x85, 0x86}, 0},
                 {OP_PUNG, {0x86, 0x86, 0x86}, 0},         {OP_EXPOSED_KONG, {0x86, 0x86, 0x86}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " by seat " + std::to_string(c.claimer));
        hall->log.clear();
        Join();
        PlainSnapshot(13);
        const int from = (c.claimer + 1) % 4;
        Deliver({Draw(kMask[from], 0), Discard(kMask[from], 0x81)});
        hand(from).concealedCount = 0;
        const int riverX = hand(from).riverX, riverY = hand(from).riverY, count = vs().riverCount;
        EXPECT_NO_THROW(Deliver(Discard(kMask[from], 0x86)));
        EXPECT_EQ(session::state.lastInd, -1);
        EXPECT_EQ(vs().riverCount, count);
        for (int i = 0; i < vs().riverCount; ++i) EXPECT_GE(vs().riverInd(i), 0) << i;

        model::SeatHand& h = hand(c.claimer);
        const int fc = h.firstConcealed, mE = h.meldEnd;
        const int a = h.mj(fc).ind, b = h.mj(fc + 1).ind;
        EXPECT_NO_THROW(Deliver(Operation(kMask[c.claimer], c.kind, c.tiles[0], c.tiles[1], c.tiles[2])));
        EXPECT_FALSE(restored());
        EXPECT_EQ(vs().riverCount, count);
        EXPECT_EQ(hand(from).riverX, riverX);
        EXPECT_EQ(hand(from).riverY, riverY);
        EXPECT_EQ(h.meldEnd, mE + 3);
        EXPECT_EQ(h.firstConcealed, fc + 3);
        const bool kong = c.kind == OP_EXPOSED_KONG;
        EXPECT_EQ(h.concealedCount, kong ? 10 : 11);
        // The tiles from the claimer's hand show the meld's faces.
        EXPECT_EQ(kong ? h.mj(mE).ind : h.mj(mE - 2).ind, a);
        EXPECT_EQ(tile(a).pictureId(), picture(face(c.claimer, kong ? c.tiles[2] : c.tiles[0])));
        EXPECT_EQ(tile(b).pictureId(), picture(face(c.claimer, c.tiles[kong ? 2 : 1])));
        // The hand goes on.
        EXPECT_NO_THROW(Deliver({Draw(kMask[c.claimer], 0x11), Discard(kMask[c.claimer], 0x11)}));
        EXPECT_FALSE(restored());
    }
}

TEST_P(Watcher, ConcealedKongs) {
    for (int rel = 0; rel <= 3; ++rel) {
        SCOPED_TRACE(rel);
        Join();
        PlainSnapshot(13);
        model::SeatHand& h = hand(rel);
        const int river = hand(2).riverX;
        const int fc = h.firstConcealed, mE = h.meldEnd;
        const int lastImage = h.mj(fc + 12).ind;
        Deliver(Operation(kMask[rel], OP_CONCEALED_KONG, 0x27, 0x27, 0x27));
        EXPECT_EQ(session::state.lastInd, lastImage) << "the last concealed tile is the fourth";
        EXPECT_EQ(h.concealedCount, 9);
        EXPECT_EQ(h.firstConcealed, fc + 3);
        EXPECT_EQ(h.meldEnd, mE + 3);
        EXPECT_EQ(hand(2).riverX, river);
        const int expected = rel == 0 ? face(0, 0x27) : 36 * rel + 8;
        for (int j = 0; j <= 2; ++j) EXPECT_EQ(tile(h.mj(mE - j).ind).pictureId(), picture(expected)) << j;
        EXPECT_EQ(tile(lastImage).pictureId(), picture(expected));
        EXPECT_FLOAT_EQ(tile(lastImage).left(), tile(h.mj(mE - 1).ind).left());
    }
}

TEST_P(Watcher, SingleTileKongs) {
    Join(3, 4, 0x23, 0x22);
    PlainSnapshot(13);
    // The left seat: two Red Dragons onto its stack, the first also into slot 0.
    model::SeatHand& left = hand(1);
    const int a = left.mj(left.firstConcealed + 12).ind;
    Deliver(Operation(4, OP_SINGLE_KONG, 0x15, 0x15, 0x15));
    EXPECT_EQ(left.frontLow, 1);
    EXPECT_EQ(ds().meldInd(1)(0), a);
    EXPECT_EQ(left.mj(0).ind, a);
    EXPECT_FLOAT_EQ(tile(a).left(), left.handX);
    EXPECT_FLOAT_EQ(tile(a).top(), left.handY);
    EXPECT_EQ(tile(a).pictureId(), picture(40));
    const int b = left.mj(left.firstConcealed + 11).ind;
    Deliver(Operation(4, OP_SINGLE_KONG, 0x15, 0x15, 0x15));
    EXPECT_EQ(left.frontLow, 2);
    EXPECT_EQ(left.mj(0).ind, a) << "only the first is copied into slot 0";
    EXPECT_FLOAT_EQ(tile(b).top(), left.handY - 18 * scale());
    EXPECT_EQ(left.concealedCount, 11);
    EXPECT_EQ(vs().frontDraw, 0);
    // The right seat: a wild tile kong onto the wild-tile stack.
    model::SeatHand& right = hand(3);
    const int c = right.mj(right.firstConcealed + 12).ind;
    Deliver(Operation(1, OP_SINGLE_KONG, 0x23, 0x23, 0x23));
    EXPECT_EQ(right.frontHigh, 1);
    EXPECT_EQ(ds().meldInd(3)(4), c);
    EXPECT_FLOAT_EQ(tile(c).left(), right.handX - 15 * scale());
    EXPECT_FLOAT_EQ(tile(c).top(), right.handY - (px(35) - 17));
    EXPECT_EQ(tile(c).pictureId(), picture(108 + face(0, 0x23)));
    // The top seat: a pung of North wind, then the added kong over it.
    Deliver(Discard(8, 0x14));
    Deliver(Operation(2, OP_PUNG, 0x14, 0x14, 0x14));
    model::SeatHand& top = hand(2);
    const int d = top.mj(top.firstConcealed + top.concealedCount - 1).ind;
    Deliver(Operation(2, OP_SINGLE_KONG, 0x14, 0x14, 0x14));
    EXPECT_FLOAT_EQ(tile(d).left(), top.handX - 3 * model::state.table.tileW(2));
    EXPECT_FLOAT_EQ(tile(d).top(), top.handY - 18 * scale());
    EXPECT_EQ(tile(d).pictureId(), picture(72 + face(0, 0x14)));
    EXPECT_EQ(top.meldEnd, 7) << "the added kong takes no meld";
    // An added kong with no pung to lie on only lowers the count.
    const int e = top.mj(top.firstConcealed + top.concealedCount - 1).ind;
    const float eLeft = tile(e).left();
    Deliver(Operation(2, OP_SINGLE_KONG, 0x16, 0x16, 0x16));
    EXPECT_FLOAT_EQ(tile(e).left(), eLeft);
    // The watched seat: a pung of the right seat's discard, then the added
    // kong over the pung's middle tile (its melds start at slot 1).
    model::SeatHand& mine = hand(0);
    Deliver(Discard(1, 0x17));
    Deliver(Operation(8, OP_PUNG, 0x17, 0x17, 0x17));
    const int added = mine.mj(mine.firstConcealed + mine.concealedCount - 1).ind;
    const int count = mine.concealedCount;
    Deliver(Operation(8, OP_SINGLE_KONG, 0x17, 0x17, 0x17));
    EXPECT_EQ(mine.concealedCount, count - 1);
    EXPECT_FLOAT_EQ(tile(added).left(), mine.handX + 2 * (model::state.table.tileW(0) - 2 * scale()));
    EXPECT_FLOAT_EQ(tile(added).top(), mine.handY - 18 * scale());
    EXPECT_EQ(tile(added).pictureId(), picture(face(0, 0x17)));
    // A wild tile kong beside its melds, face up, which the left hand's next
    // tile does not cover.
    model::SeatHand& own = hand(0);
    const int f = own.mj(own.firstConcealed + own.concealedCount - 1).ind;
    Deliver(Operation(8, OP_SINGLE_KONG, 0x23, 0x23, 0x23));
    EXPECT_EQ(ds().meldInd(0)(4), f);
    EXPECT_FLOAT_EQ(tile(f).left(), own.handX + px(45) - 2);
    EXPECT_FLOAT_EQ(tile(f).top(), own.handY);
    EXPECT_EQ(tile(f).pictureId(), picture(face(0, 0x23)));
    Deliver(Draw(4, 0));
    EXPECT_TRUE(tile(f).frontOfLayer());
}

TEST_P(Watcher, WinsMarkOnlyTheFirstWinner) {
    // Slow enough that a frame's own work never looks like a pause.
    platform::setTimeScale(4);
    for (int first : {2, 0}) {
        SCOPED_TRACE(first);
        Join();
        PlainSnapshot(13);
        Deliver(Discard(4, 0x81));
        const int riverX = hand(1).riverX;
        const double seconds = GameSeconds([&] { Deliver(Operation(kMask[first], OP_WIN, 0x81, 0x81, 0x81)); });
        EXPECT_EQ(seconds >= 2.0, first != 0) << "only another seat's win is announced";
        EXPECT_EQ(vs().winSeat, first);
        for (int r = 0; r <= 3; ++r) EXPECT_EQ(forms::scoreForm->ID(r).foreColor(), r == first ? 0x0000FFu : 0x00FF00u) << r;
        EXPECT_EQ(hand(1).riverX, riverX) << "a win leaves the rivers";
        const int second = first == 0 ? 3 : 0;
        Deliver(Operation(kMask[second], OP_WIN, 0x81, 0x81, 0x81));
        EXPECT_EQ(vs().winSeat, first);
        EXPECT_EQ(forms::scoreForm->ID(second).foreColor(), 0x00FF00u);
        EXPECT_FALSE(forms::scoreForm->visible());
    }
}

// ---- the pauses -----------------------------------------------------------------

TEST_P(Watcher, PausesOnlyOnceTheTableIsDrawn) {
    // Slow enough that a frame's own work never looks like a pause.
    platform::setTimeScale(2);
    Join();
    for (int r = 0; r <= 2; ++r) Deliver(SeatSnapshot(kMask[r], 0, 60, 1, Concealed(13)));
    // Before the fourth seat frame: no enlarged discard, no announcement.
    EXPECT_LT(GameSeconds([] { Deliver(Discard(4, 0x81)); }), 0.5);
    EXPECT_LT(GameSeconds([] { Deliver(Operation(2, OP_PUNG, 0x81, 0x81, 0x81)); }), 0.5);
    EXPECT_FALSE(form().Speak(1).visible());
    Deliver(SeatSnapshot(1, 0, 60, 1, Concealed(13)));
    ASSERT_EQ(vs().watchShow, -1);
    EXPECT_GE(GameSeconds([] { Deliver(Discard(1, 0x82)); }), 1.0);
    EXPECT_GE(GameSeconds([] { Deliver(Operation(4, OP_CHOW, 0x81, 0x83, 0x82)); }), 2.0);
    EXPECT_FALSE(form().Speak(0).visible()) << "the bubble goes with the pause";
    EXPECT_FALSE(form().Words.visible());
    EXPECT_EQ(form().Words.pictureId(), model::state.pictures.picClaim(0));
    EXPECT_LT(GameSeconds([] { Deliver(Operation(8, OP_CONCEALED_KONG, 0x11, 0x11, 0x11)); }), 0.5)
        << "the watched seat's own operation is not announced";
}

// ---- faults ------------------------------------------------------------------------

// A second table snapshot starts a new wall run and a new count of seat frames.
TEST_P(Watcher, SecondTableSnapshotStartsANewRun) {
    Join();
    Deliver(SeatSnapshot(8, 0, 40, 1, Concealed(13)));
    Deliver(SeatSnapshot(4, 0, 40, 1, Concealed(13)));
    Deliver(TableSnapshot(8, 3, 4, 0x23, 0x22));
    EXPECT_EQ(ds().wallRunPos, 0);
    EXPECT_EQ(ds().seatMsgCount, 0);
    Deliver(SeatSnapshot(8, 0, 53, 1, Concealed(13)));
    EXPECT_EQ(hand(0).mj(4).ind, kFront) << "the new run starts at the front pointer again";
    Deliver(SeatSnapshot(4, 0, 53, 1, Concealed(13)));
    EXPECT_EQ(vs().watchShow, 0) << "two frames of the new snapshot do not complete it";
    Deliver(SeatSnapshot(2, 0, 53, 1, Concealed(13)));
    Deliver(SeatSnapshot(1, 0, 53, 1, Concealed(13)));
    EXPECT_EQ(vs().watchShow, -1);
    EXPECT_EQ(input::state.wallMark, (kFront + 52) % 144);
    EXPECT_EQ(ds().MJPOINT, (kFront + 53) % 144);
}

// A seat frame beyond what a seat record holds lays what fits, drops the
// rest, notes it in the debug log, and the watcher goes on.
TEST_P(Watcher, OversizeSeatSnapshotLaysWhatFits) {
    struct Case {
        const char* name;
        std::vector<Pair> pairs;
        int frontLow, meldEnd, firstConcealed, concealed, laid;
    };
    std::vector<Pair> twenty;
    for (int k = 0; k < 20; ++k) twenty.emplace_back(0x20, static_cast<uint8_t>(0x81 + k % 9));
    const Case cases[] = {
        {"sixteen concealed tiles", Concealed(16), 0, 4, 4, 14, 14},
        {"five Red Dragons", Exposed({0x15, 0x15, 0x15, 0x15, 0x15}) + Concealed(2), 4, 4, 4, 2, 6},
        // Five melds of the seven fit before the concealed part runs out of
        // slots; two of the three concealed tiles still fit.
        {"twenty exposed tiles and three concealed", twenty + Concealed(3), 0, 19, 19, 2, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Join();
        const int before = ds().wallRunPos;
        Deliver(SeatSnapshot(4, 0, 60, 1, c.pairs));
        EXPECT_EQ(hand(1).frontLow, c.frontLow);
        EXPECT_EQ(hand(1).firstConcealed, c.firstConcealed);
        EXPECT_EQ(hand(1).concealedCount, c.concealed);
        EXPECT_EQ(hand(1).meldEnd, c.meldEnd);
        EXPECT_EQ(ds().wallRunPos - before, c.laid);
        for (int r : {0, 2, 3}) Deliver(SeatSnapshot(kMask[r], 0, 60, 1, {}));
        EXPECT_EQ(vs().watchShow, -1) << "the table is completed all the same";
    }
    std::ifstream log(model::LogFileName(0));
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("dropped"), std::string::npos);
    EXPECT_FALSE(restored());
}

// An index out of its table ends the watcher through the hall window, never
// by reading or writing out of bounds.
TEST_P(Watcher, BadIndexRestoresTheHallAndEnds) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::function<void()> frame;
    } cases[] = {
        {"a draw beyond the 21 slots", [] { hand(1).concealedCount = 17; }, [] { Deliver(Draw(4, 0)); }},
        {"a fifth wild tile kong", [] { hand(2).frontHigh = 4; }, [] { Deliver(Operation(2, OP_SINGLE_KONG, 0x23, 0x23, 0x23)); }},
        {"a chow past the last slot",
         [] {
             hand(2).firstConcealed = 15;
             hand(2).concealedCount = 6;
         },
         [] { Deliver(Operation(2, OP_CHOW, 0x81, 0x82, 0x83)); }},
        {"a concealed slot without an image", [] { hand(0).mj(hand(0).firstConcealed).ind = -1; },
         [] { Deliver(Draw(8, 0x81)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hall->log.clear();
        Join();
        PlainSnapshot(13);
        c.setup();
        EXPECT_THROW(c.frame(), platform::ProgramEnd);
        EXPECT_TRUE(restored());
    }
}

// ---- pictures --------------------------------------------------------------------

TEST_P(Watcher, Picture) {
    const char* names[4] = {"东家", "南家", "西家", "北家"};
    Join(3, 4, 0x23, 0x22);
    Deliver(SeatSnapshot(8, 7, 90, 141,
                         Exposed({0x45, 0x45, 0x45, 0x15}) + Concealed(10, 0x11)));
    Deliver(SeatSnapshot(4, 8, 90, 143, Exposed({0x11, 0x11, 0x11, 0x11}) + Concealed(10, 0x12)));
    Deliver(SeatSnapshot(2, 7, 90, 143, Exposed({0x87, 0x88, 0x89}) + Concealed(10, 0x13)));
    Deliver(SeatSnapshot(1, 7, 90, 145, Exposed({0x23}) + Concealed(13, 0x14)));
    for (int s = 0; s <= 3; ++s) {
        form().Nid(s).setCaption(names[s]);
        form().Cash(s).setCaption("12800金币");
    }
    // The hand goes on: draws, discards, a chow of the top seat and a kong.
    // The left seat's pung lies on beside the kong of its snapshot.
    Deliver({Draw(8, 0x26), Discard(8, 0x26), Draw(1, 0), Discard(1, 0x84), Draw(2, 0), Discard(2, 0x85),
             Operation(4, OP_PUNG, 0x85, 0x85, 0x85), Discard(4, 0x86), Operation(8, OP_CHOW, 0x84, 0x85, 0x86),
             Discard(8, 0x41), Draw(1, 0), Operation(1, OP_CONCEALED_KONG, 0x17, 0x17, 0x17), Draw(1, 0),
             Discard(1, 0x29)});
    save(small() ? "watcher-small.png" : "watcher-full.png");
}

INSTANTIATE_TEST_SUITE_P(Layouts, Watcher, ::testing::Bool(), layoutName);
INSTANTIATE_TEST_SUITE_P(Layouts, WatcherAtScaleOne, ::testing::Values(false), layoutName);

}  // namespace
}  // namespace watcher_test
