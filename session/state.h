#pragma once
// The module state of the session folder: one struct, one global instance,
// reset by tests.
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "session/rings.h"

namespace session {

// The player record of one relative seat, decoded from the player
// information frames. Money amounts are whole numbers in 64 bits.
struct PlayerInfo {
    std::string nick;
    std::string avatar;
    uint8_t sex = 0;  // 0 female; also the first voice digit
    std::string location;
    int64_t points = 0;
    int64_t credit = 0;
    int64_t coins = 0;  // gold coin balance, shown in the seat's Cash label
    int64_t bars = 0;
    std::string title;  // shown in the seat's Level label
    int64_t amountA = 0, amountB = 0, amountC = 0;
    int32_t logins = 0, drops = 0, wins = 0, losses = 0;
    std::string account;
    std::string tag;
    std::string voiceA;  // voice file name parts: "v" voiceA voiceB sex voiceDigit suffix
    std::string voiceB;
    uint8_t voiceDigit = 0;
    int16_t viewFlag = 0;
    double userId = 0;
};

struct State {
    // The receive and send rings with their indexes; they live for the
    // whole run, only the indexes are reset.
    Rings rings;
    // The players' login names of the current game by absolute seat index,
    // filled by the frame decoding from the game-start frames.
    platform::Array<std::string, 0, 3> seatNames;
    // The player records by relative seat.
    platform::Array<PlayerInfo, 0, 3> player;

    // The client watches another player's seat; the client plays by itself.
    bool watchMode = false;
    bool robotMode = false;

    // Scheduler tasks: blink steps still due on the last discard; the turn
    // countdown; the ready countdown with its 50 ms tick counter; the seconds
    // the visible countdown shows.
    int16_t blinkCount = 0;
    bool turnCountOn = false;
    bool readyCountOn = false;
    int32_t readyCountTick = 0;
    int16_t timeLeft = 0;
    // The ready message of this hand was sent.
    int16_t readySent = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace session
