#pragma once
// The table model: the four seat hand records by relative seat, the tile and
// seat encodings, and the small procedures every display and input path
// calls on them (bit index, hand sort with its redraw, searches by image, the
// hand resets).
//
// Encodings (16-bit values):
//  - TileCode: the low byte names a tile; its high nibble is the suit bit
//    (1 honours, 2 bamboo, 4 characters, 8 dots), its low nibble the rank
//    (1 to 9; honours 1 to 7 are East, South, West, North, Red, Green, White,
//    so the red dragon is 0x15). The suit index is BitToIndex of the suit
//    bit: 0 honours, 1 bamboo, 2 characters, 3 dots. Code paths take the suit
//    as (code / 16) % 16 and the rank as code % 16, so the wire marks 0x4000
//    and 0x2000 never disturb them.
//  - FlowerNumber: a flower stands in a slot as its plain number 1 to 8
//    (suit nibble 0); a non-zero value with suit nibble 0 is a flower. The
//    picture tables also know 9, the blank tile.
//  - SeatMask: the server's one-bit seat (1, 2, 4, 8); the seat index is
//    BitToIndex of it, by index the winds North, West, South, East.
//  - RelativeSeat: (own index - other index + 4) & 3; 0 is the own (or
//    watched) seat at the bottom, 1 left, 2 top, 3 right. Every per-seat table
//    of the client is indexed by it.
//
// The per-hand values the resets touch live with the folder that owns them:
// wildTile, flipTile, seatMsgCount, settleFrames, meldInd and inGame in
// dispatch/state.h; frontDraw, revealSlot, riverInd, riverCount, winSeat,
// roundItems and roundValue in display/state.h; canDiscard in input/state.h;
// the rings and seatNames in session/state.h.
#include <cstdint>
#include <span>
#include <string>

#include "platform/array.h"

namespace model {

// Slot states (TileSlot::typ); 0 is an empty slot.
constexpr int16_t SLOT_CONCEALED = 1;       // a concealed hand tile
constexpr int16_t SLOT_CHOW = 2;
constexpr int16_t SLOT_PUNG = 3;
constexpr int16_t SLOT_EXPOSED_KONG = 4;    // kong made on a discard
constexpr int16_t SLOT_CONCEALED_KONG = 5;
constexpr int16_t SLOT_SINGLE_KONG = 6;     // kong made by adding one tile

// One tile place of a hand.
struct TileSlot {
    int16_t typ = 0;    // slot state, 0 empty
    int16_t value = 0;  // the TileCode or FlowerNumber it holds
    int16_t ind = -1;   // the MJ_Image element (0 to 143) showing it, -1 none
};

// The hand record of one relative seat.
//
// The concealed tiles are the slots firstConcealed to firstConcealed +
// concealedCount - 1. Melds lie below firstConcealed, three slots each (a
// kong's fourth tile is drawn over its meld); the next meld takes the slots
// meldEnd - 2 to meldEnd, and both cursors move up by 3 when a chow, a pung
// or a four-tile kong is laid (a one-tile kong moves neither). After a reset
// firstConcealed is 4 for every seat; meldEnd is 3 for the own seat, whose
// melds start at slot 1, and 4 for the others, so each of their new melds
// ends on the old first concealed slot. Slot 0 takes only a lone Red Dragon
// kong. Moving a tile between slots copies the whole slot; SortHand moves
// only the codes.
struct SeatHand {
    std::string name;        // login name of the seat's player; "" = seat empty
    int64_t huScore = 0;     // the seat's settled amount of the current hand (64 bits: any amount fits)
    uint8_t seatMask = 0;    // the seat's SeatMask; the own one goes in every sent frame
    int16_t dealer = 0;      // -1 when the seat deals this hand, else 0
    int16_t riverX = 0, riverY = 0;    // where the seat's next discard goes
    int16_t riverX0 = 0, riverY0 = 0;  // where its discard rows start
    int16_t handX = 0, handY = 0;      // origin of its hand and meld row
    platform::Array<TileSlot, 0, 20> mj;
    int16_t meldEnd = 0;         // a new meld of three slots ends at this slot
    int16_t firstConcealed = 0;  // first slot of the concealed part
    int16_t concealedCount = 0;  // number of concealed tiles
    int16_t wildCount = 0;       // wild tiles at the front of the own concealed part
    int16_t frontLow = 0;        // entries used of the seat's meldInd 0 to 3
    int16_t frontHigh = 0;       // entries used of the seat's meldInd 4 to 7
    int16_t flowersShown = 0;    // flower pictures shown this hand in the seat's tray (imgHua)
};

// The table model's share of model::State (model::state.table).
struct Table {
    // The four hand records by relative seat; they live for the whole run and
    // are reset, never re-created, between hands.
    platform::Array<SeatHand, 0, 3> custom;

    // The layout scale: 1.0 in the full layout, 800/1024 (= 600/768 =
    // 0.78125) on a screen smaller than 1024 x 768. Set once at start-up
    // before the picture tables are filled; every left and width constant of
    // the table is multiplied by scaleX, every top and height by scaleY.
    float scaleX = 1.0f;
    float scaleY = 1.0f;

    // Tile image size in table pixels per relative seat for the current
    // drawing step; every drawing procedure sets them before it places images.
    platform::Array<int16_t, 0, 3> tileW;
    platform::Array<int16_t, 0, 3> tileH;
    // The last discard: its tile code (the claimable tile) and its
    // discarder's relative seat. Its tile image is the session's lastInd,
    // which the blink task lights.
    int16_t lastTile = 0;
    uint8_t lastSeat = 0;
};

// The hand order: true when a belongs after b, that is when its suit bit is
// lower (dots, characters, bamboo, honours, then flowers with suit nibble 0)
// or, in one suit, its rank higher. Equal codes are interchangeable.
inline bool SortsAfter(int16_t a, int16_t b) {
    const int suitA = (a / 16) % 16, suitB = (b / 16) % 16;
    return suitA < suitB || (suitA == suitB && a % 16 > b % 16);
}

// The number of times the value can be halved while it is greater than 1:
// 1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3, 0 -> 0; the highest set bit otherwise.
uint8_t BitToIndex(uint8_t value);
// 2 to the power n by doubling from 1; n of 0 or less gives 1. From 15 up
// the result does not fit and the call fails with an overflow.
int16_t IndexToBit(int16_t n);

// Sorts count slots of custom(seat) from its firstConcealed in the hand
// order, moving only the codes (each slot keeps its state and image), and
// redraws their pictures: for the own seat, once the wild tile is known,
// only the slots whose code changed. A seat outside 0 to 3 or a range
// outside the 21 slots fails before anything changes.
void SortHand(uint8_t seat, int16_t count);
// -1 when an own concealed slot is shown by the image, else 0.
int16_t HandHasImage(int16_t imageIndex);
// The lowest own concealed slot shown by the image, or -1.
int16_t FindSlotByImage(int16_t imageIndex);
// Sorts elements 0 to n - 1 in the hand order, no pictures. Any failure
// (n beyond the array) restores the hall window and ends the program.
void SortTiles(std::span<int16_t> tiles, uint8_t n);
template <long Hi>
void SortTiles(platform::Array<int16_t, 0, Hi>& tiles, uint8_t n) {
    SortTiles(std::span<int16_t>(tiles.data(), tiles.count), n);
}

// Resets the four hand records and the per-hand values for a new hand and
// blanks the status line Label3. The tile codes, the origins and
// flowersShown are left for the table clear, the table view reset and the
// wall building.
void ResetHandState();
// The same, run just before the ready message of the next hand, with two
// differences: Label3 keeps its caption, and every frame still waiting in
// either ring is dropped (only whole frames from the receive ring).
void ResetHandStateAndRings();

}  // namespace model
