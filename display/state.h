#pragma once
// The module state of the table display folder: one struct, one global
// instance, reset by tests.
#include <cstdint>

#include "platform/array.h"

namespace display {

struct State {
    // -1: the next drawn tile comes from the front of the wall; 0: from the
    // back (the replacement draw after a kong). Back to -1 after every
    // received tile and every hand reset.
    int16_t frontDraw = -1;
    // Tile codes of each other seat's revealed hand, in arrival order; 0 is
    // a free position.
    platform::Array<platform::Array<int16_t, 0, 20>, 1, 3> revealSlot;
    // Image list of one seat's discard rows and its length.
    platform::Array<int16_t, 0, 23> riverInd;
    int16_t riverCount = 0;
    // Relative seat of the first winner of the hand; -1 for none.
    int16_t winSeat = -1;
    // The 51 result items of each relative seat for the current hand, one
    // score-items frame per seat.
    platform::Array<platform::Array<int16_t, 0, 50>, 0, 3> roundItems;
    // Money result of the current hand per relative seat (negative = lost).
    platform::Array<double, 0, 3> roundValue;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace display
