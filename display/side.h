#pragma once
// The watcher's view of a hand: what the server announces during a hand,
// drawn for a client started as a watcher. Every concealed tile stays face
// down, the watched seat's included. The dispatcher calls these in place of
// the player path's procedures while watchMode is set; the table is first
// drawn whole from the server's snapshot (the seat snapshots lay the tiles in
// play, then ShowIndicatorTile and FillRiversFaceDown finish the picture).
//
// A failure these procedures cannot carry on from (an image, slot, stack or
// river index outside its table) restores the hall window and ends the
// program; nothing is ever read or written out of bounds.
#include <cstdint>

#include "platform/array.h"

namespace display {

// A seat's discard: remembered as the last discard, spoken, shown enlarged
// at the table centre for a second (once watchShow is set) and laid into the
// discarder's rows at once, on the image of its last concealed tile.
void ShowDiscardWatch(uint8_t seatMask, int16_t tile);

// Tiles reaching a seat: a deal batch (count 6, tiles(0..5)), a draw or a
// flower's replacement (count 1, tiles(3)), taken from the wall's front, or
// its back (walked in pairs) for the replacement after a kong, and stood face
// down in the seat's hand. Only the watched seat's codes are recorded.
// With replacesFlower set the flower leaves the hand first (into the tray the
// dispatcher shows): the image of the seat's last concealed tile is hidden
// and that slot is given up (on the watched seat the flower's code is taken
// out of the record), so a hand keeps its size however many flowers come.
void ReceiveTilesWatch(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles,
                       int16_t replacesFlower = 0);

// A chow, pung, kong or win the server announces for a seat: for another
// seat (once watchShow is set) the bubble, banner and voice with a pause of
// two seconds; then the meld recorded and laid out, the first winner marked
// on the score board, and the side seats' tiles stacked again.
void ApplyOperationWatch(int16_t kind, uint8_t seatMask, const platform::Array<int16_t, 0, 2>& tiles);

// The indicator tile of a hand the watcher saw start: the server turns it up
// at the back of the wall, so the wall tile at the back pointer lies face up
// on the wall (remembered as wallMark) and the back draws go on behind it.
void TurnUpIndicatorWatch();

// The snapshot's indicator tile, face up on image e, lying on the wall at the
// back pointer (the wall's sides counted as 34 positions each).
void ShowIndicatorTile(int16_t e);

// Every seat's discards of the snapshot laid face down in its rows, on the
// images that follow in the wall run, as far as the run goes. Leaves the last
// tile laid as the last discard (lastInd, lastSeat, lastRiverX/Y).
void FillRiversFaceDown();

// Where the watcher lays a meld's tile images: one rule, at the layout's
// scale, for the melds a claim lays and for those the snapshot lays, with
// tileW/tileH of the seat at the meld size. layer: 0 to the front, 1 to the
// back, -1 unchanged.
struct MeldPlace {
    float left, top;
    int layer;
};
// Meld slot s of relative seat rel.
MeldPlace MeldSlotPlace(int rel, int s);
// A kong's fourth tile, over the middle tile in slot middle.
MeldPlace KongFourthPlace(int rel, int middle);
// Tile f (from 0) of a seat's red-dragon stack (redDragon) or wild-tile
// stack; layer -1: each path stacks these in its own order.
MeldPlace StackPlace(int rel, bool redDragon, int f);

// The end of a hand as the watcher shows it, one line of the debug log for a
// check against the server: the watched seat's tiles (its record, sorted as
// the reveal shows them, and how many of them do not show their face), and
// how many tiles each seat's hand record held when the hands were revealed,
// each seat named by its mask.
void LogWatchedHand();

}  // namespace display
