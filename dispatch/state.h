#pragma once
// The module state of the dispatcher folder: one struct, one global
// instance, reset by tests.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace dispatch {

struct State {
    // The wild tile of the hand (a TileCode); -1 from the hand reset until
    // the server announces it. Once it is above 0 the own hand's sort
    // redraws only the slots whose code changed.
    int16_t wildTile = -1;
    // The indicator tile turned up in the wall.
    int16_t flipTile = 0;
    // -1 while a hand is in progress (from the wall building to its end).
    int16_t inGame = 0;
    // Frames received so far in a one-frame-per-seat sequence.
    int16_t seatMsgCount = 0;
    // Settlement frames received for this hand.
    int16_t settleFrames = 0;
    // Per relative seat up to 8 tile images brought to the front when the
    // watcher's display redraws a hand: entries 0 to 3 the red-dragon stack,
    // 4 to 7 the wild-tile stack (counted by SeatHand::frontLow and frontHigh).
    platform::Array<platform::Array<int16_t, 0, 7>, 0, 3> meldInd;
    // Copies of each tile exposed at the table this hand, by suit index
    // (0 honours, 1 bamboo, 2 characters, 3 dots) and rank; cleared at each
    // hand start. Only the hand evaluator reads it.
    platform::Array<platform::Array<int16_t, 1, 9>, 0, 3> seenTiles;
    // The wall pointers: MJPOINT the position of the next tile drawn from
    // the front, MJFIRST that of the next replacement draw from the back.
    int16_t MJPOINT = 0;
    int16_t MJFIRST = 0;
    // The session token of the last frame received (bytes 260 and 261),
    // echoed in every frame the client sends; a reconnect result leaves it
    // as it was. Never cleared.
    platform::Array<uint8_t, 0, 1> sessionToken;

    // The hand start whose dealer bet is asked (seat mask, then the four
    // dice as the frame gave them), while betAskOpen is -1: from the hand
    // start to its deal. betAskHand is the hand number it gave; every end of
    // a table sets the hand number back to 0, so a hand start after a table
    // that ended during the bets never passes for this one.
    platform::Array<int16_t, 0, 4> betAsk;
    int16_t betAskOpen = 0;
    int16_t betAskHand = 0;

    // The voice assignment: the variants already given in this assignment
    // (-1 taken), and per relative seat the copy of its voice set that the
    // sound settings restore when the dialect is switched back.
    platform::Array<int16_t, 0, 5> femaleVoiceTaken;
    platform::Array<int16_t, 0, 5> maleVoiceTaken;
    platform::Array<std::string, 0, 3> voiceSet;
    // Own flower replacements still due, and the same per other relative
    // seat (entry 0 unused): raised by each flower announcement, taken off
    // by the tile intake as it places the replacement tile, zeroed when the
    // walls of a hand are built.
    int16_t flowerPending = 0;
    platform::Array<int16_t, 0, 3> flowerCount;
    // Per-hand counters and lists of the hand's frames, started afresh by
    // the hand reset and the wall building.
    platform::Array<int16_t, 0, 1> diceValues;
    int16_t scoreFrames = 0;
    platform::Array<int16_t, 0, 4> showList;
    platform::Array<int16_t, 0, 4> showListOn;
    int16_t showListSet = 0;
    int16_t drawFrames = 0;
    // The wall run of a watcher's snapshot: the tiles in play are laid on the
    // images from MJPOINT on, wallRunPos counting those taken (the next is
    // (MJPOINT + wallRunPos) mod 144). wallRunEnd is the largest front counter
    // of the snapshot's seat frames (the run's bound, and how far MJPOINT
    // moves), wallRunMin the smallest back counter (how far MJFIRST moves);
    // wallRunCount holds each relative seat's number of discards.
    int16_t wallRunPos = 0;
    int16_t wallRunEnd = 0;
    int16_t wallRunMin = 0;
    platform::Array<int16_t, 0, 3> wallRunCount;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace dispatch
