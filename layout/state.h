#pragma once
// The module state of the layout folder: one struct, one global instance,
// reset by tests.
#include <cstdint>

#include "platform/array.h"

namespace layout {

struct State {
    // Per toolbar button AnNiu(0..8): -1 while its hover picture is shown.
    platform::Array<int16_t, 0, 8> btnHover;
    // -1 once the game-start frames were seen and the seat draw is due.
    int16_t gameStartSeen = 0;

    // Values of the discard, claim, flower, scheduler and dispatcher paths
    // that the table clear and the wall building start afresh. They are
    // kept here until the folders that fill them take them over.
    platform::Array<int16_t, 0, 15> opInd;   // the claim path's image list
    platform::Array<int16_t, 0, 15> opTile;
    platform::Array<int16_t, 0, 15> opSeat;
    int16_t opCount = 0;
    platform::Array<int16_t, 0, 1> diceValues;
    int16_t scoreFrames = 0;
    platform::Array<int16_t, 0, 4> showList;
    platform::Array<int16_t, 0, 4> showListOn;
    int16_t showListSet = 0;
    int16_t drawFrames = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace layout
