#pragma once
// How the server's small integers become seats, sides, winds and wall
// positions, one rule each for every case and display procedure.
//
// Wall positions 0 to 143 are the tile images MJ_Image(p); positions 36s to
// 36s + 35 are the wall in front of relative seat s, twelve columns of three
// (column c holds 36s + 3c to 36s + 3c + 2). All wall arithmetic is modulo 144.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace dispatch {

constexpr int16_t wallSize = 144;

// The relative seat (0 own, 1 left, 2 top, 3 right) of the seat with mask m,
// seen from the own seat mask.
int16_t RelativeSeat(uint8_t ownMask, uint8_t mask);
// The mask of relative seat j seen from the own seat mask.
uint8_t SeatMaskOf(uint8_t ownMask, int16_t relative);

// The wind character of a seat index 0 to 3 (North, West, South, East).
std::string WindCharacter(int16_t seatIndex);
// The PictureCode of the big wind tile of wind index w (bank 4).
int16_t BigWindTile(int16_t windIndex);

// Breaks the wall at a hand start: d is the dealer's relative seat, rolls
// the two rolls of two dice (zeros already turned into 1). Sets MJPOINT to
// the break and MJFIRST to the column just before it.
void BreakWall(int16_t dealer, const platform::Array<int16_t, 0, 3>& rolls);
// The wall position of the next drawn tile, moving the pointer it comes
// from: the front pointer by one, or the back pointer through its column
// and then to the first position of the column before.
int16_t TakeFromWall(bool fromFront);

}  // namespace dispatch
