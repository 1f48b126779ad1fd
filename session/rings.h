#pragma once
// The receive and send rings of the game stream: fixed arrays of 128 frames
// each, with read and write indexes taken modulo their size. Equal indexes
// mean empty; the bytes waiting are (write + size - read) mod size. Frames
// are written and read whole, so the read indexes stay multiples of the
// frame size and a frame never wraps around a ring's end.
#include <cstdint>

#include "platform/array.h"

namespace session {

constexpr int32_t ringSize = 34816;  // 128 frames
constexpr int32_t frameSize = 272;

struct Rings {
    platform::Array<uint8_t, 0, ringSize - 1> recvRing;  // received bytes, in arrival order
    int32_t recvRead = 0;   // next byte to decode
    int32_t recvWrite = 0;  // where the next received byte goes
    platform::Array<uint8_t, 0, ringSize - 1> sendRing;  // frames waiting to be sent, back to back
    int32_t sendRead = 0;   // next byte to send
    int32_t sendWrite = 0;  // where the next queued frame goes
};

// Bytes received and not yet decoded.
int32_t RecvWaiting(const Rings& rings);

// Drops every frame still waiting in either ring (before the next hand).
// The receive side drops only whole frames: the bytes of a frame that has
// partly arrived are moved to the start of the ring and kept, so the rest of
// that frame completes it when it comes and every later frame stays aligned.
// The send pump takes one whole frame a run, so the send ring never holds
// part of a frame and is simply emptied.
void DropWaitingFrames(Rings& rings);

// The receive ring when a lost link is given up for a new one: the bytes of
// a frame that had partly arrived are dropped, since the rest of it went
// with the old link and would put every later frame off its place. Whole
// frames waiting stay, to be carried out in their turn.
void DropPartialFrame(Rings& rings);

// The session token (bytes 260 and 261) of the last whole frame waiting in
// the receive ring, a reconnect result left out as the dispatcher leaves it
// out; false, with token untouched, when no such frame waits.
bool LastWaitingToken(const Rings& rings, uint8_t (&token)[2]);

}  // namespace session
