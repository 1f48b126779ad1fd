// The 272-byte frame of the table protocol as the server builds and reads it.
// Every message is one frame, back to back on the stream, no length prefix.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace table_server {

constexpr int kFrameSize = 272;
using Frame = std::array<uint8_t, kFrameSize>;

// Message types (bytes 2 and 3, big-endian).
enum MessageType : int {
    MSG_DEAL = 1,
    MSG_DISCARD = 2,
    MSG_GAME_START = 3,
    MSG_HAND_START = 4,
    MSG_DRAW = 5,
    MSG_TURN = 6,
    MSG_OPERATION = 7,
    MSG_DEALER_BET = 8,
    MSG_SETTLEMENT = 9,
    MSG_FLOWER = 10,
    MSG_WILD_TILE = 14,
    MSG_SHOW_HAND = 15,
    MSG_CONTINUE = 16,
    MSG_SCORE_ITEMS = 17,
    MSG_LOGIN = 18,
    MSG_CHAT = 19,
    MSG_PLAYER_INFO = 20,
    MSG_PLAYER_LEFT = 21,
    MSG_TABLE_CLOSED = 22,
    MSG_PLAYER_READY = 23,
    MSG_KEEPALIVE = 24,
    MSG_RECONNECT = 28,
    MSG_RECONNECT_RESULT = 29,
    MSG_SEAT_SNAPSHOT = 40,   // to a watcher: one seat's tiles in play
    MSG_TABLE_SNAPSHOT = 41,  // to a watcher: dealer, dice, wild tile and indicator of the hand
};

// Operation kinds: the bits of a claim offer and the kind of a claim.
enum OperationBits : int {
    OP_PASS = 1,
    OP_CHOW = 4,
    OP_PUNG = 8,
    OP_EXPOSED_KONG = 16,
    OP_CONCEALED_KONG = 32,
    OP_SINGLE_KONG = 64,
    OP_WIN = 128,
};

// Field offsets.
constexpr int kSeatByte = 6;
constexpr int kValueByte = 8;     // value(0) to value(3), two bytes each, high byte first
constexpr int kPayloadByte = 16;
constexpr int kTokenByte = 260;   // session token, two bytes

Frame makeFrame(int type, uint8_t seatMask);
int frameType(const Frame& f);  // bytes 2 and 3
uint8_t frameSeat(const Frame& f);  // byte 6, low four bits
void setValue(Frame& f, int i, int v);  // i in 0..3, 16-bit two's complement
int valueOf(const Frame& f, int i);     // unsigned 16-bit
void setToken(Frame& f, uint8_t a, uint8_t b);

// Text fields: single-byte characters up to the first zero byte, at most len bytes.
void putText(Frame& f, int offset, int len, const std::string& bytes);
std::string getText(const Frame& f, int offset, int len);
// Unsigned little-endian numbers of the player information record.
void putLE(Frame& f, int offset, int bytes, uint64_t v);

const char* typeName(int type);
std::string hexDump(const Frame& f);  // the frame's bytes in hex, trailing zeros left out

}  // namespace table_server
