#pragma once
// The module state of the automatic play folder: one struct, one global
// instance, reset by tests.
#include <cstdint>

#include "platform/array.h"

namespace autoplay {

// A table of 16-bit values by suit index (0 honours, 1 bamboo,
// 2 characters, 3 dots) and rank 1 to 9.
using SuitRankTable = platform::Array<platform::Array<int16_t, 1, 9>, 0, 3>;

struct State {
    // The hand evaluator's working tables. They keep what the last
    // evaluation left; every evaluation rebuilds tileCounts and meldTiles
    // first, so nothing needs clearing between hands.
    SuitRankTable tileCounts;  // tiles of the own concealed hand not yet put into melds
    SuitRankTable meldTiles;   // tiles the current evaluation has put into melds
    SuitRankTable tileWeight;  // neighbourhood weight of each rank of the suit being evaluated

    // The result of the last DecideClaim: after a chow the hand slots of
    // the two partner tiles, lower rank first; after a pung the claimed
    // tile code and 0.
    int16_t claimFirst = 0;
    int16_t claimSecond = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace autoplay
