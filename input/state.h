#pragma once
// The module state of the table input folder: one struct, one global
// instance, reset by tests.
#include <cstdint>

namespace input {

struct State {
    // -1 while the own seat may discard: set when the server gives the own
    // seat the turn with a hand of 3n + 2 tiles; cleared by a discard, the
    // claim buttons and the hand resets.
    int16_t canDiscard = 0;
    // -1 while automatic play keeps playing the hand; cleared per hand by the
    // wall building.
    int16_t autoFollow = 0;
    // -1 after an own chow was laid; cleared per hand by the wall building.
    int16_t chowLaid = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace input
