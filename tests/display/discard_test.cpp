// Discards at the table centre and their move into the discarder's rows.
#include "display_fixture.h"

namespace {

const std::vector<int> kOwnTiles = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x85};

class DiscardTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        dealThirteen(kOwnTiles);
    }

    // The own tile click's share: the image to the table centre, recorded.
    void ownDiscard(int slot) {
        model::SeatHand& h = hand(0);
        session::state.lastInd = h.mj(slot).ind;
        model::state.table.lastSeat = 0;
        display::ShowDiscard(kSeatMask[0], h.mj(slot).value);
    }
};

TEST_F(DiscardTest, AnotherSeatsDiscardShowsItsLastTileFaceUpAtTheCentre) {
    // A characters three: picture from the seat's bank with the true suit,
    // voice with the suit digit 8.
    struct Case {
        int seat;
        int width, height;
        bool front;
    };
    for (Case c : {Case{1, 48, 35, true}, Case{2, 30, 36, true}, Case{3, 48, 35, false}}) {
        SCOPED_TRACE(c.seat);
        model::SeatHand& h = hand(c.seat);
        const int16_t last = h.mj(h.firstConcealed + h.concealedCount - 1).ind;
        // The hand's tile is larger than the discard: the centring must not use its size.
        ASSERT_NE(tile(last).width(), c.width);
        recorder->calls.clear();
        display::ShowDiscard(kSeatMask[c.seat], 0x43);

        EXPECT_EQ(model::state.table.lastTile, 0x43);
        EXPECT_EQ(model::state.table.lastSeat, c.seat);
        EXPECT_EQ(session::state.lastInd, last);
        EXPECT_EQ(h.concealedCount, 12);
        EXPECT_EQ(tile(last).pictureId(), picture(36 * c.seat + 18 + 2));
        EXPECT_FLOAT_EQ(tile(last).left(), (1024 - c.width) / 2.0f);
        EXPECT_FLOAT_EQ(tile(last).top(), (768 - c.height) / 2.0f);
        EXPECT_EQ(tile(last).width(), c.width);
        EXPECT_EQ(tile(last).height(), c.height);
        EXPECT_TRUE(tile(last).visible());
        if (c.front)
            EXPECT_TRUE(inFront(tile(last)));
        else
            EXPECT_TRUE(atBack(tile(last)));
        const session::PlayerInfo& p = session::state.player(c.seat);
        const std::string voice = model::state.sound.voiceDir + "v" + p.voiceA + p.voiceB + std::to_string(p.sex) +
                                  std::to_string(p.voiceDigit) + "83.wav";
        EXPECT_EQ(soundCalls("create "), std::vector<std::string>{"create " + voice});
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(DiscardTest, TileZeroOnlyClearsTheLastDiscard) {
    session::state.lastInd = 77;
    model::state.table.lastSeat = 2;
    recorder->calls.clear();
    display::ShowDiscard(kSeatMask[1], 0);
    EXPECT_EQ(model::state.table.lastTile, 0);
    EXPECT_EQ(session::state.lastInd, 77);
    EXPECT_EQ(model::state.table.lastSeat, 2);
    EXPECT_EQ(hand(1).concealedCount, 13);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(DiscardTest, OwnDiscardIsSpokenButNothingMoves) {
    const int16_t ind = hand(0).mj(5).ind;
    const float left = tile(ind).left();
    recorder->calls.clear();
    ownDiscard(5);
    EXPECT_EQ(model::state.table.lastSeat, 0);
    EXPECT_EQ(tile(ind).left(), left);
    EXPECT_EQ(hand(0).concealedCount, 13);
    ASSERT_EQ(soundCalls("create ").size(), 1u);
    EXPECT_NE(soundCalls("create ")[0].find("/vscb00"), std::string::npos);
}

TEST_F(DiscardTest, DotsAreSpokenWithDigitFourAndCharactersWithEight) {
    display::ShowDiscard(kSeatMask[2], 0x83);
    display::ShowDiscard(kSeatMask[2], 0x19);
    const auto calls = soundCalls("create ");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].substr(calls[0].size() - 6), "43.wav");
    EXPECT_EQ(calls[1].substr(calls[1].size() - 6), "19.wav");
}

TEST_F(DiscardTest, VoiceNamesNeverLeaveTheVoiceFolder) {
    session::state.player(2).voiceA = "../../x";
    recorder->calls.clear();
    display::ShowDiscard(kSeatMask[2], 0x43);
    EXPECT_EQ(soundCalls("create "), std::vector<std::string>{"create "});
    EXPECT_EQ(model::state.table.lastSeat, 2);  // the discard is shown all the same
    EXPECT_EQ(hand(2).concealedCount, 12);
}

TEST_F(DiscardTest, ADiscardWithNoConcealedTileFailsWithTheSeat) {
    hand(2).concealedCount = 0;
    display::ShowDiscard(kSeatMask[2], 0x43);
    EXPECT_EQ(messages, std::vector<std::string>{"fail dapai2"});
    EXPECT_EQ(session::state.lastInd, -1);
}

TEST_F(DiscardTest, NextTileMovesTheDiscardIntoItsRowsOfEight) {
    // Where each seat's first and ninth discards lie (scale 1) and its
    // discard size.
    struct Case {
        int seat;
        float firstX, firstY, ninthX, ninthY;
        int width, height;
    };
    for (Case c : {Case{1, 287, 238, 330, 238, 48, 35}, Case{2, 635, 238, 635, 260, 30, 36},
                   Case{3, 758, 438, 715, 438, 48, 35}}) {
        SCOPED_TRACE(c.seat);
        std::vector<int16_t> images;
        for (int n = 0; n < 9; ++n) {
            display::ShowDiscard(kSeatMask[c.seat], 0x21);
            images.push_back(session::state.lastInd);
            draw(c.seat, 0);  // the discarder's next draw moves it
        }
        EXPECT_EQ(tile(images[0]).left(), c.firstX);
        EXPECT_EQ(tile(images[0]).top(), c.firstY);
        EXPECT_EQ(tile(images[0]).width(), c.width);
        EXPECT_EQ(tile(images[0]).height(), c.height);
        EXPECT_EQ(tile(images[8]).left(), c.ninthX);
        EXPECT_EQ(tile(images[8]).top(), c.ninthY);
        EXPECT_EQ(ds().lastTaken, 0);
        EXPECT_EQ(session::state.blinkCount, 3);
    }
}

TEST_F(DiscardTest, OwnDiscardWaitsForTheRightSeat) {
    ownDiscard(4);
    const int16_t ind = session::state.lastInd;
    const float left = tile(ind).left();
    draw(2, 0);  // the top seat receives: the own discard stays
    EXPECT_EQ(tile(ind).left(), left);
    draw(3, 0);  // the right seat receives: it goes to the own rows
    EXPECT_EQ(tile(ind).left(), 358);
    EXPECT_EQ(tile(ind).top(), 438);
    EXPECT_EQ(tile(ind).width(), 36);
    EXPECT_EQ(tile(ind).height(), 50);
    EXPECT_EQ(hand(0).riverX, 358 + 36);
    // Sent behind the table's images (only the right seat's new tile went behind it since).
    EXPECT_LT(stackIndex(tile(ind)), stackIndex(tile(0)));
    EXPECT_LT(stackIndex(tile(ind)), stackIndex(tile(hand(0).mj(6).ind)));
}

TEST_F(DiscardTest, OwnNinthDiscardStartsARow32Higher) {
    for (int n = 0; n < 9; ++n) {
        ownDiscard(hand(0).firstConcealed + hand(0).concealedCount - 1);
        hand(0).concealedCount--;  // the tile click takes it out of the hand
        draw(3, 0);
        hand(3).concealedCount = 13;
        draw(0, 0x29);
    }
    EXPECT_EQ(tile(session::state.lastInd).left(), 358);
    EXPECT_EQ(tile(session::state.lastInd).top(), 438 - 32);
}

TEST_F(DiscardTest, DiscardOfAClaimedOrKongedTileIsNotMovedAgain) {
    display::ShowDiscard(kSeatMask[1], 0x21);
    const int16_t ind = session::state.lastInd;
    const float left = tile(ind).left();
    ds().lastTaken = -1;
    draw(2, 0);
    EXPECT_EQ(tile(ind).left(), left);
    EXPECT_EQ(ds().lastTaken, 0);
}

TEST_F(DiscardTest, RightSeatRowsAreLayeredInDiscardOrderAndTheListStopsAt24) {
    std::vector<int16_t> images;
    for (int n = 0; n < 26; ++n) {
        display::ShowDiscard(kSeatMask[3], 0x21);
        images.push_back(session::state.lastInd);
        draw(3, 0);
        if (n == 7) {
            // A full first row: each tile over the one discarded after it.
            for (int i = 0; i < 7; ++i) EXPECT_GT(stackIndex(tile(images[i])), stackIndex(tile(images[i + 1])));
        }
    }
    EXPECT_EQ(ds().riverCount, 24);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(ds().riverInd(i), images[i]);
    // Rows one over the other; in a row each tile over the one discarded after it.
    EXPECT_GT(stackIndex(tile(images[8])), stackIndex(tile(images[7])));
    EXPECT_GT(stackIndex(tile(images[16])), stackIndex(tile(images[15])));
    EXPECT_GT(stackIndex(tile(images[16])), stackIndex(tile(images[17])));
    EXPECT_GT(stackIndex(tile(images[9])), stackIndex(tile(images[10])));
    // The 25th and 26th still go to the rows: the fourth row starts at riverY0.
    EXPECT_EQ(tile(images[24]).top(), 438);
    EXPECT_EQ(tile(images[25]).top(), 438 - 18);
    EXPECT_TRUE(messages.empty());
}

}  // namespace
