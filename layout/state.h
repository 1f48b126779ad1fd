#pragma once
// The module state of the layout folder: one struct, one global instance,
// reset by tests.
#include <cstdint>

#include "platform/array.h"

namespace layout {

struct State {
    // Width and height of a tile image per table side (relative seat: 0
    // bottom, 1 left, 2 top, 3 right). The table reset sets the wall sizes;
    // every drawing step sets its own before it places images.
    platform::Array<int16_t, 0, 3> tileW;
    platform::Array<int16_t, 0, 3> tileH;

    // Per toolbar button AnNiu(0..8): -1 once pressed for the current hand,
    // and -1 while its hover picture is shown.
    platform::Array<int16_t, 0, 8> btnDone;
    platform::Array<int16_t, 0, 8> btnHover;
    // -1 once the game-start frames were seen and the seat draw is due.
    int16_t gameStartSeen = 0;
    // -1 while a hand has started and is not yet settled.
    int16_t handOpen = 0;
    // -1 while the own camera captures (and its preview covers the avatar).
    int16_t cameraOn = 0;

    // Values of the discard, claim, flower, scheduler and dispatcher paths
    // that the table clear and the wall building start afresh. They are
    // kept here until the folders that fill them take them over.
    int16_t lastInd = -1;    // tile image of the pending discard; -1 none
    int16_t blinkPrev = -1;  // tile image the blink task lit last; -1 none
    int16_t watchMode = 0;   // -1 while the client watches another player's seat
    platform::Array<int16_t, 0, 15> opInd;   // the claim path's image list
    platform::Array<int16_t, 0, 15> opTile;
    platform::Array<int16_t, 0, 15> opSeat;
    int16_t opCount = 0;
    platform::Array<int16_t, 0, 1> diceValues;
    int16_t opDetail = 0;
    int16_t scoreFrames = 0;
    platform::Array<int16_t, 0, 4> showList;
    platform::Array<int16_t, 0, 4> showListOn;
    int16_t showListSet = 0;
    int16_t flowerPending = 0;
    int16_t drawFrames = 0;
    platform::Array<int16_t, 1, 3> flowerCount;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace layout
