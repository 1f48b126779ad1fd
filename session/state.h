#pragma once
// The module state of the session folder: one struct, one global instance,
// reset by tests.
#include <string>

#include "platform/array.h"
#include "session/rings.h"

namespace session {

struct State {
    // The receive and send rings with their indexes; they live for the
    // whole run, only the indexes are reset.
    Rings rings;
    // The players' login names of the current game by absolute seat index,
    // filled by the frame decoding from the game-start frames.
    platform::Array<std::string, 0, 3> seatNames;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace session
