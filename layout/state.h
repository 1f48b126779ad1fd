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


    void reset() { *this = State{}; }
};

extern State state;

}  // namespace layout
