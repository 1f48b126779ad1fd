// The watcher across whole hands: it never plays for the watched seat, its
// melds keep their slots after the snapshot, the watched hand it reveals is
// the one the server holds, and every hand shows its wild tile. Every frame
// goes through the dispatcher in watch mode, in both layouts.
#include <QElapsedTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "display/operate.h"
#include "model/debug_log.h"
#include "session/scheduler.h"
#include "tests/display/watcher_fixture.h"

namespace watcher_test {
namespace {

Bytes Turn(uint8_t mask, int offer) { return FrameBuilder(session::MSG_TURN).seat(mask).value(0, offer); }
Bytes Flower(uint8_t mask, int flower, int tile) {
    return FrameBuilder(session::MSG_FLOWER).seat(mask).value(1, flower).value(3, tile);
}
// A seat's concealed tiles at the end of the hand, four to a frame, the
// first in value(3).
std::vector<Bytes> ShowHand(uint8_t mask, int count) {
    std::vector<Bytes> frames;
    for (int at = 0; at < count; at += 4) {
        FrameBuilder f(session::MSG_SHOW_HAND);
        f.seat(mask);
        for (int k = 0; k < 4 && at + k < count; ++k) f.value(3 - k, 0x81 + (at + k) % 9);
        frames.push_back(f);
    }
    return frames;
}
Bytes ScoreItems(uint8_t mask) {
    FrameBuilder f(session::MSG_SCORE_ITEMS);
    f.seat(mask).value(1, 10).value(3, 1);
    return f;
}

class WatcherHand : public WatcherFixture {
protected:
    // Join's seating: East deals with 3 and 4, so the wall run starts at 82.
    static constexpr int kFront = 82;

    // The codes of the watched seat's concealed slots, sorted.
    static std::vector<int> WatchedCodes() {
        std::vector<int> codes;
        const model::SeatHand& h = hand(0);
        for (int i = h.firstConcealed; i < h.firstConcealed + h.concealedCount; ++i) codes.push_back(h.mj(i).value & 0xFF);
        std::sort(codes.begin(), codes.end());
        return codes;
    }
    static std::string DebugLog() {
        std::ifstream log(model::LogFileName(0));
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }
};

// ---- the watcher never plays ----------------------------------------------------

// The watched seat's turn runs out on the watcher's countdown long before
// the seat answers: nothing moves on the watcher's table, no time-out is
// counted (so the boss key never hides the window), nothing is sent; the
// discard the server then announces is shown as it is.
TEST_P(WatcherHand, NeverPlaysWhenTheWatchedSeatsCountdownEnds) {
    Join();
    PlainSnapshot(13);
    Deliver(Draw(8, 0x47));
    session::State& s = session::state;
    s.turnRunning = -1;
    s.turnTime = 8;
    s.f1After = 1;
    const model::SeatHand& own = hand(0);
    struct Shown {
        float left, top;
        std::string picture;
    };
    std::vector<Shown> shown;
    for (int i = own.firstConcealed; i < own.firstConcealed + own.concealedCount; ++i) {
        const platform::Image& image = tile(own.mj(i).ind);
        shown.push_back({image.left(), image.top(), image.pictureId()});
    }
    const auto codes = WatchedCodes();
    const int32_t queued = s.rings.sendWrite;

    Deliver(Turn(8, 0));
    ASSERT_TRUE(s.turnCountOn) << "the watched seat's countdown runs";
    QElapsedTimer waited;
    waited.start();
    while (s.turnCountOn && waited.elapsed() < 20000) {
        session::TimerBong_Timer();
        platform::blockMilliseconds(100);
    }
    ASSERT_FALSE(s.turnCountOn) << "the countdown ended";
    EXPECT_FALSE(form().Number.visible());
    EXPECT_EQ(s.timeouts, 0);
    EXPECT_EQ(s.bossKey, 0);
    EXPECT_EQ(s.rings.sendWrite, queued) << "nothing queued for the server";
    EXPECT_EQ(own.concealedCount, 14);
    EXPECT_EQ(WatchedCodes(), codes);
    for (int i = own.firstConcealed; i < own.firstConcealed + own.concealedCount; ++i) {
        const platform::Image& image = tile(own.mj(i).ind);
        const Shown& before = shown[static_cast<std::size_t>(i - own.firstConcealed)];
        EXPECT_EQ(image.pictureId(), before.picture) << i;
        EXPECT_FLOAT_EQ(image.left(), before.left) << i;
        EXPECT_FLOAT_EQ(image.top(), before.top) << i;
    }
    Deliver(Discard(8, 0x47));
    EXPECT_EQ(own.concealedCount, 13);
    const auto after = WatchedCodes();
    EXPECT_EQ(std::count(after.begin(), after.end(), 0x47), 0);
}

// ---- one slot rule for the snapshot's melds and the later ones ---------------------

// Every seat shows a pung in the snapshot, then claims another pung and adds
// the fourth tile to the snapshot's pung: the later meld takes slots of its
// own, and the added kong lies over the snapshot pung's middle tile.
TEST_P(WatcherHand, MeldsAfterTheSnapshotKeepItsMeldsAndAddedKongsFindItsPungs) {
    const int pung[4] = {0x42, 0x43, 0x44, 0x46};
    Join();
    const int front = 4 * 13 + 1;
    for (int r = 0; r <= 3; ++r)
        Deliver(SeatSnapshot(kMask[r], 0, front, 143, Exposed({pung[r], pung[r], pung[r]}) + Concealed(10)));
    for (int rel = 0; rel <= 3; ++rel) {
        SCOPED_TRACE(rel);
        model::SeatHand& h = hand(rel);
        const int first = rel == 0 ? 1 : 2;  // the first meld slot
        std::vector<int> snapshotImages;
        for (int j = 0; j < 3; ++j) snapshotImages.push_back(h.mj(first + j).ind);
        for (int image : snapshotImages) ASSERT_EQ(tile(image).pictureId(), picture(face(rel, pung[rel])));

        Deliver(Discard(kMask[(rel + 1) % 4], 0x81));
        Deliver(Operation(kMask[rel], OP_PUNG, 0x81, 0x81, 0x81));
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(h.mj(first + j).ind, snapshotImages[static_cast<std::size_t>(j)]) << "snapshot slot " << j;
            EXPECT_EQ(h.mj(first + j).typ, model::SLOT_PUNG);
            EXPECT_EQ(h.mj(first + j).value, pung[rel]);
            EXPECT_EQ(tile(h.mj(first + j).ind).pictureId(), picture(face(rel, pung[rel])));
            EXPECT_EQ(tile(h.mj(first + 3 + j).ind).pictureId(), picture(face(rel, 0x81))) << "the claim's slot " << j;
        }

        const int added = h.mj(h.firstConcealed + h.concealedCount - 1).ind;
        Deliver(Operation(kMask[rel], OP_SINGLE_KONG, pung[rel], pung[rel], pung[rel]));
        const platform::Image& middle = tile(snapshotImages[1]);
        EXPECT_EQ(tile(added).pictureId(), picture(face(rel, pung[rel])));
        EXPECT_FLOAT_EQ(tile(added).left(), middle.left());
        EXPECT_FLOAT_EQ(tile(added).top(), middle.top() - (rel == 0 || rel == 2 ? 18 : 17) * scale());
    }
}

// ---- the snapshot's melds as the server sends them ---------------------------------

// A pung and a chow that share a tile stay a pung and a chow, in the order
// the server sends them, on every seat.
TEST_P(WatcherHand, SnapshotLaysMeldsAsSentEvenWhenTheyShareATile) {
    struct Case {
        const char* name;
        std::vector<int> exposed;
        std::vector<int> inSlots;  // the codes of the meld slots from the first, in order
        int fourthOver;          // the slot (from the first) a kong's fourth tile lies over, -1 none
    } cases[] = {
        {"pung then chow", {0x83, 0x83, 0x83, 0x83, 0x84, 0x85}, {0x83, 0x83, 0x83, 0x83, 0x84, 0x85}, -1},
        {"chow then pung", {0x83, 0x84, 0x85, 0x83, 0x83, 0x83}, {0x83, 0x84, 0x85, 0x83, 0x83, 0x83}, -1},
        {"kong then chow", {0x26, 0x26, 0x26, 0x26, 0x27, 0x28, 0x29}, {0x26, 0x26, 0x26, 0x27, 0x28, 0x29}, 1},
    };
    for (const Case& c : cases) {
        for (int rel = 0; rel <= 3; ++rel) {
            SCOPED_TRACE(std::string(c.name) + " seat " + std::to_string(rel));
            Join();
            std::vector<Pair> pairs;
            for (int t : c.exposed) pairs.emplace_back(0x20, static_cast<uint8_t>(t));
            const int run = ds().wallRunPos;
            Deliver(SeatSnapshot(kMask[rel], 0, 60, 1, pairs + Concealed(7)));
            const model::SeatHand& h = hand(rel);
            const int first = rel == 0 ? 1 : 2;
            EXPECT_EQ(h.meldEnd, first + 2 + 6);
            EXPECT_EQ(h.firstConcealed, 4 + 6);
            for (std::size_t j = 0; j < c.inSlots.size(); ++j) {
                const model::TileSlot& slot = h.mj(first + static_cast<int>(j));
                EXPECT_EQ(slot.value, c.inSlots[j]) << j;
                EXPECT_EQ(tile(slot.ind).pictureId(), picture(face(rel, c.inSlots[j]))) << j;
                const bool pungSlot = c.inSlots[j - j % 3] == c.inSlots[j - j % 3 + 1];
                EXPECT_EQ(slot.typ, pungSlot ? model::SLOT_PUNG : 0) << j;
            }
            if (c.fourthOver >= 0) {
                const int fourth = (kFront + run + 3) % 144;
                const platform::Image& under = tile(h.mj(first + c.fourthOver).ind);
                EXPECT_FLOAT_EQ(tile(fourth).left(), under.left());
                EXPECT_FLOAT_EQ(tile(fourth).top(), under.top() - 18 * scale()) << "as a claimed kong's";
            }
        }
    }
}

// ---- the revealed hand is the server's ----------------------------------------------

// The watched seat draws, discards, claims a chow, a pung and an exposed
// kong, declares a concealed kong, adds a kong and lays a flower aside; at
// the end its record holds exactly the tiles the server named, and the
// reveal shows each face up, in order, where the row lies. The debug log
// notes what was shown for the check against the server.
TEST_P(WatcherHand, RevealShowsTheWatchedHandTheServerHolds) {
    Join();
    const std::vector<Pair> watched = {{0x10, 0x11}, {0x10, 0x11}, {0x10, 0x11}, {0x10, 0x24}, {0x10, 0x24},
                                       {0x10, 0x24}, {0x10, 0x81}, {0x10, 0x81}, {0x10, 0x85}, {0x10, 0x86},
                                       {0x10, 0x41}, {0x10, 0x42}, {0x10, 0x43}};
    Deliver(SeatSnapshot(8, 0, 53, 143, watched));
    for (int r = 1; r <= 3; ++r) Deliver(SeatSnapshot(kMask[r], 0, 53, 143, Concealed(13, 0)));
    Deliver({Draw(8, 0x11), Operation(8, OP_CONCEALED_KONG, 0x11, 0x11, 0x11), Draw(8, 0x29), Discard(8, 0x29),
             Discard(4, 0x24), Operation(8, OP_EXPOSED_KONG, 0x24, 0x24, 0x24), Draw(8, 0x47), Discard(8, 0x43),
             Discard(1, 0x81), Operation(8, OP_PUNG, 0x81, 0x81, 0x81), Discard(8, 0x47),
             Discard(4, 0x87), Operation(8, OP_CHOW, 0x85, 0x86, 0x87), Discard(8, 0x42),
             Draw(8, 3), Flower(8, 3, 0x43), Draw(8, 0x81), Operation(8, OP_SINGLE_KONG, 0x81, 0x81, 0x81),
             Draw(8, 0x44)});
    EXPECT_EQ(WatchedCodes(), (std::vector<int>{0x41, 0x43, 0x44}));

    for (const auto& [mask, count] : {std::pair{4, 11}, {2, 13}, {1, 12}})
        for (const Bytes& f : ShowHand(static_cast<uint8_t>(mask), count)) Deliver(f);
    const model::SeatHand& own = hand(0);
    ASSERT_EQ(own.concealedCount, 3);
    const int sorted[3] = {0x41, 0x43, 0x44};
    for (int k = 0; k < 3; ++k) {
        const int j = own.firstConcealed + k;
        const platform::Image& image = tile(own.mj(j).ind);
        EXPECT_EQ(own.mj(j).value, sorted[k]);
        EXPECT_EQ(image.pictureId(), picture(model::TilePictureCode(4, static_cast<int16_t>(sorted[k])))) << k;
        EXPECT_TRUE(image.visible());
        EXPECT_FLOAT_EQ(image.left(), own.handX + px(48) * j) << k;
        EXPECT_FLOAT_EQ(image.top(), own.handY);
    }

    for (uint8_t mask : kMask) Deliver(ScoreItems(mask));
    EXPECT_NE(DebugLog().find("watched hand 0: seat 8 tiles 41 43 44; face down 0; counts 8:3 4:11 2:13 1:12"),
              std::string::npos)
        << DebugLog();
}

// ---- every hand's wild tile ----------------------------------------------------------

// The hand after the one the watcher joined shows its wild tile in the 财神
// panel and its indicator face up on the wall at the back pointer, which
// the later back draws pass.
TEST_P(WatcherHand, EveryHandShowsItsWildTileAndIndicator) {
    Join();
    PlainSnapshot(13);
    Deliver(FrameBuilder(session::MSG_HAND_START).seat(4).values(2, 5, 3, 3));
    EXPECT_FALSE(form().VQ_Image.visible()) << "the hand start clears the panel";
    const int back = ds().MJFIRST;
    const float wallTop = tile(back).top(), wallLeft = tile(back).left();
    const int side = back / 34;
    Deliver(FrameBuilder(session::MSG_WILD_TILE).values(0, 0, 0x45, 0x44));
    EXPECT_EQ(ds().wildTile, 0x45);
    EXPECT_TRUE(form().VQ_Image.visible());
    EXPECT_EQ(form().VQ_Image.pictureId(), picture(144 + face(0, 0x45)));
    EXPECT_EQ(input::state.wallMark, back);
    ASSERT_LE(side, 3);
    const float lift[4] = {22, 20, 16, 20};
    EXPECT_EQ(tile(back).pictureId(), picture(36 * side + face(0, 0x44)));
    EXPECT_TRUE(tile(back).visible());
    EXPECT_FLOAT_EQ(tile(back).left(), wallLeft);
    EXPECT_FLOAT_EQ(tile(back).top(), wallTop - lift[side]);
    EXPECT_NE(ds().MJFIRST, back) << "the back draws go on behind the indicator";
}

// ---- bounds -----------------------------------------------------------------------------

// A discard from a hand record with no concealed tile takes no image: the
// seat's melds stay where they are and its count does not go below 0.
TEST_P(WatcherHand, DiscardFromAnEmptyHandRecordMovesNoMeld) {
    Join();
    Deliver(SeatSnapshot(4, 0, 60, 143, Exposed({0x29, 0x29, 0x29})));
    for (int r : {0, 2, 3}) Deliver(SeatSnapshot(kMask[r], 0, 60, 143, Concealed(13)));
    model::SeatHand& left = hand(1);
    ASSERT_EQ(left.concealedCount, 0);
    // The meld's images, wherever its slots are.
    struct Place {
        int image;
        float left, top;
    };
    std::vector<Place> meld;
    for (int i = 0; i <= 143; ++i)
        if (tile(i).visible() && tile(i).pictureId() == picture(face(1, 0x29))) meld.push_back({i, tile(i).left(), tile(i).top()});
    ASSERT_EQ(meld.size(), 3u);
    const int riverY = left.riverY;
    Deliver(Discard(4, 0x81));
    EXPECT_EQ(left.concealedCount, 0);
    for (const Place& p : meld) {
        EXPECT_FLOAT_EQ(tile(p.image).left(), p.left) << p.image;
        EXPECT_FLOAT_EQ(tile(p.image).top(), p.top) << p.image;
        EXPECT_EQ(tile(p.image).pictureId(), picture(face(1, 0x29))) << p.image;
    }
    EXPECT_NE(left.riverY, riverY) << "the river cursor still moves on";
    const int front = ds().MJPOINT;
    Deliver(Draw(4, 0));
    EXPECT_EQ(left.mj(left.firstConcealed).ind, front) << "the next tile takes the first concealed slot";
}

// The right seat's 25th river tile, from the snapshot or from a live
// discard: laid and counted, not recorded, and the watcher goes on.
TEST_P(WatcherHand, TwentyFifthRightRiverTileIsLaidEitherWay) {
    for (int fromSnapshot : {1, 0}) {
        SCOPED_TRACE(fromSnapshot ? "snapshot" : "live discard");
        hall->log.clear();
        Join();
        for (int r = 0; r <= 3; ++r)
            Deliver(SeatSnapshot(kMask[r], r == 3 ? 24 + fromSnapshot : 0, 100, 1, r == 3 ? Concealed(5) : Concealed(0)));
        ASSERT_EQ(vs().watchShow, -1);
        if (!fromSnapshot) Deliver(Discard(1, 0x81));
        EXPECT_EQ(vs().riverCount, 25);
        EXPECT_TRUE(tile(session::state.lastInd).visible());
        EXPECT_EQ(std::find(hall->log.begin(), hall->log.end(), "restore"), hall->log.end());
    }
}

// ---- the message lines ----------------------------------------------------------------

// A watcher has no ready button and no countdown: nothing tells it to go on,
// whether the hand ends on its score items or as a drawn hand.
TEST_P(WatcherHand, MessageLinesSayNothingAboutContinuing) {
    struct Case {
        const char* name;
        std::function<void()> end;
    } cases[] = {
        {"score items", [] { for (uint8_t mask : kMask) Deliver(ScoreItems(mask)); }},
        {"drawn hand", [] {
             for (uint8_t mask : kMask)
                 Deliver(FrameBuilder(session::MSG_SETTLEMENT).seat(mask));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Join();
        PlainSnapshot(13);
        c.end();
        for (int line = 0; line <= 1; ++line) {
            const platform::ListBox& box = form().Sysmsg(line);
            for (int i = 0; i < box.listCount(); ++i) {
                EXPECT_EQ(box.list(i).find("继续"), std::string::npos) << box.list(i);
                EXPECT_EQ(box.list(i).find("秒内开始"), std::string::npos) << box.list(i);
            }
        }
        EXPECT_FALSE(form().Number.visible());
    }
}

// ---- picture ----------------------------------------------------------------------------

// A watched hand revealed at the end of the hand: the snapshot's pung with
// the kong tile added over it, a chow claimed after the snapshot, and the
// concealed tiles face up in order; the other seats' hands open too.
TEST_P(WatcherHand, RevealPicture) {
    const char* names[4] = {"东家", "南家", "西家", "北家"};
    Join(3, 4, 0x23, 0x22);
    const std::vector<Pair> watched = {{0x10, 0x11}, {0x10, 0x11}, {0x10, 0x84}, {0x10, 0x85}, {0x10, 0x87},
                                       {0x10, 0x88}, {0x10, 0x89}, {0x10, 0x22}, {0x10, 0x23}, {0x10, 0x24}};
    Deliver(SeatSnapshot(8, 7, 90, 141, Exposed({0x45, 0x45, 0x45}) + watched));
    Deliver(SeatSnapshot(4, 8, 90, 143, Exposed({0x11, 0x11, 0x11, 0x11}) + Concealed(10, 0)));
    Deliver(SeatSnapshot(2, 7, 90, 143, Exposed({0x87, 0x88, 0x89}) + Concealed(10, 0)));
    Deliver(SeatSnapshot(1, 7, 90, 145, Exposed({0x23}) + Concealed(13, 0)));
    for (int s = 0; s <= 3; ++s) {
        form().Nid(s).setCaption(names[s]);
        form().Cash(s).setCaption("12800金币");
    }
    const model::SeatHand& own = hand(0);
    const int pungMiddle = own.mj(2).ind;
    Deliver(Draw(8, 0x45));
    const int added = own.mj(own.firstConcealed + own.concealedCount - 1).ind;
    Deliver({Operation(8, OP_SINGLE_KONG, 0x45, 0x45, 0x45), Draw(8, 0x29), Discard(8, 0x29), Draw(1, 0),
             Discard(1, 0x86), Operation(8, OP_CHOW, 0x84, 0x85, 0x86), Discard(8, 0x11), Draw(4, 0),
             Discard(4, 0x13), Draw(2, 0), Discard(2, 0x27), Draw(1, 0), Discard(1, 0x17), Draw(8, 0x25),
             Operation(8, OP_WIN, 0x25, 0x25, 0x25)});
    for (const auto& [mask, count] : {std::pair{4, 10}, {2, 10}, {1, 13}})
        for (const Bytes& f : ShowHand(static_cast<uint8_t>(mask), count)) Deliver(f);

    EXPECT_FLOAT_EQ(tile(added).left(), tile(pungMiddle).left());
    EXPECT_FLOAT_EQ(tile(added).top(), tile(pungMiddle).top() - 18 * scale());
    EXPECT_EQ(tile(added).pictureId(), picture(face(0, 0x45)));
    EXPECT_EQ(WatchedCodes(), (std::vector<int>{0x11, 0x22, 0x23, 0x24, 0x25, 0x87, 0x88, 0x89}));
    for (int j = own.firstConcealed; j < own.firstConcealed + own.concealedCount; ++j)
        EXPECT_EQ(tile(own.mj(j).ind).pictureId(), picture(model::TilePictureCode(4, own.mj(j).value))) << j;
    save(small() ? "watcher-reveal-small.png" : "watcher-reveal.png");
}

INSTANTIATE_TEST_SUITE_P(Layouts, WatcherHand, ::testing::Bool(), layoutName);

}  // namespace
}  // namespace watcher_test
