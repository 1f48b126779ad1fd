#pragma once
// The player record of one relative seat, as the server describes the player
// in its player-information frame. session::state.player holds one per
// relative seat (0 the own or watched seat).
#include <cstdint>
#include <string>

namespace session {

struct PlayerInfo {
    std::string nick;      // nickname
    std::string avatar;    // "m" or "w" and a digit
    uint8_t sex = 0;       // 0 female, else male; also a digit of the voice file names
    std::string location;  // home location
    double points = 0;
    double credit = 0;
    double coins = 0;  // the gold coin balance
    double bars = 0;
    std::string title;
    double amountA = 0, amountB = 0, amountC = 0;
    int32_t logins = 0, drops = 0, wins = 0, losses = 0;
    std::string account;  // login name
    std::string tag;      // shown in square brackets before the nickname
    std::string voiceA;   // dialect code of the voice files
    std::string voiceB;   // voice set
    uint8_t voiceDigit = 0;
    int16_t viewFlag = 0;
    double userId = 0;
};

// Clears what a seat shows of its player once the player has gone; the login
// name, the voice settings and the id stay until the next record replaces them.
inline void ClearShownPlayer(PlayerInfo& p) {
    p.nick.clear();
    p.avatar.clear();
    p.location.clear();
    p.title.clear();
    p.sex = 0;
    p.points = p.credit = p.coins = p.bars = p.amountA = p.amountB = p.amountC = 0;
    p.logins = p.drops = p.wins = p.losses = 0;
}

}  // namespace session
