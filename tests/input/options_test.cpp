// The chow and kong option rows: which options a hand gives, how the rows
// show them, and what a click on an option sends.
#include "dispatch/state.h"
#include "input/kong.h"
#include "input_fixture.h"

using namespace inputtest;

namespace {

enum Button { CHOW, PUNG, KONG, WIN, PASS };

// The own big face of a tile: picture 144 + 9 x suit index + rank - 1, resource 201 on.
std::string BigFace(int16_t tile) {
    const int suitIndex = model::BitToIndex(static_cast<uint8_t>(tile >> 4));
    return std::to_string(201 + 144 + 9 * suitIndex + (tile & 0xF) - 1);
}

class OptionTest : public InputFixture {
protected:
    void ExpectHalfCountdown() {
        EXPECT_TRUE(session::state.turnCountOn);
        EXPECT_EQ(session::state.timeLeft, 4);
        EXPECT_TRUE(Form().Number.visible());
        EXPECT_TRUE(Form().Time_Img.visible());
        EXPECT_EQ(Form().Number.caption(), "4");
        EXPECT_EQ(Form().Number.foreColor(), platform::vbGreen);
    }
    std::vector<int16_t> ChowChoices(int n) {
        std::vector<int16_t> v;
        for (int i = 0; i < n; ++i) v.push_back(input::state.chowChoice(i));
        return v;
    }
};

TEST_F(OptionTest, AChowOfThreeWaysIsOfferedOnThreeRowsAndAClickSendsItsPair) {
    Deal({Bamboo(1), Bamboo(2), Bamboo(4), Bamboo(5)});
    Discarded(Bamboo(3));
    OfferTurn(OP_PASS | OP_CHOW);
    Click(Form().Operation(CHOW));

    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(ChowChoices(6), (std::vector<int16_t>{4, 5, 5, 6, 6, 7}));
    const int16_t faces[6] = {Bamboo(1), Bamboo(2), Bamboo(2), Bamboo(4), Bamboo(4), Bamboo(5)};
    for (int i = 0; i < 6; ++i) {
        platform::Image& chi = Form().Chi(i);
        EXPECT_TRUE(chi.visible()) << i;
        EXPECT_TRUE(chi.enabled()) << i;
        EXPECT_EQ(chi.pictureId(), BigFace(faces[i])) << i;
        EXPECT_FLOAT_EQ(chi.width(), 38.4f) << i;
        EXPECT_FLOAT_EQ(chi.height(), 62.4f) << i;
        EXPECT_FLOAT_EQ(chi.left(), 408 + (i % 2) * 38.4f) << i;
        EXPECT_FLOAT_EQ(chi.top(), 461 - (i / 2) * 0.8f * 62.4f) << i;
    }
    // The chow button stays, grey and disabled; the others go.
    EXPECT_TRUE(Form().Operation(CHOW).visible());
    EXPECT_FALSE(Form().Operation(CHOW).enabled());
    EXPECT_EQ(Form().Operation(CHOW).pictureId(), "141");
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Form().Operation(i).visible()) << i;
    ExpectHalfCountdown();

    Click(Form().Chi(3));  // the second tile of the middle option
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Claim(OP_CHOW, Bamboo(2), Bamboo(4), Bamboo(3))});
    EXPECT_EQ(ChowChoices(2), (std::vector<int16_t>{5, 6}));
    EXPECT_EQ(Own().mj(1).ind, 101);
    EXPECT_EQ(Own().mj(2).ind, 102);
    EXPECT_EQ(Own().mj(3).ind, kClaimedImage);
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Form().Chi(i).visible()) << i;
    EXPECT_FALSE(Form().Operation(CHOW).visible());
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_EQ(input::state.opSent, -1);
}

TEST_F(OptionTest, TheChowOptionsOfAClaimedTile) {
    struct Case {
        const char* name;
        std::vector<int16_t> hand;
        int16_t claimed;
        std::vector<int16_t> choices;
    } cases[] = {
        {"two ways", {Dots(1), Dots(3), Dots(4), Chars(9)}, Dots(2), {4, 5, 5, 6}},
        {"the later of two copies", {Bamboo(1), Bamboo(2), Bamboo(2), Bamboo(4)}, Bamboo(3), {4, 6, 6, 7}},
        {"a 1 only upward", {Chars(2), Chars(3), Chars(4), Dots(1)}, Chars(1), {5, 6}},
        {"a 9 only downward", {Chars(7), Chars(8), Chars(6), Dots(1)}, Chars(9), {6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        Deal({c.hand[0], c.hand[1], c.hand[2], c.hand[3]});
        Discarded(c.claimed);
        OfferTurn(OP_PASS | OP_CHOW);
        Click(Form().Operation(CHOW));
        EXPECT_EQ(ChowChoices(static_cast<int>(c.choices.size())), c.choices);
        const bool single = c.choices.size() == 2;
        EXPECT_EQ(Queued().size(), single ? 1u : 0u);
        EXPECT_EQ(Form().Chi(0).visible(), !single);
        for (int i = 0; i < 6; ++i) Form().Chi(i).setVisible(false);
    }
}

TEST_F(OptionTest, WildTilesAtTheFrontTakeNoPartAndASingleChowGoesOutAtOnce) {
    dispatch::state.wildTile = Bamboo(1);
    Deal({Bamboo(4), Bamboo(1), Bamboo(2), Honour(5)});  // sorted: B1 B2 B4 Red
    Discarded(Bamboo(3));
    OfferTurn(OP_PASS | OP_CHOW);
    Click(Form().Operation(CHOW));
    EXPECT_EQ(Own().wildCount, 1);
    // (1, 2) would use the wild tile; only (2, 4) is left.
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Claim(OP_CHOW, Bamboo(2), Bamboo(4), Bamboo(3))});
    EXPECT_EQ(ChowChoices(2), (std::vector<int16_t>{5, 6}));
    EXPECT_FALSE(Form().Operation(CHOW).visible());
    EXPECT_FALSE(Form().Chi(0).visible());
}

TEST_F(OptionTest, AChowWithNothingToShowLetsTheTimeOutAnswer) {
    for (auto hand : {std::vector<int16_t>{Dots(1), Dots(9), Chars(1), Chars(2)},  // the suit, no partners
                      std::vector<int16_t>{Chars(1), Chars(2), Chars(5), Honour(1)}}) {  // not even the suit
        session::state.turnCountOn = false;
        Deal({hand[0], hand[1], hand[2], hand[3]});
        Discarded(Dots(5));
        OfferTurn(OP_PASS | OP_CHOW);
        Click(Form().Operation(CHOW));
        EXPECT_TRUE(Queued().empty());
        EXPECT_FALSE(Form().Chi(0).visible());
        ExpectHalfCountdown();
        EXPECT_LT(session::state.claimState, 2);
    }
}

TEST_F(OptionTest, AnOptionClickAfterTheTimeOutSendsNothing) {
    Deal({Bamboo(1), Bamboo(2), Bamboo(4), Bamboo(5)});
    Discarded(Bamboo(3));
    OfferTurn(OP_PASS | OP_CHOW);
    Click(Form().Operation(CHOW));
    session::state.claimState = 3;
    Click(Form().Chi(0));
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Form().Chi(0).visible());
}

// A laid pung of East in slots 1 to 3; concealed from slot 7.
class KongTest : public OptionTest {
protected:
    void LayEastPung() {
        for (int s = 1; s <= 3; ++s) Own().mj(s) = {model::SLOT_PUNG, Honour(1), static_cast<int16_t>(80 + s)};
        Own().meldEnd = 6;
        Own().firstConcealed = 7;
    }
};

TEST_F(KongTest, TwoKindsAreOfferedOnTwoRowsAndEachClickSendsItsKind) {
    struct Case {
        const char* name;
        int option;
        FrameBytes frame;
        int16_t slot;
        std::vector<int> meldSlots;
        int16_t typ;
    } cases[] = {
        {"concealed", 1, Claim(OP_CONCEALED_KONG, Dots(5), Dots(5), Dots(5)), 7, {4, 5, 6}, model::SLOT_CONCEALED_KONG},
        {"one tile", 0, Claim(OP_SINGLE_KONG, 0, 0, Honour(1)), 11, {4}, model::SLOT_SINGLE_KONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        LayEastPung();
        for (int s = 4; s <= 6; ++s) Own().mj(s) = {};
        Deal({Honour(1), Dots(5), Dots(5), Dots(5), Dots(5)});
        OfferTurn(OP_SINGLE_KONG | OP_CONCEALED_KONG);
        Click(Form().Operation(KONG));

        // The hand was sorted first: 5 of dots x 4 in slots 7 to 10, East in 11.
        EXPECT_EQ(input::state.kongChoice(0), 11);
        EXPECT_EQ(input::state.kongChoice(1), 7);
        EXPECT_EQ(Form().Gang(0).pictureId(), BigFace(Honour(1)));
        EXPECT_EQ(Form().Gang(1).pictureId(), BigFace(Dots(5)));
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(Form().Gang(i).visible()) << i;
            EXPECT_FLOAT_EQ(Form().Gang(i).left(), 508) << i;
            EXPECT_FLOAT_EQ(Form().Gang(i).top(), 461 - i * 0.8f * 62.4f) << i;
        }
        EXPECT_FALSE(Form().Gang(2).visible());
        EXPECT_TRUE(Form().Operation(KONG).visible());
        EXPECT_FALSE(Form().Operation(KONG).enabled());
        ExpectHalfCountdown();
        EXPECT_TRUE(Queued().empty());

        Click(Form().Gang(c.option));
        EXPECT_EQ(Queued(), std::vector<FrameBytes>{c.frame});
        EXPECT_EQ(input::state.kongChoice(0), c.slot);
        for (int s : c.meldSlots) {
            EXPECT_EQ(Own().mj(s).typ, c.typ) << s;
            EXPECT_EQ(Own().mj(s).ind, Own().mj(c.slot + (s - 4)).ind) << s;
        }
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(Form().Gang(i).visible()) << i;
        for (int i = 0; i <= 4; ++i) EXPECT_FALSE(Form().Operation(i).visible()) << i;
        EXPECT_FALSE(session::state.turnCountOn);
    }
}

TEST_F(KongTest, ASingleOptionGoesOutAtOnce) {
    LayEastPung();
    Deal({Honour(1), Dots(5), Dots(5), Dots(5), Dots(5)});
    OfferTurn(OP_CONCEALED_KONG);
    Click(Form().Operation(KONG));
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Claim(OP_CONCEALED_KONG, Dots(5), Dots(5), Dots(5))});
    EXPECT_EQ(input::state.kongChoice(0), 7);
    EXPECT_FALSE(Form().Operation(KONG).visible());
    EXPECT_FALSE(Form().Gang(0).visible());
}

TEST_F(KongTest, TwoSetsOfFourAreTwoOptionsInHandOrder) {
    Deal({Chars(2), Chars(2), Dots(5), Chars(2), Dots(5), Dots(5), Dots(5), Chars(2)});
    OfferTurn(OP_CONCEALED_KONG);
    Click(Form().Operation(KONG));
    EXPECT_EQ(input::state.kongChoice(0), 4);
    EXPECT_EQ(input::state.kongChoice(1), 8);
    EXPECT_TRUE(Form().Gang(1).visible());
    Click(Form().Gang(1));
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Claim(OP_CONCEALED_KONG, Chars(2), Chars(2), Chars(2))});
}

TEST_F(KongTest, NoOptionShowsNothingAndTheCountdownRunsAgain) {
    Deal({Honour(5), Dots(1), Dots(2), Dots(3), Chars(7)});  // a lone Red Dragon, no laid pung
    OfferTurn(OP_SINGLE_KONG);
    Click(Form().Operation(KONG));
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(Form().Gang(0).visible());
    ExpectHalfCountdown();
}

TEST_F(KongTest, AutomaticPlaySendsTheFirstOptionByItsOwnKindAndShowsNothing) {
    LayEastPung();
    Deal({Dots(5), Dots(5), Dots(5), Dots(5), Honour(1)});
    input::state.allowedOps = OP_SINGLE_KONG | OP_CONCEALED_KONG;
    session::state.claimState = 3;
    input::ChooseKong();
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Claim(OP_SINGLE_KONG, 0, 0, Honour(1))});
    EXPECT_EQ(input::state.kongChoice(0), 11);
    EXPECT_FALSE(Form().Gang(0).visible());
    EXPECT_FALSE(session::state.turnCountOn);

    // With nothing to list it sends nothing.
    session::state.rings = {};
    input::state.allowedOps = OP_EXPOSED_KONG;
    model::state.table.lastTile = Chars(9);
    input::ChooseKong();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(KongTest, AnOptionClickAfterTheTimeOutSendsNothing) {
    Deal({Chars(2), Chars(2), Dots(5), Chars(2), Dots(5), Dots(5), Dots(5), Chars(2)});
    OfferTurn(OP_CONCEALED_KONG);
    Click(Form().Operation(KONG));
    session::state.claimState = 3;
    Click(Form().Gang(0));
    EXPECT_TRUE(Queued().empty());
}

}  // namespace

namespace {

TEST_F(KongTest, AnOptionThatFitsNoOfferedKindSendsNothingAndTheCountdownRunsAgain) {
    Deal({Chars(2), Chars(2), Dots(5), Chars(2), Dots(5), Dots(5), Dots(5), Chars(2)});
    OfferTurn(OP_CONCEALED_KONG);
    Click(Form().Operation(KONG));
    // Only a kong of the discard is allowed now, and the option names the
    // last of the four: no two copies follow it.
    input::state.allowedOps = OP_EXPOSED_KONG;
    input::state.kongChoice(1) = 11;
    Click(Form().Gang(1));
    EXPECT_TRUE(Queued().empty());
    EXPECT_FALSE(Form().Gang(0).visible());
    ExpectHalfCountdown();
}

}  // namespace

#include "platform/clock.h"
#include "session/scheduler.h"

namespace {

TEST_F(OptionTest, TheTimeOutAnswersAnOfferWhoseChowRowHadNothingToShow) {
    platform::setTimeScale(1000);
    Deal({Chars(1), Chars(2), Chars(5), Honour(1)});
    Discarded(Dots(5));
    OfferTurn(OP_PASS | OP_CHOW);
    Click(Form().Operation(CHOW));
    ASSERT_TRUE(Queued().empty());
    // The scheduler's runs count the restarted countdown down to its end,
    // where automatic play answers the offer with a pass.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            session::TimerBong_Timer();
            return session::state.claimState == 3;
        },
        30000));
    Form().TimerBong.setEnabled(false);
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
}

}  // namespace
