#include "frame.h"

#include <cstdio>

namespace table_server {

Frame makeFrame(int type, uint8_t seatMask) {
    Frame f{};
    f[2] = static_cast<uint8_t>((type >> 8) & 0xFF);
    f[3] = static_cast<uint8_t>(type & 0xFF);
    f[kSeatByte] = seatMask;
    return f;
}

int frameType(const Frame& f) { return (f[2] << 8) | f[3]; }

uint8_t frameSeat(const Frame& f) { return f[kSeatByte] & 0x0F; }

void setValue(Frame& f, int i, int v) {
    const uint16_t u = static_cast<uint16_t>(v);
    f[kValueByte + 2 * i] = static_cast<uint8_t>(u >> 8);
    f[kValueByte + 2 * i + 1] = static_cast<uint8_t>(u & 0xFF);
}

int valueOf(const Frame& f, int i) { return (f[kValueByte + 2 * i] << 8) | f[kValueByte + 2 * i + 1]; }

void setToken(Frame& f, uint8_t a, uint8_t b) {
    f[kTokenByte] = a;
    f[kTokenByte + 1] = b;
}

void putText(Frame& f, int offset, int len, const std::string& bytes) {
    for (int i = 0; i < len && i < static_cast<int>(bytes.size()) && offset + i < kFrameSize; ++i)
        f[offset + i] = static_cast<uint8_t>(bytes[i]);
}

std::string getText(const Frame& f, int offset, int len) {
    std::string s;
    for (int i = 0; i < len && offset + i < kFrameSize; ++i) {
        if (f[offset + i] == 0) break;
        s.push_back(static_cast<char>(f[offset + i]));
    }
    return s;
}

void putLE(Frame& f, int offset, int bytes, uint64_t v) {
    for (int i = 0; i < bytes; ++i) f[offset + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

const char* typeName(int type) {
    switch (type) {
    case MSG_DEAL: return "DEAL";
    case MSG_DISCARD: return "DISCARD";
    case MSG_GAME_START: return "GAME_START";
    case MSG_HAND_START: return "HAND_START";
    case MSG_DRAW: return "DRAW";
    case MSG_TURN: return "TURN";
    case MSG_OPERATION: return "OPERATION";
    case MSG_DEALER_BET: return "DEALER_BET";
    case MSG_SETTLEMENT: return "SETTLEMENT";
    case MSG_FLOWER: return "FLOWER";
    case MSG_WILD_TILE: return "WILD_TILE";
    case MSG_SHOW_HAND: return "SHOW_HAND";
    case MSG_CONTINUE: return "CONTINUE";
    case MSG_SCORE_ITEMS: return "SCORE_ITEMS";
    case MSG_LOGIN: return "LOGIN";
    case MSG_CHAT: return "CHAT";
    case MSG_PLAYER_INFO: return "PLAYER_INFO";
    case MSG_PLAYER_LEFT: return "PLAYER_LEFT";
    case MSG_TABLE_CLOSED: return "TABLE_CLOSED";
    case MSG_PLAYER_READY: return "PLAYER_READY";
    case MSG_KEEPALIVE: return "KEEPALIVE";
    case MSG_RECONNECT: return "RECONNECT";
    case MSG_RECONNECT_RESULT: return "RECONNECT_RESULT";
    case MSG_SEAT_SNAPSHOT: return "SEAT_SNAPSHOT";
    case MSG_TABLE_SNAPSHOT: return "TABLE_SNAPSHOT";
    default: return "UNKNOWN";
    }
}

std::string hexDump(const Frame& f) {
    int last = kFrameSize - 1;
    while (last > 15 && f[last] == 0) --last;
    std::string s;
    char buf[4];
    for (int i = 0; i <= last; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", f[i]);
        s += buf;
    }
    return s;
}

}  // namespace table_server
