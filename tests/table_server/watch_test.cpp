// The frames that put a watcher at the table, byte for byte as the client
// decodes them, and the wall counters against the watcher's own picture of
// the wall: the cut it derives from the dealer and the dice, the tiles in
// play laid from there, the rest of the wall drawn up to the back pointer
// the counters move, and every later draw walking that wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "frame.h"
#include "rules.h"
#include "watch.h"

using namespace table_server;
using rules::Meld;
using rules::MeldKind;

namespace {

TEST(WatchSnapshot, TheTableSnapshotCarriesDealerDiceWildAndIndicatorInTheLowBytes) {
    watch::TableView t;
    t.dealer = 3;
    t.dice = {6, 2};
    t.wild = 0x45;
    t.indicator = 0x44;
    const Frame f = watch::tableSnapshot(t);
    Frame expected{};
    expected[3] = 41;
    expected[6] = 8;  // the dealer's mask
    expected[9] = 6;
    expected[11] = 2;
    expected[13] = 0x45;
    expected[15] = 0x44;
    EXPECT_EQ(f, expected);
}

// One seat's frame for each of a few seats: the kind byte and the tile of
// every pair, the discard count in byte 7 and the counters in bytes 11 and
// 15; nothing else is written.
TEST(WatchSnapshot, SeatSnapshotsListMeldTilesExposedAndConcealedTilesAfterThem) {
    watch::TableView t;
    t.dealer = 0;
    t.watchedSeat = 2;
    t.wild = 0x29;
    t.indicator = 0x28;
    t.seats[0] = {{{MeldKind::Chow, 0x23}, {MeldKind::Pung, 0x15}, {MeldKind::ConcealedKong, 0x81}},
                  {0x45, 0x11},
                  5};
    t.seats[1] = {{{MeldKind::AddedKong, 0x29}}, {0x47, 0x12, 0x88, 0x12}, 0};
    t.seats[2] = {{{MeldKind::ExposedKong, 0x17}}, {0x89, 0x21, 0x45, 0x11, 0x29, 3 /* a flower is no tile */}, 7};
    t.seats[3] = {{}, {0x31, 0x41}, 1};  // 0x31 is no tile either
    t.wallLeft = 70;
    // Tiles in play: 3 + 3 + 4 + 2, 4 + 4, 4 + 5, 1; the indicator; 13 discards.
    const int inPlay = 12 + 8 + 9 + 1 + 1 + 13;
    const watch::WallCounters c = watch::wallCounters(inPlay, t.wallLeft);
    ASSERT_EQ(c.front, 44);
    ASSERT_EQ(c.back, 143 - 30);  // 144 - 44 - 70 = 30 flowers laid aside (never so many, but the rule holds)

    struct Case {
        int seat;
        uint8_t discards;
        std::vector<uint8_t> pairs;  // from byte 16
    };
    const std::vector<Case> cases = {
        {0, 5, {0x20, 0x23, 0x20, 0x24, 0x20, 0x25, 0x20, 0x15, 0x20, 0x15, 0x20, 0x15, 0x20, 0x81, 0x20, 0x81,
                0x20, 0x81, 0x20, 0x81, 0x10, 0x00, 0x10, 0x00}},
        {1, 0, {0x20, 0x29, 0x20, 0x29, 0x20, 0x29, 0x20, 0x29, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00, 0x10, 0x00}},
        // The watched seat: its own tiles, in suit order (bamboo, characters, dots, honours).
        {2, 7, {0x20, 0x17, 0x20, 0x17, 0x20, 0x17, 0x20, 0x17, 0x10, 0x21, 0x10, 0x29, 0x10, 0x45, 0x10, 0x89,
                0x10, 0x11}},
        {3, 1, {0x10, 0x00}},
    };
    for (const Case& k : cases) {
        const Frame f = watch::seatSnapshot(t, k.seat);
        Frame expected{};
        expected[3] = 40;
        expected[6] = static_cast<uint8_t>(1 << k.seat);
        expected[7] = k.discards;
        expected[11] = static_cast<uint8_t>(c.front);
        expected[15] = static_cast<uint8_t>(c.back);
        std::copy(k.pairs.begin(), k.pairs.end(), expected.begin() + 16);
        EXPECT_EQ(f, expected) << "seat " << k.seat << ": " << hexDump(f);
    }
}

// The watcher's side, as it derives it: the cut from the dealer (relative
// to the watched seat) and the two dice, the back pointer two places behind,
// then the completion with the counters of the four seat snapshots.
struct WatcherWall {
    int point = 0;  // front pointer after the completion
    int first = 0;  // back pointer after the completion
    std::set<int> inPlay;  // images the tiles in play were laid on
    std::set<int> wall;    // images showing the rest of the wall
};

WatcherWall complete(int dealerRel, int d0, int d1, int front, int back) {
    WatcherWall w;
    const int cut = ((((dealerRel + 13 - d0) % 4) * 17 + d0 + d1) * 2) % 144;
    int first = (cut + 142) % 144;
    for (int k = 0; k < front; ++k) w.inPlay.insert((cut + k) % 144);
    const bool even = (143 - back) % 2 != 0;
    first = even ? (first + 144 + back - 3) % 144 : (first + back + 1) % 144;
    const int s = (cut + front) % 144;
    if (s >= first) {
        for (int k = s; k <= 143; ++k) w.wall.insert(k);
        for (int k = 0; k <= first; ++k) w.wall.insert(k);
    } else {
        for (int k = s; k <= first; ++k) w.wall.insert(k);
    }
    if ((143 - back) % 2 == 1)
        w.wall.erase((first + 143) % 144);
    else
        w.wall.insert((first + 1) % 144);
    w.point = s;
    w.first = first;
    return w;
}

TEST(WatchSnapshot, WallCountersGiveTheWatcherAWallOfTheTilesLeftWhereverItSits) {
    int cases = 0;
    for (int flowers = 0; flowers <= 8; ++flowers)
        for (int front : {54, 61, 80, 99, 120}) {
            const int left = 144 - front - flowers;
            if (left < 16) continue;
            const watch::WallCounters c = watch::wallCounters(front, left);
            ASSERT_EQ(c.front, front);
            ASSERT_GE(c.back, 0);
            ASSERT_LE(c.back, 143);
            for (int dealerRel = 0; dealerRel < 4; ++dealerRel)
                for (int d0 = 1; d0 <= 6; ++d0)
                    for (int d1 = 1; d1 <= 6; ++d1) {
                        SCOPED_TRACE(::testing::Message() << "flowers " << flowers << ", front " << front
                                                          << ", dealer " << dealerRel << ", dice " << d0 << d1);
                        const WatcherWall w = complete(dealerRel, d0, d1, c.front, c.back);
                        ASSERT_EQ(static_cast<int>(w.wall.size()), left);
                        for (int k : w.wall) ASSERT_EQ(w.inPlay.count(k), 0u) << "wall drawn over a tile in play at " << k;
                        // Every way the rest of the hand may draw: a tiles from the
                        // front, the others from the back, walked in pairs, up to
                        // the end of a hand, which leaves at least 8 in the wall
                        // (16 kept back, less the replacements of at most 8 flowers).
                        const int drawable = left - 8;
                        for (int a = 0; a <= drawable; ++a) {
                            std::set<int> drawn;
                            int point = w.point, first = w.first;
                            for (int k = 0; k < a; ++k) {
                                drawn.insert(point);
                                point = (point + 1) % 144;
                            }
                            for (int k = a; k < drawable; ++k) {
                                drawn.insert(first);
                                first = first % 2 == 0 ? (first + 1) % 144 : (first + 141) % 144;
                            }
                            ASSERT_EQ(static_cast<int>(drawn.size()), drawable) << a << " from the front: a wall image drawn twice";
                            ASSERT_TRUE(std::includes(w.wall.begin(), w.wall.end(), drawn.begin(), drawn.end()))
                                << a << " from the front: a draw outside the wall";
                        }
                        ++cases;
                    }
        }
    EXPECT_GT(cases, 1000);
}

TEST(WatchSnapshot, MeldTilesAndTilesInPlay) {
    EXPECT_EQ(watch::meldTiles({MeldKind::Chow, 0x47}), (std::vector<rules::Tile>{0x47, 0x48, 0x49}));
    EXPECT_EQ(watch::meldTiles({MeldKind::Pung, 0x13}), (std::vector<rules::Tile>{0x13, 0x13, 0x13}));
    for (MeldKind k : {MeldKind::ExposedKong, MeldKind::ConcealedKong, MeldKind::AddedKong})
        EXPECT_EQ(watch::meldTiles({k, 0x82}).size(), 4u);
    const watch::SeatView full{{{MeldKind::ExposedKong, 0x11}, {MeldKind::ExposedKong, 0x12},
                                {MeldKind::ConcealedKong, 0x13}, {MeldKind::AddedKong, 0x14}},
                               {0x21, 0x21},
                               0};
    EXPECT_EQ(watch::tilesInPlay(full), 18) << "the most a seat lays: within the frame's 24 pairs";
}

}  // namespace
