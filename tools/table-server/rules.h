// The rules of the stand-in table: tiles, the wall, the wild tile, claims,
// winning hands and scoring. Pure functions on plain values, no I/O, so the
// whole rule set can be tested from tables of cases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace table_server::rules {

// Tile codes: high nibble the suit bit (1 honours, 2 bamboo, 4 characters,
// 8 dots), low nibble the rank (1 to 9; honours 1 to 7: East, South, West,
// North, Red, Green, White). Flowers are the plain numbers 1 to 8.
using Tile = uint8_t;

constexpr int kKinds = 34;  // distinct tiles apart from flowers

bool isFlower(Tile t);
bool isTile(Tile t);  // one of the 34 kinds
bool isNumberTile(Tile t);
int suitBit(Tile t);
int rank(Tile t);
int kindIndex(Tile t);  // 0..33 for a tile, -1 otherwise
Tile kindTile(int index);
std::string tileName(Tile t);  // "3b", "7c", "1d", "E", "Rd", "F2"

// The 144 tiles in a fixed order, then shuffled by the seed: a simple
// Fisher-Yates with our own draws from a 64-bit Mersenne Twister, so that the
// same seed gives the same wall on every standard library.
std::vector<Tile> fullSet();
std::vector<Tile> shuffledWall(uint64_t seed);

// The wild tile is the tile after the indicator: the next rank of its suit
// (9 is followed by 1), the next wind (North by East), the next dragon
// (White by Red).
Tile wildFromIndicator(Tile indicator);

enum class MeldKind { Chow, Pung, ExposedKong, ConcealedKong, AddedKong };

struct Meld {
    MeldKind kind = MeldKind::Pung;
    Tile tile = 0;  // the lowest tile of a chow, the tile of the others
};

// What a hand looks like for the rules.
struct Hand {
    std::vector<Tile> concealed;
    std::vector<Meld> melds;
    int flowers = 0;
};

int countOf(const std::vector<Tile>& tiles, Tile t);

// Winning hands. concealed must hold 3k + 2 tiles with k = 4 - melds. Every
// copy of the wild tile in it stands in for any tile.
enum SpecialBits : int {
    WIN_SEVEN_PAIRS = 1,
    WIN_LUXURY_SEVEN_PAIRS = 2,  // seven pairs with one kind held four times
    WIN_THIRTEEN_ORPHANS = 4,
    WIN_PURE_ONE_SUIT = 8,
    WIN_DRAGON = 16,  // one suit's 1-2-3, 4-5-6 and 7-8-9
};
struct WinShape {
    bool wins = false;
    int special = 0;  // SpecialBits
};
WinShape evaluateWin(const std::vector<Tile>& concealed, const std::vector<Meld>& melds, Tile wild);
bool isWinningHand(const std::vector<Tile>& concealed, const std::vector<Meld>& melds, Tile wild);

// Claim offers. A discard may be claimed by chow only by the next seat in play
// order; kongs need a tile left in the wall for the replacement draw.
int discardOffers(const Hand& hand, Tile discard, bool nextSeat, Tile wild, bool wallHasTile);
// Offers of the seat whose turn it is, right after it drew.
int drawOffers(const Hand& hand, Tile wild, bool wallHasTile);
// Offers to the other seats when a tile is added to a pung (robbing the kong).
int robOffers(const Hand& hand, Tile added, Tile wild);
// Chow partners (two tiles) that make a run with the claimed tile.
bool isChowPair(Tile a, Tile b, Tile claimed);

// Claim priority: a win goes before a kong or a pung, which go before a
// chow; among several wins the seat nearest after the discarder in play
// order. answers[s] is the kind a seat claimed (0 or OP_PASS for none).
struct Resolution {
    int seat = -1;
    int kind = 0;
};
Resolution resolveClaims(int discarder, const std::array<int, 4>& answers);

// Scoring of a hand. Units are multiplied by the stake to make coins.
constexpr int kStake = 10;          // coins per unit
constexpr int kBetUnits = 10;       // a dealer bet adds this to every payment it touches
constexpr int kDealerWinUnits = 6;  // the dealer wins this more
constexpr int kDealerLossUnits = 5; // a dealer who pays pays this more
constexpr int kTaxPercent = 3;

struct HandOutcome {
    int winner = -1;     // seat index, -1 for a drawn hand
    int discarder = -1;  // seat that gave the winning tile, -1 for a self-draw
    bool robbedKong = false;
    Tile winningTile = 0;
    int dealer = 0;
    std::array<Hand, 4> hands;      // the winner's concealed part includes the winning tile
    std::array<bool, 4> bets{};     // seats that took the dealer bet
    std::array<int64_t, 4> balance{};  // coins before the hand
    Tile wild = 0;
};

struct Settlement {
    std::array<std::array<uint8_t, 51>, 4> items{};  // score items 0..50 per seat
    std::array<int64_t, 4> gross{};  // coins before tax: paid (negative) or received
    std::array<int64_t, 4> net{};    // coins after tax: what the balance moves by
    int winnerUnits = 0;
};

int winnerUnits(const HandOutcome& o, int special);
int64_t afterTax(int64_t gross);  // gross x 0.97, a half to the even neighbour
Settlement settle(const HandOutcome& o);

}  // namespace table_server::rules
