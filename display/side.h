#pragma once
// The watcher's view of a hand: what the server announces during a hand,
// drawn for a client started as a watcher. Every concealed tile stays face
// down, the watched seat's included. The dispatcher calls these in place of
// the player path's procedures while watchMode is set.
//
// Not built yet: each call fails (a general failure), which abandons the
// rest of the frame as any failing statement of a case does; the receive
// pump goes on with the next frame.
#include <cstdint>

#include "platform/array.h"

namespace display {

// A seat's discard: remembered as the last discard, spoken, shown enlarged
// at the table centre and laid into the discarder's rows at once.
void ShowDiscardWatch(uint8_t seatMask, int16_t tile);

// Tiles reaching a seat: a deal batch (count 6, tiles(0..5)), a draw or a
// flower's replacement (count 1, tiles(3)), taken from the wall face down.
void ReceiveTilesWatch(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles);

// A chow, pung, kong or win the server announces for a seat, with its
// bubble, banner, voice and pause, and the meld laid out.
void ApplyOperationWatch(int16_t kind, uint8_t seatMask, const platform::Array<int16_t, 0, 2>& tiles);

}  // namespace display
