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
    // Whole amounts, kept in 64 bits so no coin of a large result is lost.
    platform::Array<int64_t, 0, 3> roundValue;
    // Running money total of the game per relative seat; the game start sets
    // it back to 0.
    platform::Array<int64_t, 0, 3> totalValue;

    // -1 after a kong, so the replacement draw that follows does not move
    // the waiting discard (model lastTile, session lastInd) again.
    int16_t lastTaken = 0;

    // Other seats' concealed kongs: the image shown face up on top, its tile
    // code and side; opCount entries used.
    platform::Array<int16_t, 0, 15> opInd;
    platform::Array<int16_t, 0, 15> opTile;
    platform::Array<uint8_t, 0, 15> opSeat;
    uint8_t opCount = 0;

    // The watcher's table: -1 once it has been drawn whole from the server's
    // snapshot; from then on a discard is shown enlarged at the centre and
    // another seat's claim is announced, each with its pause. Never cleared.
    int16_t watchShow = 0;
    // The discarder's river cursor before the latest discard was laid in its
    // rows, so that a claim can put the cursor back (watcher's table).
    int16_t lastRiverX = 0;
    int16_t lastRiverY = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace display
