// The kong options the automatic player looks at before it declares a kong.
#include <gtest/gtest.h>

#include <vector>

#include "autoplay/kong_options.h"
#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"
#include "hand_notation.h"

using namespace autoplay_test;

namespace {

constexpr int16_t EXPOSED = session::OP_EXPOSED_KONG;
constexpr int16_t CONCEALED = session::OP_CONCEALED_KONG;
constexpr int16_t SINGLE = session::OP_SINGLE_KONG;

struct KongCase {
    const char* what;
    const char* hand;       // concealed part from slot 4
    int16_t allowedOps;
    int16_t wildTile;
    int16_t lastTile;
    int16_t skip;                  // -1: the wild kong alone with fewer than two wild tiles
    std::vector<int16_t> options;  // kongChoice from entry 0
};

const KongCase kongCases[] = {
    {"one wild tile and nothing else", "b123 c456 d7", SINGLE, 0x87, 0, -1, {10}},
    {"two wild tiles", "b123 c456 d77", SINGLE, 0x87, 0, 0, {10}},
    {"a Red Dragon comes before the wild tile", "b123 c456 d7 h5", SINGLE, 0x87, 0, 0, {11, 10}},
    {"only the first Red Dragon", "h55 b123 d7", SINGLE, 0x87, 0, 0, {4, 9}},
    {"the wild kong is not offered", "b123 c456 d7", EXPOSED | CONCEALED, 0x87, 0, 0, {}},
    {"three copies of the discard side by side", "b1 c555 d77", EXPOSED, 0x87, 0x45, 0, {5}},
    {"three copies of the discard apart are not seen", "c5 b1 d7 c55 d7", EXPOSED, 0x87, 0x45, 0, {}},
    {"four equal tiles side by side", "b1111 d22 c3", CONCEALED, -1, 0, 0, {4}},
    {"the drawn fourth tile apart from its three", "b111 d22 c3 b1", CONCEALED, -1, 0, 0, {}},
    {"every kind in order", "b1111 c555 h5 d7", SINGLE | EXPOSED | CONCEALED, 0x87, 0x45, 0, {11, 8, 4, 12}},
};

class KongOptions : public ::testing::TestWithParam<KongCase> {
protected:
    void SetUp() override { ResetAll(); }
};

TEST_P(KongOptions, ListsTheAllowedKongsAsTheHandLies) {
    const KongCase& c = GetParam();
    SetOwnHand(c.hand);
    model::state.table.custom(0).meldEnd = 3;
    input::state.allowedOps = c.allowedOps;
    dispatch::state.wildTile = c.wildTile;
    model::state.table.lastTile = c.lastTile;
    input::state.kongChoice.fill(-7);

    EXPECT_EQ(autoplay::ListKongOptions(), c.skip) << c.what;
    for (std::size_t k = 0; k < c.options.size(); ++k) {
        EXPECT_EQ(input::state.kongChoice(static_cast<long>(k)), c.options[k]) << c.what << " option " << k;
    }
    EXPECT_EQ(input::state.kongChoice(static_cast<long>(c.options.size())), -7) << c.what << ": nothing more listed";
}

INSTANTIATE_TEST_SUITE_P(Table, KongOptions, ::testing::ValuesIn(kongCases));

class KongOptionsHand : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
};

TEST_F(KongOptionsHand, FewerThanSixConcealedTilesListNothing) {
    SetOwnHand("d7 b111 b1");
    input::state.allowedOps = SINGLE | CONCEALED;
    dispatch::state.wildTile = 0x87;
    input::state.kongChoice.fill(-7);
    EXPECT_EQ(autoplay::ListKongOptions(), 0);
    EXPECT_EQ(input::state.kongChoice(0), -7);
}

TEST_F(KongOptionsHand, APungCanBeCompletedExceptTheLatestMeld) {
    // Pungs of East in slots 1 to 3 and of 5 bamboo in slots 4 to 6; the
    // concealed part holds the fourth of each.
    model::SeatHand& hand = model::state.table.custom(0);
    for (int m = 1; m <= 6; ++m) {
        hand.mj(m).typ = model::SLOT_PUNG;
        hand.mj(m).value = m <= 3 ? 0x11 : 0x25;
    }
    hand.meldEnd = 9;
    SetOwnHand("c123 b5 d99 h1", 10);
    input::state.allowedOps = SINGLE;
    input::state.kongChoice.fill(-7);
    EXPECT_EQ(autoplay::ListKongOptions(), 0);
    EXPECT_EQ(input::state.kongChoice(0), 16);  // the East
    EXPECT_EQ(input::state.kongChoice(1), -7);  // the 5 bamboo of the latest pung is not looked at
}

TEST_F(KongOptionsHand, MoreOptionsThanTheListHoldsAreLeftOut) {
    // Seventeen equal tiles, as no real wall holds: fourteen concealed-kong
    // places, ten of them listed.
    SetOwnHand("b11111111111111111");
    input::state.allowedOps = CONCEALED;
    EXPECT_EQ(autoplay::ListKongOptions(), 0);
    for (int k = 0; k <= 9; ++k) EXPECT_EQ(input::state.kongChoice(k), 4 + k);
}

}  // namespace
