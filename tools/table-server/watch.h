// What a watcher is told when it joins: the hand under way (or the one just
// played) described in one burst of frames, built here from plain values so
// that the frames can be checked byte for byte without a socket.
//
// The watcher lays the tiles in play out of its own picture of the wall: it
// cuts its wall from the dealer and the first two dice (pairs of wall
// positions, sides of 34), lays every exposed and concealed tile of the
// four seats, then the indicator, then each seat's discards face down on the
// images that follow one after the other from the cut, and draws the rest of
// the wall face down up to its back pointer. The two wall counters of the
// seat snapshots tell it how far the tiles in play reach and where the back
// pointer goes; wallCounters() chooses them so that the wall it draws holds
// exactly the tiles still in the server's wall.
#pragma once

#include <array>
#include <vector>

#include "frame.h"
#include "rules.h"

namespace table_server::watch {

// One seat as the snapshot describes it.
struct SeatView {
    std::vector<rules::Meld> melds;
    std::vector<rules::Tile> concealed;
    int river = 0;  // discards lying in the seat's rows; claimed ones are in a meld
};

struct TableView {
    int dealer = 0;                 // seat index
    std::array<int, 2> dice{1, 1};  // the first roll of the hand start
    rules::Tile wild = 0, indicator = 0;
    std::array<SeatView, 4> seats;
    int watchedSeat = 0;
    int wallLeft = 0;  // tiles still in the server's wall
};

// The tiles of a meld as they lie on the table: a chow's three, a pung's
// three, a kong's four (a concealed kong's too).
std::vector<rules::Tile> meldTiles(const rules::Meld& m);

// The tiles a seat snapshot lays from the wall: exposed and concealed.
int tilesInPlay(const SeatView& seat);

struct WallCounters {
    int front = 0;  // value(1): wall images the tiles in play take, indicator and discards included
    int back = 0;   // value(3): moves the watcher's back pointer
};

// inPlay: every tile the snapshot lays (the four seats' tiles, the indicator
// and every discard in a row); wallLeft: the tiles still in the wall. The
// rest of the 144 (flowers laid aside) take no wall image.
WallCounters wallCounters(int inPlay, int wallLeft);

// MSG_TABLE_SNAPSHOT: the dealer's mask, the first two dice, the wild tile
// and the indicator.
Frame tableSnapshot(const TableView& table);

// MSG_SEAT_SNAPSHOT of one seat: its mask, its discard count in byte 7, the
// wall counters in value(1) and value(3), then pairs of a kind byte and a
// tile from byte 16: 0x20 an exposed tile (every meld tile, sorted by the
// watcher itself), 0x10 a concealed tile. Another seat's concealed tiles go
// as tile 0: the watcher shows them face down, and the watched seat does not
// see them either.
Frame seatSnapshot(const TableView& table, int seat);

constexpr int kExposedKind = 0x20;
constexpr int kConcealedKind = 0x10;

}  // namespace table_server::watch
