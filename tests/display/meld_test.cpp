// Announced operations: the own melds laid after a claim, the other seats'
// melds with their bubbles and voices, kongs of every kind and the win.
#include "display_fixture.h"
#include "display/operate.h"
#include "platform/failure.h"

namespace {

using display::ApplyOperation;

// Sorted in hand order: slots 4 to 16 of the own seat.
const std::vector<int> kOwn = {0x81, 0x82, 0x83, 0x45, 0x45, 0x45, 0x46, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11};

Meld meld(int a, int b, int c) {
    Meld m;
    m(0) = static_cast<int16_t>(a);
    m(1) = static_cast<int16_t>(b);
    m(2) = static_cast<int16_t>(c);
    return m;
}

class MeldTest : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        dealThirteen(kOwn);
        dispatch::state.wildTile = 0x19;  // no own sort from here on
    }

    std::vector<int16_t> concealedValues(int r) {
        std::vector<int16_t> out;
        for (int n = hand(r).firstConcealed; n < hand(r).firstConcealed + hand(r).concealedCount; ++n)
            out.push_back(hand(r).mj(n).value);
        return out;
    }

    // Every own concealed tile stands at its slot's place.
    void expectOwnRowInPlace() {
        for (int n = hand(0).firstConcealed; n < hand(0).firstConcealed + hand(0).concealedCount; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(tile(hand(0).mj(n).ind).left(), 19 + 48 * n);
            EXPECT_EQ(tile(hand(0).mj(n).ind).top(), 564);
        }
    }

    void expectOwnMeldTile(int slot, int tileCode, int code) {
        SCOPED_TRACE(slot);
        platform::Image& image = tile(hand(0).mj(slot).ind);
        EXPECT_FLOAT_EQ(image.left(), 19 + 43.0f * (slot + 1));
        EXPECT_EQ(image.top(), 564);
        EXPECT_EQ(image.width(), 45);
        EXPECT_EQ(image.height(), 60);
        EXPECT_EQ(image.pictureId(), picture(code < 0 ? face(0, tileCode) : code));
    }

    std::string voice(int seat, const std::string& suffix) {
        return "create " + display::VoiceFileName(seat, suffix);
    }
};

TEST_F(MeldTest, OwnChowLaysTheMeldAndClosesTheRow) {
    display::ShowDiscard(kSeatMask[1], 0x25);
    input::state.chowChoice(0) = 11;  // 0x23
    input::state.chowChoice(1) = 12;  // 0x24
    prepareOwnMeld({11, 12}, model::SLOT_CHOW, true);
    recorder->calls.clear();
    ApplyOperation(display::OP_CHOW, kSeatMask[0], meld(0x23, 0x24, 0x25));

    expectOwnMeldTile(1, 0x23, -1);
    expectOwnMeldTile(2, 0x24, -1);
    expectOwnMeldTile(3, 0x25, -1);
    EXPECT_TRUE(inFront(tile(hand(0).mj(3).ind)) || inFront(form().Speak(0)));
    EXPECT_EQ(hand(0).firstConcealed, 7);
    EXPECT_EQ(hand(0).concealedCount, 11);
    EXPECT_EQ(hand(0).meldEnd, 6);
    EXPECT_EQ(concealedValues(0),
              (std::vector<int16_t>{0x81, 0x82, 0x83, 0x45, 0x45, 0x45, 0x46, 0x27, 0x27, 0x11, 0x11}));
    expectOwnRowInPlace();
    EXPECT_EQ(input::state.chowLaid, -1);
    EXPECT_EQ(model::state.table.tileW(0), 48);
    EXPECT_EQ(model::state.table.tileH(0), 78);
    // The own seat gets no bubble and no sound.
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_FALSE(form().Speak(0).visible());
}

TEST_F(MeldTest, OwnPungTakesTheFirstTwoOfThree) {
    display::ShowDiscard(kSeatMask[1], 0x45);
    const int16_t third = hand(0).mj(9).ind;
    prepareOwnMeld({7, 8}, model::SLOT_PUNG, true);
    ApplyOperation(display::OP_PUNG, kSeatMask[0], meld(0x45, 0x45, 0x45));
    for (int slot = 1; slot <= 3; ++slot) expectOwnMeldTile(slot, 0x45, -1);
    EXPECT_EQ(concealedValues(0),
              (std::vector<int16_t>{0x81, 0x82, 0x83, 0x45, 0x46, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11}));
    EXPECT_EQ(hand(0).mj(10).ind, third);
    expectOwnRowInPlace();
}

TEST_F(MeldTest, OwnPungWithoutThePairFailsAndLaysNothing) {
    display::ShowDiscard(kSeatMask[1], 0x46);
    prepareOwnMeld({10, 10}, model::SLOT_PUNG, true);
    const float meldLeft = tile(hand(0).mj(1).ind).left();
    EXPECT_THROW(ApplyOperation(display::OP_PUNG, kSeatMask[0], meld(0x46, 0x46, 0x46)), platform::Failure);
    EXPECT_EQ(tile(hand(0).mj(1).ind).left(), meldLeft);
    EXPECT_EQ(hand(0).concealedCount, 13);
    EXPECT_EQ(hand(0).meldEnd, 3);
    expectOwnRowInPlace();
}

TEST_F(MeldTest, OwnChowOutsideTheConcealedRowFailsAndLaysNothing) {
    display::ShowDiscard(kSeatMask[1], 0x25);
    prepareOwnMeld({11, 12}, model::SLOT_CHOW, true);
    const float meldLeft = tile(hand(0).mj(1).ind).left();
    const int16_t badPairs[3][2] = {{2, 12}, {11, 17}, {12, 11}};
    for (const auto& pair : badPairs) {
        input::state.chowChoice(0) = pair[0];
        input::state.chowChoice(1) = pair[1];
        EXPECT_THROW(ApplyOperation(display::OP_CHOW, kSeatMask[0], meld(0x23, 0x24, 0x25)), platform::Failure);
    }
    EXPECT_EQ(tile(hand(0).mj(1).ind).left(), meldLeft);
    EXPECT_EQ(hand(0).concealedCount, 13);
    EXPECT_EQ(input::state.chowLaid, 0);
    expectOwnRowInPlace();
}

TEST_F(MeldTest, OwnExposedKongShowsFourFacesWithTheDiscardOnTop) {
    display::ShowDiscard(kSeatMask[1], 0x45);
    const int16_t discard = session::state.lastInd;
    input::state.kongChoice(0) = 7;
    prepareOwnMeld({7, 8, 9}, model::SLOT_EXPOSED_KONG, false);
    ApplyOperation(display::OP_EXPOSED_KONG, kSeatMask[0], meld(0x45, 0x45, 0x45));
    for (int slot = 1; slot <= 3; ++slot) expectOwnMeldTile(slot, 0x45, -1);
    EXPECT_FLOAT_EQ(tile(discard).left(), 19 + 43.0f * 3);
    EXPECT_EQ(tile(discard).top(), 564 - 18);
    EXPECT_EQ(tile(discard).width(), 45);
    EXPECT_EQ(tile(discard).pictureId(), picture(face(0, 0x45)));
    EXPECT_EQ(concealedValues(0), (std::vector<int16_t>{0x81, 0x82, 0x83, 0x46, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11}));
    expectOwnRowInPlace();
    EXPECT_EQ(ds().frontDraw, 0);
    EXPECT_EQ(ds().lastTaken, -1);
}

TEST_F(MeldTest, OwnConcealedKongShowsThreeBacksAndTheFourthFaceRaised) {
    draw(0, 0x45);  // the fourth, standing apart at the end
    hand(0).mj(17).value = 0x46;
    hand(0).mj(10).value = 0x45;  // four of a kind in slots 7 to 10
    const int16_t fourth = hand(0).mj(10).ind;
    input::state.kongChoice(0) = 7;
    prepareOwnMeld({7, 8, 9}, model::SLOT_CONCEALED_KONG, false);
    ApplyOperation(display::OP_CONCEALED_KONG, kSeatMask[0], meld(0x45, 0x45, 0x45));
    for (int slot = 1; slot <= 3; ++slot) expectOwnMeldTile(slot, 0x45, 8);
    EXPECT_EQ(session::state.lastInd, fourth);
    EXPECT_FLOAT_EQ(tile(fourth).left(), 19 + 43.0f * 3);
    EXPECT_EQ(tile(fourth).top(), 546);
    EXPECT_EQ(tile(fourth).pictureId(), picture(face(0, 0x45)));
    EXPECT_TRUE(inFront(tile(fourth)) || inFront(form().Speak(0)));
    EXPECT_EQ(hand(0).concealedCount, 10);
    EXPECT_EQ(concealedValues(0), (std::vector<int16_t>{0x81, 0x82, 0x83, 0x23, 0x24, 0x27, 0x27, 0x11, 0x11, 0x46}));
    expectOwnRowInPlace();
}

TEST_F(MeldTest, OwnOneTileKongGoesOverItsPungAndBecomesTheLastDiscard) {
    display::ShowDiscard(kSeatMask[1], 0x45);
    prepareOwnMeld({7, 8}, model::SLOT_PUNG, true);
    ApplyOperation(display::OP_PUNG, kSeatMask[0], meld(0x45, 0x45, 0x45));
    draw(0, 0x45);
    const int last = hand(0).firstConcealed + hand(0).concealedCount - 1;
    std::vector<float> lefts;
    for (int n = hand(0).firstConcealed; n < last; ++n) lefts.push_back(tile(hand(0).mj(n).ind).left());
    // What the one-tile kong request leaves: the tile in slot meldEnd - 2.
    hand(0).mj(hand(0).meldEnd - 2) = hand(0).mj(last);
    hand(0).mj(hand(0).meldEnd - 2).typ = model::SLOT_SINGLE_KONG;
    const int16_t added = hand(0).mj(last).ind;
    input::state.kongChoice(0) = static_cast<int16_t>(last);
    ApplyOperation(display::OP_SINGLE_KONG, kSeatMask[0], meld(0, 0, 0x45));

    EXPECT_EQ(session::state.lastInd, added);
    EXPECT_EQ(model::state.table.lastTile, 0x45);
    EXPECT_FLOAT_EQ(tile(added).left(), tile(hand(0).mj(2).ind).left());
    EXPECT_FLOAT_EQ(tile(added).top(), 546);
    EXPECT_EQ(tile(added).width(), 45);
    EXPECT_EQ(hand(0).concealedCount, 11);
    EXPECT_EQ(hand(0).meldEnd, 6);
    // The tile was the last of the row: nothing else moved.
    for (int n = hand(0).firstConcealed; n < last; ++n)
        EXPECT_EQ(tile(hand(0).mj(n).ind).left(), lefts[n - hand(0).firstConcealed]);
}

TEST_F(MeldTest, OwnWinOnADiscardLaysItBesideTheHand) {
    display::ShowDiscard(kSeatMask[2], 0x11);
    const int16_t discard = session::state.lastInd;
    ApplyOperation(display::OP_WIN, kSeatMask[0], meld(0, 0, 0));
    EXPECT_EQ(ds().winSeat, 0);
    EXPECT_EQ(tile(discard).left(), 19 + 16 * 48 + 48);
    EXPECT_EQ(tile(discard).top(), 564);
    EXPECT_EQ(tile(discard).width(), 48);
    EXPECT_EQ(tile(discard).height(), 78);
    EXPECT_EQ(tile(discard).pictureId(), picture(face(0, 0x11)));
    forms::ScoreForm& board = *forms::scoreForm;
    EXPECT_EQ(board.ID(0).foreColor(), platform::vbRed);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(board.ID(i).foreColor(), platform::vbGreen);

    // A second win in the hand keeps the first winner; its bubble still shows.
    ApplyOperation(display::OP_WIN, kSeatMask[2], meld(0, 0, 0));
    EXPECT_EQ(ds().winSeat, 0);
    EXPECT_EQ(board.ID(2).foreColor(), platform::vbGreen);
    EXPECT_EQ(form().Speak(1).pictureId(), "439");
}

TEST_F(MeldTest, AnotherSeatsWinShowsItsBubbleSpeaksAndMarksTheWinner) {
    display::ShowDiscard(kSeatMask[0], 0x11);
    recorder->calls.clear();
    ApplyOperation(display::OP_WIN, kSeatMask[3], meld(0, 0, 0));
    EXPECT_EQ(ds().winSeat, 3);
    EXPECT_EQ(forms::scoreForm->ID(3).foreColor(), platform::vbRed);
    EXPECT_EQ(forms::scoreForm->ID(0).foreColor(), platform::vbGreen);
    EXPECT_EQ(form().Speak(2).pictureId(), "440");
    EXPECT_FLOAT_EQ(form().Speak(2).left(), 866);
    EXPECT_FLOAT_EQ(form().Speak(2).top(), 280);
    EXPECT_EQ(soundCalls("create ").back(), voice(3, "09.wav"));
    EXPECT_EQ(hand(3).concealedCount, 13);
}

TEST_F(MeldTest, SelfDrawnOwnWinMovesNothing) {
    draw(0, 0x46);
    display::ShowDiscard(kSeatMask[2], 0x11);  // an older discard
    const int16_t discard = session::state.lastInd;
    const float left = tile(discard).left();
    ApplyOperation(display::OP_WIN, kSeatMask[0], meld(0, 0, 0));
    EXPECT_EQ(tile(discard).left(), left);
}

TEST_F(MeldTest, TopSeatPungShowsTheBubbleSpeaksAndLaysTheMeld) {
    display::ShowDiscard(kSeatMask[1], 0x45);
    const int16_t discard = session::state.lastInd;
    const int16_t first = hand(2).mj(4).ind, second = hand(2).mj(5).ind, third = hand(2).mj(6).ind;
    recorder->calls.clear();
    ApplyOperation(display::OP_PUNG, kSeatMask[2], meld(0x45, 0x45, 0x45));

    platform::Image& bubble = form().Speak(1);
    EXPECT_TRUE(bubble.visible());
    EXPECT_EQ(bubble.pictureId(), "442");
    EXPECT_FLOAT_EQ(bubble.top(), 15 + 62 + 35);
    EXPECT_FLOAT_EQ(bubble.left(), 350 + 0.8f * 70);
    EXPECT_FALSE(form().Words.visible());
    EXPECT_FALSE(form().Speak(0).visible());
    EXPECT_FALSE(form().Speak(2).visible());
    EXPECT_EQ(session::state.bubbleOn, -1);
    EXPECT_EQ(session::state.bubbleSeat, 1);
    EXPECT_EQ(soundCalls("create "), (std::vector<std::string>{"create " + model::state.sound.soundFile(2),
                                                                 voice(2, "02.wav")}));

    const int16_t inds[3] = {first, second, discard};
    for (int n = 2; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const model::TileSlot& slot = hand(2).mj(n);
        EXPECT_EQ(slot.typ, model::SLOT_PUNG);
        EXPECT_EQ(slot.value, 0x45);
        EXPECT_EQ(slot.ind, inds[n - 2]);
        EXPECT_FLOAT_EQ(tile(slot.ind).left(), 842 - 34.0f * n);
        EXPECT_EQ(tile(slot.ind).top(), 122);
        EXPECT_EQ(tile(slot.ind).width(), 34);
        EXPECT_EQ(tile(slot.ind).height(), 40);
        EXPECT_EQ(tile(slot.ind).pictureId(), picture(face(2, 0x45)));
    }
    EXPECT_EQ(hand(2).meldEnd, 7);
    EXPECT_EQ(hand(2).firstConcealed, 7);
    EXPECT_EQ(hand(2).concealedCount, 11);
    EXPECT_EQ(hand(2).mj(17).ind, third);
    EXPECT_FLOAT_EQ(tile(third).left(), 842 - (17 + 1.3f) * 34);
}

TEST_F(MeldTest, LeftSeatChowKeepsTheSlotsAndShowsTheChowBubble) {
    display::ShowDiscard(kSeatMask[0], 0x25);  // (the own discard, at the centre by the click)
    session::state.lastInd = hand(0).mj(12).ind;
    // A kong bubble left over from an earlier claim must not speak for the chow.
    model::LoadResPicture(form().Speak(0), 435);
    hand(1).mj(2).typ = 0;
    ApplyOperation(display::OP_CHOW, kSeatMask[1], meld(0x23, 0x24, 0x25));
    EXPECT_EQ(form().Speak(0).pictureId(), "429");
    EXPECT_TRUE(form().Speak(0).visible());
    EXPECT_EQ(hand(1).mj(2).typ, model::SLOT_CONCEALED);
    for (int n = 2; n <= 4; ++n) {
        platform::Image& image = tile(hand(1).mj(n).ind);
        EXPECT_FLOAT_EQ(image.left(), 163 - 5.0f * n);
        EXPECT_FLOAT_EQ(image.top(), 192 + 18.0f * n);
        EXPECT_EQ(image.width(), 45);
        EXPECT_EQ(image.height(), 35);
    }
    EXPECT_NE(soundCalls("create ").back().find("01.wav"), std::string::npos);
}

TEST_F(MeldTest, OtherSeatsConcealedKongShowsBacksAndKeepsTheList) {
    draw(3, 0);
    const int16_t fourth = hand(3).mj(17).ind;
    ApplyOperation(display::OP_CONCEALED_KONG, kSeatMask[3], meld(0x45, 0x45, 0x45));
    EXPECT_EQ(ds().opCount, 1);
    EXPECT_EQ(ds().opInd(0), fourth);
    EXPECT_EQ(ds().opTile(0), 0x45);
    EXPECT_EQ(ds().opSeat(0), 3);
    for (int n = 2; n <= 4; ++n) {
        platform::Image& image = tile(hand(3).mj(n).ind);
        EXPECT_EQ(image.pictureId(), picture(116));
        EXPECT_FLOAT_EQ(image.left(), 942 - 5.0f * n - 10);
        EXPECT_FLOAT_EQ(image.top(), 560 - 18.0f * n);
    }
    EXPECT_EQ(tile(fourth).pictureId(), picture(face(3, 0x45)));
    EXPECT_FLOAT_EQ(tile(fourth).top(), tile(hand(3).mj(3).ind).top() - 18);
    EXPECT_FLOAT_EQ(tile(fourth).left(), tile(hand(3).mj(3).ind).left());
    EXPECT_EQ(hand(3).concealedCount, 10);
    EXPECT_EQ(hand(3).meldEnd, 7);
    EXPECT_EQ(ds().frontDraw, 0);
    EXPECT_EQ(ds().lastTaken, -1);
    EXPECT_EQ(form().Speak(2).pictureId(), "437");
}

TEST_F(MeldTest, ConcealedKongListHoldsSixteen) {
    draw(3, 0);
    ds().opCount = 16;
    const int16_t slot2 = hand(3).mj(2).ind;
    EXPECT_THROW(ApplyOperation(display::OP_CONCEALED_KONG, kSeatMask[3], meld(0x45, 0x45, 0x45)), platform::Failure);
    EXPECT_EQ(ds().opCount, 16);
    EXPECT_EQ(hand(3).concealedCount, 14);
    EXPECT_EQ(hand(3).meldEnd, 4);
    EXPECT_EQ(hand(3).mj(2).ind, slot2);  // no slot was copied
}

TEST_F(MeldTest, TopSeatExposedKongThenOneTileKongOverItsPung) {
    display::ShowDiscard(kSeatMask[1], 0x45);
    ApplyOperation(display::OP_PUNG, kSeatMask[2], meld(0x45, 0x45, 0x45));
    draw(2, 0);
    const int16_t added = hand(2).mj(hand(2).firstConcealed + hand(2).concealedCount - 1).ind;
    ApplyOperation(display::OP_SINGLE_KONG, kSeatMask[2], meld(0, 0, 0x45));
    EXPECT_EQ(session::state.lastInd, added);
    EXPECT_EQ(model::state.table.lastTile, 0x45);
    EXPECT_FLOAT_EQ(tile(added).left(), 842 - 3 * 34);
    EXPECT_FLOAT_EQ(tile(added).top(), 122 - 18);
    EXPECT_TRUE(tile(added).visible());
    EXPECT_EQ(tile(added).pictureId(), picture(face(2, 0x45)));
    EXPECT_EQ(hand(2).concealedCount, 11);
    EXPECT_EQ(form().Speak(1).pictureId(), "436");

    // A later exposed kong lays four faces, the fourth raised over the middle.
    display::ShowDiscard(kSeatMask[1], 0x27);
    const int16_t discard = session::state.lastInd;
    ApplyOperation(display::OP_EXPOSED_KONG, kSeatMask[2], meld(0x27, 0x27, 0x27));
    for (int n = 5; n <= 7; ++n) EXPECT_EQ(tile(hand(2).mj(n).ind).pictureId(), picture(face(2, 0x27)));
    EXPECT_FLOAT_EQ(tile(discard).left(), 842 - 6 * 34);
    EXPECT_FLOAT_EQ(tile(discard).top(), 122 - 18);
    EXPECT_EQ(hand(2).concealedCount, 8);
    EXPECT_EQ(hand(2).meldEnd, 10);
}

TEST_F(MeldTest, LoneRedDragonKongShowsItsBannerNotAStaleBubbleAndFillsSlotZero) {
    model::LoadResPicture(form().Speak(0), 441);  // a pung's bubble from earlier
    form().Speak(0).setVisible(true);
    const int16_t last = hand(1).mj(16).ind;
    const float left = tile(last).left();
    recorder->calls.clear();
    ApplyOperation(display::OP_SINGLE_KONG, kSeatMask[1], meld(0, 0, 0x15));
    EXPECT_FALSE(form().Speak(0).visible());
    EXPECT_TRUE(form().Words.visible());
    EXPECT_EQ(form().Words.pictureId(), "187");
    EXPECT_TRUE(inFront(form().Words));
    EXPECT_FLOAT_EQ(form().Words.left(), 8 + 0.17f * form().Speak(0).width());
    EXPECT_FLOAT_EQ(form().Words.top(), 280 + 0.24f * form().Speak(0).height());
    EXPECT_EQ(session::state.bubbleOn, -1);
    EXPECT_EQ(session::state.bubbleSeat, 0);
    EXPECT_EQ(soundCalls("create "),
              (std::vector<std::string>{"create " + model::state.sound.soundFile(2), "create "}));
    EXPECT_EQ(hand(1).mj(0).ind, last);
    EXPECT_TRUE(tile(last).visible());
    EXPECT_EQ(tile(last).left(), left);
}

TEST_F(MeldTest, WildTileKongShowsItsBannerAndAnOrdinaryKongTakesItAway) {
    // The wild tile of the hand is the 9 of bamboo; the right seat adds one to its pung.
    dispatch::state.wildTile = 0x29;
    display::ShowDiscard(kSeatMask[2], 0x29);
    ApplyOperation(display::OP_PUNG, kSeatMask[3], meld(0x29, 0x29, 0x29));
    draw(3, 0);
    ApplyOperation(display::OP_SINGLE_KONG, kSeatMask[3], meld(0, 0, 0x29));
    EXPECT_FALSE(form().Speak(2).visible());
    EXPECT_TRUE(form().Words.visible());
    EXPECT_EQ(form().Words.pictureId(), "188");
    EXPECT_FLOAT_EQ(form().Words.left(), 866 + 0.17f * form().Speak(2).width());

    // The next claim of another seat shows its own bubble and no banner.
    display::ShowDiscard(kSeatMask[3], 0x45);
    ApplyOperation(display::OP_PUNG, kSeatMask[1], meld(0x45, 0x45, 0x45));
    EXPECT_FALSE(form().Words.visible());
    EXPECT_TRUE(form().Speak(0).visible());
    EXPECT_EQ(form().Speak(0).pictureId(), "441");
}

TEST_F(MeldTest, PassForAnotherSeatPlacesNoBubbleButStopsTheSound) {
    form().Speak(2).setVisible(true);
    recorder->calls.clear();
    ApplyOperation(display::OP_PASS, kSeatMask[1], meld(0, 0, 0));
    EXPECT_FALSE(form().Speak(0).visible());
    EXPECT_FALSE(form().Speak(2).visible());
    EXPECT_EQ(recorder->playingFile, "");
    EXPECT_EQ(session::state.bubbleOn, -1);
    EXPECT_EQ(session::state.bubbleSeat, 0);
    EXPECT_EQ(hand(1).concealedCount, 13);
}

}  // namespace
