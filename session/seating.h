#pragma once
// The players at the table: the player-information frame decoded into a
// PlayerInfo record, and a watcher's table seated from the four frames it
// stored (session::state.playerFrames).
//
// Player-information payload (frame bytes, 0-based):
//   16-47    nickname, GBK, up to the first zero byte
//   48-63    avatar code ("m" or "w" and a number), one character a byte
//   64       sex
//   72-79    location, two-byte characters
//   80-111   points, credit, coins, bars: unsigned 64-bit little-endian
//   112-127  title, two-byte characters
//   136-151  two further amounts (the first fills amountA and amountB)
//   152-167  logins, drops, wins, losses: 32-bit little-endian
//   168-183  account (login name), one character a byte
//   184-207  tag, two-byte characters
//   208      ready flag (read by the dispatcher, not part of the record)
//   210-217  voiceA, 218-225 voiceB, one character a byte
//   226-233  user id: unsigned 64-bit little-endian
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "session/frame_codec.h"
#include "session/player_info.h"

namespace session {

// Fills every field of the record but voiceDigit and viewFlag from the frame.
// Never fails: texts stop at the end of their field, counts are the 32-bit
// numbers their four bytes hold, an empty avatar becomes "m1".
void DecodePlayerInfo(PlayerInfo& record, const FrameBytes& frame);
void DecodePlayerInfo(PlayerInfo& record, const platform::Array<uint8_t, 0, 271>& frame);

// The element of the avatar picture table for an avatar code: "m1" to "m10"
// give 0 to 9, "w1" to "w10" give 10 to 19, and every other code 0.
int16_t AvatarIndex(const std::string& avatar);

// A coin amount as the seat's coin label shows it before "金币": decimal,
// no decimal point for a whole amount, at most 15 significant digits.
std::string CoinsText(double coins);

// Seats a watcher's table from the four stored frames: the frame with the
// watched player's user id (player(0).userId) becomes relative seat 0, the
// others take their places by seat mask; marks the dealer of the snapshot
// (snapDealer) and cuts the wall by its dice (snapDice); shows each seat's
// avatar, name, coins and title on the table and its name and avatar on
// the score and history boards. With no frame carrying the watched id no
// seat changes.
void SeatPlayers();

}  // namespace session
