#pragma once
// The frame codec: every message between the client and the game server is
// one frame of exactly 272 bytes on the TCP stream, back to back, with no
// length, separator or checksum.
//
//   bytes 0-1    0
//   bytes 2-3    message type, big-endian (the receiver reads byte 3 only)
//   byte  5      flag2
//   byte  6      seat mask (the receiver keeps its low four bits)
//   byte  7      flag4
//   bytes 8-15   value(0) to value(3), 16-bit two's complement, big-endian
//   bytes 16-259 payload (chat text, the operation detail byte 17, ...)
//   bytes 260-261 the session token the server set last, echoed back
//   bytes 262-271 0
//
// Senders fill a fresh, all-zero MessageInfo of their own and hand it to
// QueueFrame; the receive pump decodes each frame into session::state.rinfo
// (never cleared: fields a type does not decode keep what an earlier frame
// left) and keeps the raw bytes in session::state.rawFrame.
#include <array>
#include <cstdint>

#include "platform/array.h"

namespace session {

// Operation kinds: value(0) of MSG_OPERATION, and the offer bits of MSG_TURN.
constexpr int16_t OP_PASS = 1;
constexpr int16_t OP_CHOW = 4;
constexpr int16_t OP_PUNG = 8;
constexpr int16_t OP_EXPOSED_KONG = 16;
constexpr int16_t OP_CONCEALED_KONG = 32;
constexpr int16_t OP_SINGLE_KONG = 64;
constexpr int16_t OP_WIN = 128;

struct Rings;

constexpr int frameBytes = 272;
using FrameBytes = std::array<uint8_t, frameBytes>;

// The message types (the number in bytes 2-3). "both" = the client sends it
// as a request and the server sends it as an announcement.
constexpr int16_t MSG_DEAL = 1;               // s>c tiles dealt to the frame seat
constexpr int16_t MSG_DISCARD = 2;            // both
constexpr int16_t MSG_GAME_START = 3;         // s>c one frame per seat with its login name
constexpr int16_t MSG_HAND_START = 4;         // s>c dealer and dice
constexpr int16_t MSG_DRAW = 5;               // s>c one tile drawn by the frame seat
constexpr int16_t MSG_TURN = 6;               // s>c the seat to act and what it may do
constexpr int16_t MSG_OPERATION = 7;          // both: claim request / announced chow, pung, kong, win
constexpr int16_t MSG_DEALER_BET = 8;         // both
constexpr int16_t MSG_SETTLEMENT = 9;         // s>c one frame per seat with its money lines
constexpr int16_t MSG_FLOWER = 10;            // s>c flower replacement
constexpr int16_t MSG_WILD_TILE = 14;         // s>c the wild tile and its indicator
constexpr int16_t MSG_SHOW_HAND = 15;         // s>c a seat's concealed tiles at the end of a hand
constexpr int16_t MSG_CONTINUE = 16;          // both: ready / leaving; the server's continuation
constexpr int16_t MSG_SCORE_ITEMS = 17;       // s>c one frame per seat with its score items
constexpr int16_t MSG_LOGIN = 18;             // both: the login frame; the login result
constexpr int16_t MSG_CHAT = 19;              // both: chat or system text
constexpr int16_t MSG_PLAYER_INFO = 20;       // s>c one player's information
constexpr int16_t MSG_PLAYER_LEFT = 21;       // s>c
constexpr int16_t MSG_TABLE_CLOSED = 22;      // s>c with a server text
constexpr int16_t MSG_PLAYER_READY = 23;      // s>c a player's ready mark
constexpr int16_t MSG_KEEPALIVE = 24;         // c>s
constexpr int16_t MSG_RECONNECT = 28;         // c>s
constexpr int16_t MSG_RECONNECT_RESULT = 29;  // s>c
constexpr int16_t MSG_SEAT_SNAPSHOT = 40;     // s>c watch mode: one frame per seat with its tiles
constexpr int16_t MSG_TABLE_SNAPSHOT = 41;    // s>c watch mode: the table's header
// Not a wire type: the decoder gives it to a flower frame for the own seat
// whose value(3) is 0, so that the dispatcher passes it over.
constexpr int16_t MSG_OWN_FLOWER_PASSED = 100;

// The message record.
struct MessageInfo {
    int16_t itype = 0;   // message type
    uint8_t flag2 = 0;   // frame byte 5
    uint8_t seat = 0;    // seat mask; in a received chat line the sender's relative seat
    uint8_t flag4 = 0;   // frame byte 7
    // value(0) to value(3) travel in bytes 8 to 15; value(4) to value(11)
    // only in a received deal.
    platform::Array<int16_t, 0, 11> value;
    int16_t count = 0;  // frame byte 8 of a received deal
};

// Encodes the record into a frame and appends it to the send ring, then arms
// the send pump. A negative value(i) is left with its bit 15 cleared in the
// caller's record (its wire bytes are its 16-bit two's complement either
// way). A chat frame takes chatText (at most 100 characters, GBK) and
// empties it; with no text nothing is queued. An operation frame takes
// opDetail into byte 17 and sets it back to 0. When the send ring has no room
// for a whole frame (the socket has been down for a long time), the frame is
// refused and the refusal written to the debug log: frames already waiting
// are never overwritten.
void QueueFrame(MessageInfo& info);

// The frame QueueFrame would queue, without touching the ring or the send
// pump (the same effects on the caller's record, chatText and opDetail).
// Returns false when nothing is to be queued (a chat frame with no text).
bool EncodeFrame(MessageInfo& info, FrameBytes& frame);

// Takes the frame at recvRead out of the receive ring into rawFrame and
// rinfo, shows the text of a chat frame, and moves recvRead on by exactly one
// frame whatever happens while decoding, so the stream stays on the frame
// grid. Called only while a whole frame waits.
void ReadServerFrame(Rings& ring);

}  // namespace session
