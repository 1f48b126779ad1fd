// The press on a tile image: the discard of an own tile with its gates, and
// the right-button pass on any other image.
#include "input_fixture.h"

using namespace inputtest;

namespace {

class DiscardTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // 1 2 3 of dots, 7 of characters, East: five tiles, due to discard.
        Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
    }
};

TEST_F(DiscardTest, AnUnansweredTurnQueuesThePassThenTheDiscardAndMovesTheTileToTheCentre) {
    OfferTurn(OP_PASS);
    const int pressed = HandImage(1);  // 2 of dots
    const float width = Tile(pressed).width(), height = Tile(pressed).height();
    session::state.timeouts = 2;

    Press(pressed);

    EXPECT_EQ(Queued(), (std::vector<FrameBytes>{Pass(), Discard(Dots(2))}));
    EXPECT_EQ(Queued()[1][14], 0x40);
    EXPECT_EQ(Queued()[1][15], 0x82);
    // The tile lies face up in the middle of the table, behind the others,
    // at the flat size.
    platform::Image& tile = Tile(pressed);
    EXPECT_FLOAT_EQ(tile.left(), (Form().Pic1.width() / 15 - width) / 2);
    EXPECT_FLOAT_EQ(tile.top(), (Form().Pic1.height() / 15 - height) / 2);
    EXPECT_FLOAT_EQ(tile.width(), 36);
    EXPECT_FLOAT_EQ(tile.height(), 50);
    EXPECT_EQ(tile.pictureId(), "229");  // the flat face of 2 of dots: 201 + 27 + 1
    EXPECT_EQ(session::state.lastInd, pressed);
    EXPECT_EQ(model::state.table.lastSeat, 0);
    // The gap is closed and the rest sorted; the old last slot stays beyond the count.
    EXPECT_EQ(HandCodes(), (std::vector<int16_t>{Dots(1), Dots(3), Chars(7), Honour(1)}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(Tile(HandImage(i)).left(), kHandX + (4 + i) * 48) << i;
        EXPECT_FLOAT_EQ(Tile(HandImage(i)).top(), kHandY) << i;
    }
    EXPECT_NE(HandImage(1), pressed);
    // The turn is answered and over.
    EXPECT_EQ(input::state.canDiscard, 0);
    EXPECT_EQ(input::state.opSent, -1);
    EXPECT_EQ(session::state.claimState, 2);
    EXPECT_EQ(session::state.timeouts, 0);
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_FALSE(Form().Number.visible());
    EXPECT_FALSE(Form().Time_Img.visible());
    const char* rest[5] = {"141", "144", "147", "153", "156"};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(Form().Operation(i).visible()) << i;
        EXPECT_FALSE(Form().Operation(i).enabled()) << i;
        EXPECT_EQ(Form().Operation(i).pictureId(), rest[i]) << i;
    }
}

TEST_F(DiscardTest, AnAnsweredTurnQueuesTheDiscardAlone) {
    OfferTurn(OP_PASS);
    input::state.opSent = -1;
    Press(HandImage(4));  // East, the rightmost: no other image moves
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Discard(Honour(1))});
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Tile(HandImage(i)).left(), kHandX + (4 + i) * 48) << i;
}

TEST_F(DiscardTest, EveryButtonDiscardsAnOwnTile) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(button);
        session::state.rings = {};
        Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
        OfferTurn(OP_PASS);
        Press(HandImage(0), button);
        EXPECT_EQ(Queued(), (std::vector<FrameBytes>{Pass(), Discard(Dots(1))}));
        EXPECT_EQ(Own().concealedCount, 4);
    }
}

TEST_F(DiscardTest, ASecondPressDiscardsNothingMore) {
    OfferTurn(OP_PASS);
    Press(HandImage(0));
    Press(HandImage(0));
    EXPECT_EQ(Queued().size(), 2u);
    EXPECT_EQ(Own().concealedCount, 4);
}

TEST_F(DiscardTest, APressOutsideTheTurnOrTheSessionOrByAWatcherChangesNothing) {
    struct Case {
        const char* name;
        void (*setup)();
    } cases[] = {
        {"not the own turn", [] { input::state.canDiscard = 0; }},
        {"session down", [] { session::state.turnRunning = 0; }},
        {"countdown ran out", [] { session::state.claimState = 3; }},
        {"watching", [] { session::state.watchMode = -1; }},
        // A count that changed since the turn: the server would not take the discard.
        {"not due to discard", [] { Own().concealedCount = 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session::state.rings = {};
        session::state.turnRunning = -1;
        session::state.watchMode = 0;
        Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
        OfferTurn(OP_PASS);
        c.setup();
        const int pressed = HandImage(2);
        Press(pressed);
        EXPECT_TRUE(Queued().empty());
        EXPECT_FLOAT_EQ(Tile(pressed).left(), kHandX + 6 * 48);
        EXPECT_FLOAT_EQ(Tile(pressed).top(), kHandY);
        EXPECT_EQ(Own().mj(6).ind, pressed);
    }
}

TEST_F(DiscardTest, AFullSendRingKeepsTheTileInTheHand) {
    OfferTurn(OP_PASS);
    // One frame of room: not enough for the pass and the discard.
    session::state.rings.sendWrite = session::ringSize - 2 * session::frameSize;
    session::state.rings.sendRead = 0;
    const int pressed = HandImage(2);
    Press(pressed);
    EXPECT_EQ(session::state.rings.sendWrite, session::ringSize - 2 * session::frameSize);
    EXPECT_EQ(Own().concealedCount, 5);
    EXPECT_FLOAT_EQ(Tile(pressed).top(), kHandY);
    EXPECT_EQ(input::state.canDiscard, -1);
}

TEST_F(DiscardTest, ARaisedTileIsDiscardedAndOneRightOfTheGapComesDown) {
    OfferTurn(OP_PASS);
    Tile(HandImage(3)).setTop(kHandY - 10);  // 7 of characters raised
    Press(HandImage(0));
    EXPECT_EQ(Queued().back(), Discard(Dots(1)));
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Tile(HandImage(i)).top(), kHandY) << i;

    session::state.rings = {};
    Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
    OfferTurn(OP_PASS);
    const int raised = HandImage(3);
    Tile(raised).setTop(kHandY - 10);
    Press(raised);
    EXPECT_EQ(Queued().back(), Discard(Chars(7)));
    EXPECT_FLOAT_EQ(Tile(raised).width(), 36);
}

TEST_F(DiscardTest, AtTheSmallScaleTheDiscardIsSmallerAndTheSlotsCloser) {
    model::state.table.scaleX = model::state.table.scaleY = 0.78125f;
    OfferTurn(OP_PASS);
    const int pressed = HandImage(0);
    Press(pressed);
    EXPECT_FLOAT_EQ(Tile(pressed).width(), 28);
    EXPECT_FLOAT_EQ(Tile(pressed).height(), 39);
    EXPECT_FLOAT_EQ(Tile(HandImage(0)).left(), kHandX + 4 * 38);
    EXPECT_FLOAT_EQ(Tile(HandImage(1)).left(), kHandX + 5 * 38);
}

TEST_F(DiscardTest, AfterAnOwnChowOnlyTheLastDrawnTileAnswers) {
    OfferTurn(OP_PASS);
    input::state.chowLaid = -1;
    Press(HandImage(0));
    // The discard after the chow hands the rest of the hand to automatic play.
    EXPECT_EQ(session::state.autoFollow, -1);
    EXPECT_EQ(Queued().size(), 2u);

    session::state.rings = {};
    Deal({Dots(1), Dots(2), Dots(3), Chars(7), Honour(1)});
    OfferTurn(OP_PASS);
    Press(HandImage(1));
    Press(kClaimedImage, Qt::RightButton);  // no pass either
    EXPECT_TRUE(Queued().empty());
    Press(HandImage(4));
    EXPECT_EQ(Queued(), (std::vector<FrameBytes>{Pass(), Discard(Honour(1))}));
}

TEST_F(DiscardTest, ARightPressOnAnotherImagePassesOnceAndLeavesTheDiscardDue) {
    OfferTurn(OP_PASS | OP_PUNG);
    Press(kClaimedImage, Qt::RightButton);
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
    for (int i = 0; i <= 4; ++i) {
        EXPECT_FALSE(Form().Operation(i).visible()) << i;
    }
    // The hand must still discard: the countdown runs on and a press discards
    // without a second pass.
    EXPECT_TRUE(session::state.turnCountOn);
    EXPECT_EQ(input::state.canDiscard, -1);
    Press(kClaimedImage, Qt::RightButton);
    EXPECT_EQ(Queued().size(), 1u);
    Press(HandImage(0));
    EXPECT_EQ(Queued(), (std::vector<FrameBytes>{Pass(), Discard(Dots(1))}));
}

TEST_F(DiscardTest, ARightPressOnAnotherImageStopsTheCountdownOfAHandNotDueToDiscard) {
    Deal({Dots(1), Dots(2), Dots(3), Chars(7)});
    OfferTurn(OP_PASS | OP_CHOW);
    Press(kClaimedImage, Qt::RightButton);
    EXPECT_EQ(Queued(), std::vector<FrameBytes>{Pass()});
    EXPECT_FALSE(session::state.turnCountOn);
    EXPECT_FALSE(Form().Number.visible());
    EXPECT_EQ(session::state.timeLeft, 8);
    // A left press on another image passes nothing.
    session::state.rings = {};
    OfferTurn(OP_PASS);
    Press(kClaimedImage, Qt::LeftButton);
    EXPECT_TRUE(Queued().empty());
}

}  // namespace
