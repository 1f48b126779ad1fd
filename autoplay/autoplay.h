#pragma once
// The automatic player: answers the claim offer and discards for the own
// seat when the player does not.
//
// How it is called:
//  - The scheduler's turn countdown, when it runs out while claimState is
//    below 2: it sets claimState to 3 and stops the countdown; then, when the
//    own seat holds concealed tiles, outside robot mode AutoPlaySimple, in
//    robot mode AutoPlaySmart while autoFollow is 0 and AutoPlaySimple once
//    it is set.
//  - The dispatcher, at the end of every MSG_TURN whatever seat it names
//    (for the own seat after it has taken in the offer, set canDiscard and
//    started the countdown): when autoFollow is set and autoHold is 0,
//    AutoPlaySimple at once, then canDiscard 0, the countdown stopped and its
//    display hidden.
// AutoPlaySmart's kong goes out without a choice row only while claimState
// is 3, which the scheduler's call provides.
//
// Both send their requests through the table input's senders, so a watcher's
// player queues nothing, at most one answer per offer
// (opSent) and one discard per turn, move the discarded tile's image to the
// table centre at once, and after an own chow set autoFollow. A failure
// inside either restores the hall window and ends the program.

namespace autoplay {

// Passes when the offer is unanswered and, when the own hand must discard,
// discards the last concealed tile (the one just drawn).
void AutoPlaySimple();
// Claims by priority (win, kong, pung, chow) where the hand evaluator and the
// kong options approve, else passes; then, when the hand must discard and
// nothing was claimed, discards the tile the evaluator picks.
void AutoPlaySmart();

}  // namespace autoplay
