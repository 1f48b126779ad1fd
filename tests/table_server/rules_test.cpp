// The rules engine of the table server, from tables of cases.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "frame.h"
#include "rules.h"

using namespace table_server;
using namespace table_server::rules;

namespace {

// "1b 2b 3b E E Rd" -> tile codes; b bamboo, c characters, d dots,
// E S W N winds, Rd Gd Wd dragons.
std::vector<Tile> tiles(const std::string& text) {
    static const std::map<std::string, Tile> honours = {{"E", 0x11}, {"S", 0x12}, {"W", 0x13}, {"N", 0x14},
                                                        {"Rd", 0x15}, {"Gd", 0x16}, {"Wd", 0x17}};
    std::vector<Tile> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        auto h = honours.find(w);
        if (h != honours.end()) {
            out.push_back(h->second);
            continue;
        }
        const int r = w[0] - '0';
        const int suit = w[1] == 'b' ? 0x20 : w[1] == 'c' ? 0x40 : 0x80;
        out.push_back(static_cast<Tile>(suit | r));
    }
    return out;
}

Tile tile(const std::string& text) { return tiles(text).at(0); }

}  // namespace

TEST(TableRules, WallHoldsEveryTileOnceAndDependsOnlyOnTheSeed) {
    const std::vector<Tile> a = shuffledWall(7), b = shuffledWall(7), c = shuffledWall(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    ASSERT_EQ(a.size(), 144u);
    std::map<Tile, int> counts;
    for (Tile t : a) ++counts[t];
    EXPECT_EQ(counts.size(), 42u);  // 34 kinds and 8 flowers
    for (auto [t, n] : counts) EXPECT_EQ(n, isFlower(t) ? 1 : 4) << tileName(t);
}

TEST(TableRules, WildTileFollowsTheIndicator) {
    const struct { const char* indicator; const char* wild; } cases[] = {
        {"3b", "4b"}, {"9c", "1c"}, {"1d", "2d"}, {"E", "S"}, {"N", "E"}, {"Rd", "Gd"}, {"Wd", "Rd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wildFromIndicator(tile(c.indicator)), tile(c.wild)) << c.indicator;
    EXPECT_EQ(wildFromIndicator(3), 0) << "a flower indicates nothing";
}

struct WinCase {
    const char* name;
    const char* concealed;
    std::vector<Meld> melds;
    const char* wild;  // "" for none among the tiles
    bool wins;
    int special;
};

TEST(TableRules, WinningHands) {
    const Meld pung5c{MeldKind::Pung, 0x45};
    const Meld chow123d{MeldKind::Chow, 0x81};
    const WinCase cases[] = {
        {"four sets and a pair", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E E", {}, "Wd", true, 0},
        {"one tile short of a set", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 1d E E", {}, "Wd", false, 0},
        {"wrong count", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E", {}, "Wd", false, 0},
        {"wild completes a run", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d Wd 9d E E", {}, "Wd", true, 0},
        {"wild completes the pair", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E Wd", {}, "Wd", true, 0},
        {"wild below the first tile", "8b 9b Rd 2c 2c 2c 4c 5c 6c 7d 8d 9d E E", {}, "Rd", true, 0},
        {"two wilds make a pung of one tile", "1b Rd Rd 2c 2c 2c 4c 5c 6c 7d 8d 9d E E", {}, "Rd", true, 0},
        {"wild tile counts as itself when it is not wild", "8b 9b Rd 2c 2c 2c 4c 5c 6c 7d 8d 9d E E", {}, "Gd", false, 0},
        {"with laid melds", "1b 2b 3b 2c 2c 2c 7d 8d 9d E E", {pung5c}, "Wd", true, 0},
        {"laid melds wrong count", "1b 2b 3b 2c 2c 2c 7d 8d 9d E E 1d 1d 1d", {pung5c}, "Wd", false, 0},
        {"seven pairs", "1b 1b 3b 3b 5c 5c 7c 7c 9d 9d E E Rd Rd", {}, "Wd", true, WIN_SEVEN_PAIRS},
        {"seven pairs with a wild", "1b 1b 3b 3b 5c 5c 7c 7c 9d 9d E E Rd Wd", {}, "Wd", true, WIN_SEVEN_PAIRS},
        {"luxury seven pairs", "1b 1b 1b 1b 5c 5c 7c 7c 9d 9d E E Rd Rd", {}, "Wd", true, WIN_LUXURY_SEVEN_PAIRS},
        {"seven pairs need no melds", "1b 1b 3b 3b 5c 5c 7c 7c 9d 9d E", {pung5c}, "Wd", false, 0},
        {"thirteen orphans", "1b 9b 1c 9c 1d 9d E S W N Rd Gd Wd Wd", {}, "5b", true, WIN_THIRTEEN_ORPHANS},
        {"thirteen orphans with a wild", "1b 9b 1c 9c 1d 9d E S W N Rd Gd 5b 5b", {}, "5b", true, WIN_THIRTEEN_ORPHANS},
        {"thirteen orphans need a pair", "1b 9b 1c 9c 1d 9d E S W N Rd Gd Wd 2b", {}, "5b", false, 0},
        {"pure one suit", "1b 1b 1b 2b 3b 4b 5b 5b 5b 7b 8b 9b 6b 6b", {}, "Wd", true, WIN_PURE_ONE_SUIT},
        {"pure one suit with an odd wild", "2b 2b 2b 3b 4b 5b 6b 6b 6b 8b 8b 8b 9b Wd", {}, "Wd", true, WIN_PURE_ONE_SUIT},
        {"dragon", "1c 2c 3c 4c 5c 6c 7c 8c 9c 2d 2d 2d E E", {}, "Wd", true, WIN_DRAGON},
        {"dragon with a laid run", "4d 5d 6d 7d 8d 9d 2c 2c 2c E E", {chow123d}, "Wd", true, WIN_DRAGON},
        {"dragon filled by a wild", "1c 2c 3c 4c Wd 6c 7c 8c 9c 2d 2d 2d E E", {}, "Wd", true, WIN_DRAGON},
        {"pure dragon", "1c 2c 3c 4c 5c 6c 7c 8c 9c 2c 2c 2c 5c 5c", {}, "Wd", true, WIN_DRAGON | WIN_PURE_ONE_SUIT},
    };
    for (const WinCase& c : cases) {
        const WinShape w = evaluateWin(tiles(c.concealed), c.melds, tile(c.wild));
        EXPECT_EQ(w.wins, c.wins) << c.name;
        if (c.wins) {
            EXPECT_EQ(w.special, c.special) << c.name;
        }
    }
}

TEST(TableRules, OffersOnADiscard) {
    const struct {
        const char* name;
        const char* hand;
        const char* discard;
        bool next;
        bool wall;
        int bits;
    } cases[] = {
        {"nothing", "1b 4b 7b 2c 5c 8c 3d 6d 9d E S W N", "Rd", true, true, 0},
        {"pung", "1b 4b 7b 2c 5c 8c 3d 6d 9d E Rd Rd N", "Rd", false, true, OP_PUNG | OP_PASS},
        {"kong and pung", "1b 4b 7b 2c 5c 8c 3d 6d Rd E Rd Rd N", "Rd", false, true,
         OP_EXPOSED_KONG | OP_PUNG | OP_PASS},
        {"no kong from an empty wall", "1b 4b 7b 2c 5c 8c 3d 6d Rd E Rd Rd N", "Rd", false, false, OP_PUNG | OP_PASS},
        {"chow only for the next seat", "1b 2b 7b 2c 5c 8c 3d 6d 9d E S W N", "3b", false, true, 0},
        {"chow below", "1b 2b 7b 2c 5c 8c 3d 6d 9d E S W N", "3b", true, true, OP_CHOW | OP_PASS},
        {"chow around", "1b 3b 7b 2c 5c 8c 3d 6d 9d E S W N", "2b", true, true, OP_CHOW | OP_PASS},
        {"no chow of honours", "1b 3b 7b 2c 5c 8c 3d 6d 9d E S W N", "Gd", true, true, 0},
        {"win", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E", "E", false, true, OP_WIN | OP_PASS},
        {"win and pung", "1b 2b 3b 4b 5b 6b 2c 2c 7d 8d 9d E E", "2c", false, true, OP_WIN | OP_PUNG | OP_PASS},
    };
    for (const auto& c : cases) {
        Hand h;
        h.concealed = tiles(c.hand);
        EXPECT_EQ(discardOffers(h, tile(c.discard), c.next, tile("Wd"), c.wall), c.bits) << c.name;
    }
}

TEST(TableRules, OffersAfterADraw) {
    Hand h;
    h.concealed = tiles("1b 1b 1b 1b 5c 2c 3c 7d 8d 9d E E");
    h.melds = {{MeldKind::Pung, 0x45}};
    EXPECT_EQ(drawOffers(h, tile("Wd"), true), OP_CONCEALED_KONG | OP_SINGLE_KONG | OP_PASS);
    EXPECT_EQ(drawOffers(h, tile("Wd"), false), 0) << "no kong without a replacement tile";
    Hand won;
    won.concealed = tiles("1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E E");
    EXPECT_EQ(drawOffers(won, tile("Wd"), true), OP_WIN | OP_PASS);
    Hand robber;
    robber.concealed = tiles("1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d E E");
    EXPECT_EQ(robOffers(robber, tile("9d"), tile("Wd")), OP_WIN | OP_PASS);
    EXPECT_EQ(robOffers(robber, tile("5d"), tile("Wd")), 0);
}

TEST(TableRules, ChowPairs) {
    EXPECT_TRUE(isChowPair(tile("4c"), tile("5c"), tile("3c")));
    EXPECT_TRUE(isChowPair(tile("5c"), tile("3c"), tile("4c")));
    EXPECT_FALSE(isChowPair(tile("4c"), tile("5c"), tile("7c")));
    EXPECT_FALSE(isChowPair(tile("4c"), tile("5b"), tile("3c")));
    EXPECT_FALSE(isChowPair(tile("E"), tile("S"), tile("W")));
    EXPECT_FALSE(isChowPair(tile("4c"), tile("4c"), tile("4c")));
}

TEST(TableRules, ClaimPriority) {
    const struct {
        const char* name;
        int discarder;
        std::array<int, 4> answers;
        int seat;
        int kind;
    } cases[] = {
        {"all pass", 0, {0, OP_PASS, 0, OP_PASS}, -1, 0},
        {"pung beats chow", 0, {0, OP_CHOW, OP_PUNG, 0}, 2, OP_PUNG},
        {"kong beats chow", 0, {0, OP_CHOW, 0, OP_EXPOSED_KONG}, 3, OP_EXPOSED_KONG},
        {"win beats pung", 0, {0, 0, OP_PUNG, OP_WIN}, 3, OP_WIN},
        {"nearest winner in play order", 2, {OP_WIN, OP_WIN, 0, 0}, 0, OP_WIN},
        {"nearest winner wraps round", 3, {0, OP_WIN, OP_WIN, 0}, 1, OP_WIN},
        {"the discarder's own answer counts for nothing", 1, {0, OP_WIN, 0, 0}, -1, 0},
    };
    for (const auto& c : cases) {
        const Resolution r = resolveClaims(c.discarder, c.answers);
        EXPECT_EQ(r.seat, c.seat) << c.name;
        EXPECT_EQ(r.kind, c.kind) << c.name;
    }
}

TEST(TableRules, TaxRoundsHalfToEven) {
    const struct { int64_t gross, net; } cases[] = {{0, 0}, {10, 10}, {20, 19}, {50, 48}, {100, 97}, {150, 146}, {250, 242}, {-30, -30}};
    for (const auto& c : cases) EXPECT_EQ(afterTax(c.gross), c.net) << c.gross;
}

namespace {

HandOutcome outcome() {
    HandOutcome o;
    o.dealer = 1;
    o.wild = tile("Wd");
    o.balance = {10000, 10000, 10000, 10000};
    const char* hands[] = {"1b 4b 7b 2c 5c 8c 3d 6d 9d E S W N", "1b 4b 7b 2c 5c 8c 3d 6d 9d E S W N",
                           "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E E", "1b 4b 7b 2c 5c 8c 3d 6d 9d E S W N"};
    for (int s = 0; s < 4; ++s) o.hands[s].concealed = tiles(hands[s]);
    return o;
}

uint64_t amount(const Settlement& st, int seat) {
    uint64_t v = 0;
    for (int b = 7; b >= 0; --b) v = v * 256 + st.items[seat][23 + b];
    return v;
}

}  // namespace

TEST(TableRules, ScoringOfADiscardWin) {
    HandOutcome o = outcome();
    o.winner = 2;
    o.discarder = 1;  // the dealer
    o.winningTile = tile("E");
    const Settlement st = settle(o);
    // win 1 + concealed hand 1 = 2 units; the dealer pays 5 more.
    EXPECT_EQ(st.winnerUnits, 2);
    EXPECT_EQ(st.gross[1], -(2 + kDealerLossUnits) * kStake);
    EXPECT_EQ(st.gross[2], (2 + kDealerLossUnits) * kStake);
    EXPECT_EQ(st.gross[0], 0);
    EXPECT_EQ(st.net[2], afterTax(70));
    EXPECT_EQ(st.items[2][3], 0x10) << "marks the winner without a seven-pairs pattern";
    EXPECT_EQ(st.items[2][12], 1);
    EXPECT_EQ(st.items[1][6], 1);
    EXPECT_EQ(st.items[1][14], 1);
    EXPECT_EQ(st.items[2][7], 0);
    EXPECT_EQ(amount(st, 1), 70u);
    EXPECT_EQ(st.items[1][31], 2);
    EXPECT_EQ(amount(st, 2), static_cast<uint64_t>(afterTax(70)));
    EXPECT_EQ(st.items[2][31], 1);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(st.items[s][1], 1) << "amounts in coins";
}

TEST(TableRules, ScoringOfASelfDrawWithBetsAndPatterns) {
    HandOutcome o = outcome();
    o.hands[2].concealed = tiles("1b 1b 3b 3b 5c 5c 7c 7c 9d 9d E E Rd Rd");
    o.hands[2].flowers = 2;
    o.winner = 2;
    o.discarder = -1;
    o.winningTile = tile("Rd");
    o.bets[0] = true;
    const Settlement st = settle(o);
    // win 1, self-draw 1, seven pairs 15, concealed 1, flowers 2 = 20
    EXPECT_EQ(st.winnerUnits, 20);
    EXPECT_EQ(st.gross[0], -(20 + kBetUnits) * kStake);
    EXPECT_EQ(st.gross[1], -(20 + kDealerLossUnits) * kStake);
    EXPECT_EQ(st.gross[3], -20 * kStake);
    EXPECT_EQ(st.gross[2], (30 + 25 + 20) * kStake);
    EXPECT_EQ(st.items[2][3], 0x11);
    EXPECT_EQ(st.items[2][7], 1);
    EXPECT_EQ(st.items[2][22], 2);
    EXPECT_EQ(st.items[0][20], 1);
    int64_t sum = 0;
    for (int s = 0; s < 4; ++s) sum += st.gross[s];
    EXPECT_EQ(sum, 0) << "what the losers pay, the winner receives before tax";
}

TEST(TableRules, OnADiscardTheOtherLosersSponsorTheSpecialHands) {
    const struct {
        const char* name;
        const char* hand;
        int discarderUnits;  // the dealer (seat 1) discards: 5 more
        int sponsorUnits;
    } cases[] = {
        // win 1, seven pairs 15, concealed 1
        {"seven pairs", "1b 1b 3b 3b 5c 5c 7c 7c 9d 9d E E Rd Rd", 17 - 15 + 5, 15},
        // win 1, thirteen orphans 50, concealed 1: the discarder pays the 50, the others 13
        {"thirteen orphans", "1b 9b 1c 9c 1d 9d E S W N Rd Gd Wd Wd", 52 + 5, 13},
        // win 1, pure one suit 15, concealed 1, missing suits 1
        {"pure one suit", "2b 2b 2b 3b 4b 5b 6b 6b 6b 8b 8b 8b 9b 9b", 18 - 15 + 5, 15},
        {"no special hand", "1b 2b 3b 4b 5b 6b 2c 2c 2c 7d 8d 9d E E", 2 + 5, 0},
    };
    for (const auto& c : cases) {
        HandOutcome o = outcome();
        o.hands[2].concealed = tiles(c.hand);
        o.winner = 2;
        o.discarder = 1;
        const Settlement st = settle(o);
        EXPECT_EQ(st.gross[1], -c.discarderUnits * kStake) << c.name;
        EXPECT_EQ(st.gross[0], -c.sponsorUnits * kStake) << c.name;
        EXPECT_EQ(st.gross[3], -c.sponsorUnits * kStake) << c.name;
        EXPECT_EQ(st.gross[2], (c.discarderUnits + 2 * c.sponsorUnits) * kStake) << c.name;
    }
}

TEST(TableRules, PaymentsStopAtTheBalanceAndDrawnHandsMoveNothing) {
    HandOutcome o = outcome();
    o.winner = 2;
    o.discarder = 0;
    o.balance[0] = 15;
    const Settlement st = settle(o);
    EXPECT_EQ(st.gross[0], -15);
    EXPECT_EQ(st.gross[2], 15);

    HandOutcome d = outcome();
    const Settlement none = settle(d);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(none.net[s], 0);
        EXPECT_EQ(none.items[s][3], 0);
        EXPECT_EQ(none.items[s][4], 0);
    }
}

TEST(TableFrame, FieldsSitWhereTheClientReadsThem) {
    Frame f = makeFrame(MSG_TURN, 4);
    setValue(f, 0, 0x1FF);
    setValue(f, 3, -1);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(f[3], 6);
    EXPECT_EQ(f[6], 4);
    EXPECT_EQ(f[8], 0x01);
    EXPECT_EQ(f[9], 0xFF);
    EXPECT_EQ(f[14], 0xFF);
    EXPECT_EQ(f[15], 0xFF);
    EXPECT_EQ(valueOf(f, 0), 0x1FF);
    putText(f, 16, 4, "abcdef");
    EXPECT_EQ(getText(f, 16, 16), "abcd");
    putLE(f, 96, 8, 0x0102);
    EXPECT_EQ(f[96], 0x02);
    EXPECT_EQ(f[97], 0x01);
}
