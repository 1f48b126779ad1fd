#pragma once
// The module state of the table input folder: one struct, one global
// instance, reset by tests.
#include <cstdint>

#include "platform/array.h"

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
    // The own hand slots the player chose for the claim just requested: the
    // lower and the higher tile of a chow; the first own tile of a kong, or
    // the slot of the added tile of a one-tile kong.
    platform::Array<int16_t, 0, 1> chowChoice;
    platform::Array<int16_t, 0, 0> kongChoice;
    // The player pressed the ready button.
    int16_t readyClicked = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace input
