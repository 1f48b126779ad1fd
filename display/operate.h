#pragma once
// The player's view of a hand: what the server announces during a hand,
// drawn for all four seats on the player path (a watcher's table has a
// display of its own). The dispatcher calls these with the values of the
// frames it received.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace model {
struct SeatHand;
}

namespace display {

// Operation kinds, as the server announces them and as allowedOps holds them.
constexpr int16_t OP_PASS = 1;
constexpr int16_t OP_CHOW = 4;
constexpr int16_t OP_PUNG = 8;
constexpr int16_t OP_EXPOSED_KONG = 16;
constexpr int16_t OP_CONCEALED_KONG = 32;
constexpr int16_t OP_SINGLE_KONG = 64;
constexpr int16_t OP_WIN = 128;

// A seat's discard: recorded as the claimable last discard and spoken in the
// discarder's voice; another seat's discard is taken from the end of its hand
// and shown face up at the table centre (the own tile is already there).
// Failures in the drawing show "fail dapai" with the seat and end the call.
void ShowDiscard(uint8_t seatMask, int16_t tile);

// The server's announcement of the own seat's discard: when it names
// another tile than the one the own discard request took out of the hand
// (the server played the turn by its time-out, or took an answer the client
// no longer expected), the hand is put right: the server's tile leaves it,
// the tile taken out comes back, and the middle of the table shows the
// server's tile. With nothing taken out and the hand due to discard, the
// server's tile leaves the hand as a discard would take it.
void SettleOwnDiscard(int16_t tile);

// A frame that moves the game (type, seat) while the own seat's claim
// waits for its announcement: unless it announces that claim, the server
// passed for the seat, and what the claim showed goes (a win on a discard
// gives the discard back to the middle of the table).
void SettleOwnClaim(int16_t type, uint8_t seatMask);

// A new own offer while an answer still waits for its announcement: the
// server took neither, so what the answer showed goes back. A discard
// returns from the middle of the table into the hand row; a tile a win
// claim took in goes back where it lay.
void TakeBackOwnAnswer();

// Tiles the server hands to a seat: a deal block (count 6, tiles(0..5)), a
// draw or a flower's replacement (count 1, tiles(3)). The discard waiting at
// the table centre first moves into its discarder's rows, unless afterFlower
// is set. Any failure once the receiving seat is known shows "error jiepai"
// with the seat and ends the program.
void ReceiveTiles(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles, int16_t afterFlower);

// The own meld layouts the confirmation of an own claim calls: the meld's
// three tiles small and face up (face down for a concealed kong), a kong's
// fourth tile on top, and the concealed row closed up behind them. The slot
// counts are updated by ApplyOperation afterwards.
void LayoutOwnChow(int16_t slotA, int16_t slotB, const platform::Array<int16_t, 0, 2>& tiles);
void LayoutOwnPung(const platform::Array<int16_t, 0, 2>& tiles);
void LayoutOwnExposedKong(int16_t kongSlot, const platform::Array<int16_t, 0, 2>& tiles);
void LayoutOwnConcealedKong(int16_t kongSlot, const platform::Array<int16_t, 0, 2>& tiles);
void LayoutOwnSingleKong(int16_t addSlot);

// A chow, pung, kong or win the server announces for a seat: for another
// seat the bubble with the claim word and the player's voice first; then the
// seat's hand record and its meld on the table.
void ApplyOperation(int16_t kind, uint8_t seatMask, const platform::Array<int16_t, 0, 2>& tiles);

// A chow or pung taken into a hand record: the two front concealed tiles and
// the claimed discard (image session::state.lastInd) fill the three slots
// ending at meldEnd, a pung's marked with its tile values; the third
// concealed tile moves to the end of the concealed part, which loses two
// tiles. meldEnd and the pictures are left to the caller. The caller has
// checked every slot it touches.
void TakeMeldOfThree(model::SeatHand& h, int16_t kind, const platform::Array<int16_t, 0, 2>& tiles);

// One frame of another seat's concealed tiles at the end of a hand (up to
// four, in values(3) down to values(0)); once all three other hands are
// known, every hand is laid open and the winning tile set apart.
void RevealHand(uint8_t seatMask, const platform::Array<int16_t, 0, 11>& values);

// The voice file of a seat's player in the voice folder: "v", the two name
// parts, the sex and the voice digit, then the suffix; "" when the player's
// texts would make no safe name (nothing plays then).
std::string VoiceFileName(int seat, const std::string& suffix);

}  // namespace display
