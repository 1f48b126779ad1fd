// The hand evaluator as a pure function of the own hand and the seen tiles:
// suit scores, the discard choice, the claim decisions and the kong promise,
// each as one table of hands in the short notation of hand_notation.h.
#include <gtest/gtest.h>

#include <string>

#include "autoplay/evaluator.h"
#include "autoplay/state.h"
#include "hand_notation.h"
#include "platform/failure.h"

using namespace autoplay_test;

namespace {

class EvaluatorTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
};

int16_t Tile(const std::string& text) { return Tiles(text).at(0); }

// --- suit scores ---

struct SuitCase {
    const char* what;
    const char* hand;
    const char* seen;
    int16_t mode;
    const char* tile;  // picks the suit, and in mode 1 the tile taken out
    int16_t score;
};

const SuitCase suitCases[] = {
    {"meld 1-2-3 then the 4 pair and the lone 7", "b123447", "", 0, "b1", 944},
    {"honour pung, a pair and a single", "h115777", "", 0, "h1", 870},
    {"discard example, bamboo", "b12344 c568 d227 h115", "", 0, "b1", 981},
    {"discard example, characters", "b12344 c568 d227 h115", "", 0, "c1", -69},
    {"discard example, dots", "b12344 c568 d227 h115", "", 0, "d1", -18},
    {"discard example, honours", "b12344 c568 d227 h115", "", 0, "h1", -130},
    {"no meld bonus in mode 4", "b12344 c568 d227 h115", "", 4, "b1", -19},
    {"an empty suit", "h1", "", 0, "b1", 0},
    {"a single honour", "h1", "", 0, "h1", -100},
    {"four honours: pung and a single beside its meld", "h1111", "", 0, "h1", 1050},
    {"four honours without the meld bonus", "h1111", "", 4, "h1", 50},
    {"one tile out of an honour pair", "h11", "", 1, "h1", -100},
    {"a lone honour taken out", "h1", "", 1, "h1", 0},
    {"a flower number counts as an honour of its rank", "f3", "", 0, "h1", -100},
    {"candidate tie: ranks 1 and 5 weigh 6, rank 1 goes first", "b12345", "", 0, "b1", 973},
    {"meld tie: pung and run above both cost 26, the pung goes first", "b111233556", "", 0, "b1", 1105},
    {"seen copies of a leftover honour", "h1", "h11", 0, "h1", -104},
    {"a seen copy of a leftover number tile", "b7", "b7", 0, "b1", -45},
    {"seen copies of a melded rank cost nothing", "b123447", "b111", 0, "b1", 944},
};

class SuitScore : public EvaluatorTest, public ::testing::WithParamInterface<SuitCase> {};

TEST_P(SuitScore, MatchesTheWorkedNumbers) {
    const SuitCase& c = GetParam();
    SetOwnHand(c.hand);
    AddSeen(c.seen);
    autoplay::BuildTileCounts();
    EXPECT_EQ(autoplay::EvaluateSuit(c.mode, Tile(c.tile)), c.score) << c.what;
    if (c.mode == 1) {
        // The tile taken out for the evaluation is back in the counts.
        const int16_t tile = Tile(c.tile);
        autoplay::BuildTileCounts();
        const int16_t before = autoplay::state.tileCounts(SuitIndex(tile))(tile & 15);
        autoplay::EvaluateSuit(c.mode, tile);
        EXPECT_EQ(autoplay::state.tileCounts(SuitIndex(tile))(tile & 15), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SuitScore, ::testing::ValuesIn(suitCases));

// --- the discard choice ---

struct DiscardCase {
    const char* what;
    const char* hand;
    const char* seen;
    int16_t wildTile;
    const char* discard;
};

const DiscardCase discardCases[] = {
    {"the Red leaves the best hand", "b12344 c568 d227 h115", "", -1, "h5"},
    {"the wild tile is discarded like any tile", "b12344 c568 d227 h115", "", 0x15, "h5"},
    {"equal totals: the earliest slot", "c1 b1", "", -1, "c1"},
    {"equal totals the other way round", "b1 c1", "", -1, "b1"},
    {"a seen copy makes its tile the worse one to keep", "c1 b1", "b1", -1, "b1"},
};

class Discard : public EvaluatorTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(Discard, PicksTheTileWhoseLossCostsLeast) {
    const DiscardCase& c = GetParam();
    SetOwnHand(c.hand);
    AddSeen(c.seen);
    dispatch::state.wildTile = c.wildTile;
    EXPECT_EQ(autoplay::ChooseDiscard(), Tile(c.discard)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Discard, ::testing::ValuesIn(discardCases));

// --- chow and pung decisions ---

struct ClaimCase {
    const char* what;
    const char* hand;
    const char* seen;
    int16_t kind;  // 1 chow, 2 pung
    const char* tile;
    int16_t claimed;
    int16_t claimFirst;   // hand slots after a chow, the tile code after a pung
    int16_t claimSecond;
};

const ClaimCase claimCases[] = {
    {"chow on c7 with c5 6 8: the pair 6-8 scores 977 against -69", "b12344 c568 d227 h115", "", 1, "c7", -1, 10,
     11},
    {"pung on d2 with d2 2 7: 957 against -18", "b12344 c568 d227 h115", "", 2, "d2", -1, 0x82, 0},
    {"chow gain of exactly 150 is not claimed", "c2445568", "c888", 1, "c7", 0, 9, 10},
    {"chow gain of 151 is claimed", "d12458889", "d8", 1, "d7", -1, 8, 11},
    {"pung gain of exactly 150 is not claimed", "c112233358", "c333", 2, "c1", 0, 0x41, 0},
    {"pung gain of 151 is claimed", "c244578899", "c99", 2, "c9", -1, 0x49, 0},
    {"equal chow values: the lower pair, first slots holding it", "c22355", "", 1, "c4", -1, 4, 6},
    {"a pung without the pair in hand is not made", "c1 b1", "", 2, "c1", 0, 0x41, 0},
};

class Claim : public EvaluatorTest, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(Claim, ClaimsWhenTheGainIsAbove150) {
    const ClaimCase& c = GetParam();
    SetOwnHand(c.hand);
    AddSeen(c.seen);
    EXPECT_EQ(autoplay::DecideClaim(c.kind, Tile(c.tile)), c.claimed) << c.what;
    EXPECT_EQ(autoplay::state.claimFirst, c.claimFirst) << c.what;
    EXPECT_EQ(autoplay::state.claimSecond, c.claimSecond) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Claim, ::testing::ValuesIn(claimCases));

// --- kong promise ---

struct PromiseCase {
    const char* what;
    const char* hand;
    const char* seen;
    int16_t promising;
};

const PromiseCase promiseCases[] = {
    {"-19 - 69 - 18 - 30 = -136", "b12344 c568 d227 h11", "", 0},
    {"a sum of exactly -100", "h1", "", 0},
    {"a sum of -99", "d247", "", -1},
    {"a seen copy pulls -99 below the line", "d247", "d7", 0},
};

class Promise : public EvaluatorTest, public ::testing::WithParamInterface<PromiseCase> {};

TEST_P(Promise, NeedsASumAboveMinus100) {
    const PromiseCase& c = GetParam();
    SetOwnHand(c.hand);
    AddSeen(c.seen);
    EXPECT_EQ(autoplay::HandIsPromising(), c.promising) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Promise, ::testing::ValuesIn(promiseCases));

// --- the counts ---

TEST_F(EvaluatorTest, CountsReduceTheHandToLowBytesAndSkipRanksOutsideOneToNine) {
    SetOwnHand("b1 d9");
    model::SeatHand& hand = model::state.table.custom(0);
    hand.mj(4).value = 0x2021;  // a claim mark left on the code
    hand.mj(5).value = 0x1A;    // no rank a tile can have
    autoplay::state.meldTiles(1)(1) = 3;  // left by an earlier evaluation
    autoplay::BuildTileCounts();
    EXPECT_EQ(hand.mj(4).value, 0x21);
    EXPECT_EQ(autoplay::state.tileCounts(1)(1), 1);
    EXPECT_EQ(autoplay::state.meldTiles(1)(1), 0);
    for (int suit = 0; suit <= 3; ++suit) {
        for (int rank = 1; rank <= 9; ++rank) {
            if (suit != 1 || rank != 1) {
                EXPECT_EQ(autoplay::state.tileCounts(suit)(rank), 0) << suit << rank;
            }
        }
    }
}

TEST_F(EvaluatorTest, ATileOfNoRankIsNeverTakenOutOfTheCounts) {
    SetOwnHand("b11 c1");
    model::state.table.custom(0).mj(6).value = 0x10;  // no rank a tile can have
    EXPECT_EQ(autoplay::ChooseDiscard(), 0x10);  // keeping the pair of 1 bamboo scores best
}

TEST_F(EvaluatorTest, AHandRecordBeyondItsSlotsEndsTheProgram) {
    SetOwnHand("b123");
    model::state.table.custom(0).concealedCount = 20;  // slots 4 to 23 do not exist
    EXPECT_THROW(autoplay::ChooseDiscard(), platform::ProgramEnd);
}

}  // namespace
