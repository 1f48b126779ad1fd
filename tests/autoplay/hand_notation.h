#pragma once
// A short notation for hands in the automatic-play tests: groups of a suit
// letter and ranks, "b123447 c568 d227 h115": b bamboo, c characters,
// d dots, h honours (1 East to 4 North, 5 Red, 6 Green, 7 White), f flower
// numbers. Tiles come out in the order written.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "autoplay/state.h"
#include "dispatch/state.h"
#include "input/state.h"
#include "model/state.h"

namespace autoplay_test {

inline std::vector<int16_t> Tiles(const std::string& text) {
    std::vector<int16_t> tiles;
    int suitBits = -1;
    for (char ch : text) {
        switch (ch) {
            case ' ': break;
            case 'h': suitBits = 0x10; break;
            case 'b': suitBits = 0x20; break;
            case 'c': suitBits = 0x40; break;
            case 'd': suitBits = 0x80; break;
            case 'f': suitBits = 0x00; break;
            default:
                if (ch < '1' || ch > '9' || suitBits < 0) throw std::invalid_argument("bad hand: " + text);
                tiles.push_back(static_cast<int16_t>(suitBits + (ch - '0')));
        }
    }
    return tiles;
}

// The suit index of a tile code, as the evaluator's tables are indexed.
inline int SuitIndex(int16_t code) {
    switch ((code & 0xFF) >> 4) {
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        default: return 0;
    }
}

// Puts the tiles into the own concealed part, from slot firstConcealed on,
// each shown by tile image 100 + its slot.
inline void SetOwnHand(const std::string& text, int16_t firstConcealed = 4) {
    model::SeatHand& hand = model::state.table.custom(0);
    const std::vector<int16_t> tiles = Tiles(text);
    hand.firstConcealed = firstConcealed;
    hand.concealedCount = static_cast<int16_t>(tiles.size());
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        model::TileSlot& slot = hand.mj(firstConcealed + static_cast<long>(k));
        slot.typ = model::SLOT_CONCEALED;
        slot.value = tiles[k];
        slot.ind = static_cast<int16_t>(100 + firstConcealed + static_cast<int>(k));
    }
}

// Adds one seen copy of every tile written.
inline void AddSeen(const std::string& text) {
    for (int16_t tile : Tiles(text)) dispatch::state.seenTiles(SuitIndex(tile))(tile & 15) += 1;
}

// The concealed tile codes as they now lie.
inline std::vector<int16_t> OwnConcealed() {
    const model::SeatHand& hand = model::state.table.custom(0);
    std::vector<int16_t> tiles;
    for (int i = hand.firstConcealed; i < hand.firstConcealed + hand.concealedCount; ++i)
        tiles.push_back(hand.mj(i).value);
    return tiles;
}

inline void ResetAll() {
    model::state.reset();
    dispatch::state.reset();
    input::state.reset();
    autoplay::state.reset();
}

}  // namespace autoplay_test
