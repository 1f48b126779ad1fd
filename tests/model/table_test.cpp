// The table model: the bit helpers, the hand order of both sorts, the hand
// sort's value-only swap and redraw rules, the searches by image and the two
// hand resets slot by slot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/table.h"
#include "platform/failure.h"
#include "session/rings.h"
#include "tests/model/table_fixture.h"

namespace {

using model::SeatHand;

// The picture resource id a seat's hand draws for a slot value, worked out
// from the encodings directly: the own hand (seat 0) stands with the large
// faces of bank 4, every other seat uses its own side's bank.
std::string expectedPictureId(int seat, int value) {
    static const std::map<int, int> suitIndex = {{0, 0}, {1, 0}, {2, 1}, {4, 2}, {8, 3}};
    const int bank = seat == 0 ? 4 : seat;
    const int v = value & 0xFF, suit = v >> 4, rank = v & 15;
    int code;
    if (suit == 0 && v != 0)
        code = 180 + 9 * bank + rank - 1;
    else
        code = 36 * bank + 9 * suitIndex.at(suit) + rank - 1;
    return std::to_string(code < 180 ? 201 + code : 321 + code);
}

// Every tile code (34) and every flower number with the blank (9).
std::vector<int16_t> allTileValues() {
    std::vector<int16_t> values;
    for (int rank = 1; rank <= 7; ++rank) values.push_back(static_cast<int16_t>(0x10 + rank));
    for (int suit : {0x20, 0x40, 0x80})
        for (int rank = 1; rank <= 9; ++rank) values.push_back(static_cast<int16_t>(suit + rank));
    for (int n = 1; n <= 9; ++n) values.push_back(static_cast<int16_t>(n));
    return values;
}

class TableTest : public TableFixture {
protected:
    // Puts the codes into the seat's concealed part from slot 4, each slot
    // shown by image firstImage + i, the images created, hidden and blank.
    void dealHand(int seat, const std::vector<int16_t>& codes, int firstImage = 10) {
        SeatHand& hand = model::state.table.custom(seat);
        hand.firstConcealed = 4;
        hand.concealedCount = static_cast<int16_t>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            auto& slot = hand.mj(static_cast<long>(4 + i));
            slot.typ = model::SLOT_CONCEALED;
            slot.value = codes[i];
            slot.ind = static_cast<int16_t>(firstImage + static_cast<int>(i));
            platform::Image& image = tile(slot.ind);
            image.clearPicture();
            image.setVisible(false);
        }
    }

    std::vector<int16_t> handCodes(int seat, int count) {
        std::vector<int16_t> codes;
        const SeatHand& hand = model::state.table.custom(seat);
        for (int i = 0; i < count; ++i) codes.push_back(hand.mj(hand.firstConcealed + i).value);
        return codes;
    }
};

TEST(BitHelpers, BitToIndexIsTheHighestSetBit) {
    const std::vector<std::pair<uint8_t, uint8_t>> cases = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {12, 3}, {15, 3}, {16, 4}, {255, 7}};
    for (auto [in, out] : cases) EXPECT_EQ(model::BitToIndex(in), out) << int(in);
}

TEST(BitHelpers, IndexToBitDoublesAndOverflowsFromFifteen) {
    const std::vector<std::pair<int16_t, int16_t>> cases = {
        {-5, 1}, {0, 1}, {1, 2}, {2, 4}, {3, 8}, {14, 16384}};
    for (auto [in, out] : cases) EXPECT_EQ(model::IndexToBit(in), out) << in;
    for (int16_t n : {int16_t(15), int16_t(16), int16_t(32767)}) {
        try {
            model::IndexToBit(n);
            ADD_FAILURE() << n << " did not fail";
        } catch (const platform::Failure& f) {
            EXPECT_EQ(f.kind(), platform::FailureKind::Overflow) << n;
        }
    }
}

TEST(SortTiles, SortsSuitsDescendingAndRanksAscending) {
    // Dots 5, East, characters 2, bamboo 9, characters 1, a flower, then two
    // entries past n that must stay where they are.
    std::vector<int16_t> tiles = {0x85, 0x11, 0x42, 0x29, 0x41, 0x03, 0x81, 0x11};
    model::SortTiles(tiles, 6);
    EXPECT_EQ(tiles, (std::vector<int16_t>{0x85, 0x41, 0x42, 0x29, 0x11, 0x03, 0x81, 0x11}));

    // Every suit ends as one run with equal codes side by side.
    std::vector<int16_t> mixed = {0x13, 0x89, 0x21, 0x13, 0x47, 0x81, 0x02, 0x15, 0x29, 0x47};
    model::SortTiles(mixed, static_cast<uint8_t>(mixed.size()));
    EXPECT_EQ(mixed, (std::vector<int16_t>{0x81, 0x89, 0x47, 0x47, 0x21, 0x29, 0x13, 0x13, 0x15, 0x02}));
}

TEST(SortTiles, FewerThanTwoChangesNothing) {
    std::vector<int16_t> tiles = {0x11, 0x85};
    model::SortTiles(tiles, 0);
    model::SortTiles(tiles, 1);
    EXPECT_EQ(tiles, (std::vector<int16_t>{0x11, 0x85}));
}

TEST(SortTiles, ACountBeyondTheArrayEndsTheProgram) {
    std::vector<int16_t> tiles = {0x11, 0x85, 0x29};
    EXPECT_THROW(model::SortTiles(tiles, 4), platform::ProgramEnd);
    EXPECT_EQ(tiles, (std::vector<int16_t>{0x11, 0x85, 0x29}));

    platform::Array<int16_t, 0, 2> fixed;
    fixed(0) = 0x11, fixed(1) = 0x85, fixed(2) = 0x29;
    model::SortTiles(fixed, 3);
    EXPECT_EQ(fixed(0), 0x85);
    EXPECT_EQ(fixed(2), 0x11);
    EXPECT_THROW(model::SortTiles(fixed, 255), platform::ProgramEnd);
}

TEST_F(TableTest, SortHandOrdersTheConcealedRangeOnly) {
    for (int seat : {0, 2}) {
        dealHand(seat, {0x85, 0x11, 0x42, 0x29, 0x41, 0x03, 0x12});
        // Leave the last tile (just drawn) out of the sort.
        model::SortHand(static_cast<uint8_t>(seat), 6);
        EXPECT_EQ(handCodes(seat, 7), (std::vector<int16_t>{0x85, 0x41, 0x42, 0x29, 0x11, 0x03, 0x12})) << seat;
    }
}

TEST_F(TableTest, SortHandMovesOnlyTheCodes) {
    dealHand(0, {0x11, 0x29, 0x85, 0x42});
    SeatHand& hand = model::state.table.custom(0);
    // Distinct states, so that a slot copy would show.
    for (int i = 4; i <= 7; ++i) hand.mj(i).typ = static_cast<int16_t>(i - 3);
    model::SortHand(0, 4);
    EXPECT_EQ(handCodes(0, 4), (std::vector<int16_t>{0x85, 0x42, 0x29, 0x11}));
    for (int i = 4; i <= 7; ++i) {
        EXPECT_EQ(hand.mj(i).typ, i - 3) << i;
        EXPECT_EQ(hand.mj(i).ind, 10 + i - 4) << i;
        // Each image now shows the code its slot holds.
        EXPECT_EQ(tile(hand.mj(i).ind).pictureId(), expectedPictureId(0, hand.mj(i).value)) << i;
        EXPECT_TRUE(tile(hand.mj(i).ind).visible()) << i;
    }
    EXPECT_EQ(hand.concealedCount, 4);
    EXPECT_FALSE(scratchFileExists());
}

TEST_F(TableTest, SortHandRedrawsEverySlotUntilTheWildTileIsKnown) {
    // Already in order: with the wild tile unknown every slot is drawn anyway.
    dealHand(0, {0x85, 0x41, 0x11});
    dispatch::state.wildTile = -1;
    model::SortHand(0, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tile(10 + i).pictureId(), expectedPictureId(0, handCodes(0, 3)[i])) << i;
}

TEST_F(TableTest, SortHandWithTheWildTileKnownRedrawsOnlyChangedSlots) {
    dispatch::state.wildTile = 0x11;
    // A sort that changes nothing draws nothing.
    dealHand(0, {0x85, 0x41, 0x11});
    model::SortHand(0, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(tile(10 + i).hasPicture()) << i;
        EXPECT_FALSE(tile(10 + i).visible()) << i;
    }
    // Only the two slots whose codes swapped are drawn.
    dealHand(0, {0x85, 0x11, 0x41});
    model::SortHand(0, 3);
    EXPECT_FALSE(tile(10).hasPicture());
    EXPECT_EQ(tile(11).pictureId(), expectedPictureId(0, 0x41));
    EXPECT_EQ(tile(12).pictureId(), expectedPictureId(0, 0x11));

    // Other seats are always drawn whole.
    dealHand(1, {0x85, 0x41, 0x11}, 40);
    model::SortHand(1, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(tile(40 + i).hasPicture()) << i;
}

TEST_F(TableTest, SortHandOfOneSlotDrawsItAndOfNoneDoesNothing) {
    dealHand(0, {0x29, 0x11});
    model::SortHand(0, 0);
    EXPECT_FALSE(tile(10).hasPicture());
    EXPECT_FALSE(tile(11).hasPicture());
    model::SortHand(0, 1);
    EXPECT_EQ(tile(10).pictureId(), expectedPictureId(0, 0x29));
    EXPECT_TRUE(tile(10).visible());
    EXPECT_FALSE(tile(11).hasPicture());
}

TEST_F(TableTest, SortHandDrawsEveryTileAndFlowerInEachSeatsBank) {
    for (int seat = 0; seat <= 3; ++seat) {
        for (int16_t value : allTileValues()) {
            dealHand(seat, {value}, 20 + seat);
            model::SortHand(static_cast<uint8_t>(seat), 1);
            EXPECT_EQ(tile(20 + seat).pictureId(), expectedPictureId(seat, value))
                << "seat " << seat << " value " << value;
        }
    }
    // The two flowers the encodings name: flower 5 of the top seat is picture
    // code 202, of the own seat 220.
    dealHand(2, {5}, 30);
    model::SortHand(2, 1);
    EXPECT_EQ(tile(30).pictureId(), std::to_string(321 + 202));
    dealHand(0, {5}, 31);
    model::SortHand(0, 1);
    EXPECT_EQ(tile(31).pictureId(), std::to_string(321 + 220));
}

TEST_F(TableTest, SortHandFailsBeforeAnythingChanges) {
    dealHand(0, {0x11, 0x85});
    EXPECT_THROW(model::SortHand(4, 2), platform::Failure);
    EXPECT_EQ(handCodes(0, 2), (std::vector<int16_t>{0x11, 0x85}));
    // A range that runs past slot 20 fails with no code moved.
    SeatHand& hand = model::state.table.custom(0);
    hand.firstConcealed = 19;
    hand.mj(19).value = 0x11;
    hand.mj(20).value = 0x85;
    try {
        model::SortHand(0, 3);
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure& f) {
        EXPECT_EQ(f.kind(), platform::FailureKind::Subscript);
    }
    EXPECT_EQ(hand.mj(19).value, 0x11);
    EXPECT_EQ(hand.mj(20).value, 0x85);
}

TEST_F(TableTest, SearchesByImageLookAtTheOwnConcealedSlotsOnly) {
    dealHand(0, {0x11, 0x29, 0x85, 0x42}, 20);  // slots 4 to 7, images 20 to 23
    SeatHand& own = model::state.table.custom(0);
    own.mj(1) = {model::SLOT_PUNG, 0x33, 30};  // a meld tile
    own.mj(8) = {0, 0x44, 31};                 // past the concealed part
    dealHand(1, {0x13}, 32);                    // another seat's tile

    struct Case {
        int16_t image;
        int16_t slot;
    };
    for (Case c : std::vector<Case>{{20, 4}, {22, 6}, {23, 7}, {30, -1}, {31, -1}, {32, -1}, {-1, -1}, {143, -1}}) {
        EXPECT_EQ(model::FindSlotByImage(c.image), c.slot) << c.image;
        EXPECT_EQ(model::HandHasImage(c.image), c.slot == -1 ? 0 : -1) << c.image;
    }
    // Two slots on one image: the lower one is found.
    own.mj(7).ind = 21;
    EXPECT_EQ(model::FindSlotByImage(21), 5);
}

// Both resets, slot by slot: what they set and what they leave.
class ResetTest : public TableTest {
protected:
    void fillTable() {
        for (int s = 0; s <= 3; ++s) {
            SeatHand& hand = model::state.table.custom(s);
            hand.name = "seat" + std::to_string(s);
            hand.huScore = 77;
            hand.seatMask = static_cast<uint8_t>(1 << s);
            hand.dealer = -1;
            hand.riverX = 1, hand.riverY = 2, hand.riverX0 = 3, hand.riverY0 = 4, hand.handX = 5, hand.handY = 6;
            for (int i = 0; i <= 20; ++i) hand.mj(i) = {model::SLOT_CHOW, static_cast<int16_t>(0x81 + i % 9), 50};
            hand.meldEnd = 10;
            hand.firstConcealed = 11;
            hand.concealedCount = 8;
            hand.wildCount = 2;
            hand.frontLow = 3;
            hand.frontHigh = 4;
            hand.flowersShown = 5;
            display::state.roundItems(s).fill(9);
            display::state.roundValue(s) = -12.5;
            session::state.seatNames(s) = "name" + std::to_string(s);
            dispatch::state.meldInd(s).fill(60);
        }
        dispatch::state.wildTile = 0x15;
        dispatch::state.flipTile = 0x14;
        display::state.frontDraw = 0;
        input::state.canDiscard = -1;
        dispatch::state.seatMsgCount = 3;
        for (int s = 1; s <= 3; ++s) display::state.revealSlot(s).fill(0x22);
        forms::mainForm->Label3.setCaption("状态");
        display::state.riverInd.fill(70);
        display::state.riverCount = 12;
        display::state.winSeat = 2;
        dispatch::state.settleFrames = 4;
        dispatch::state.inGame = -1;
        session::state.rings.recvRead = 272 * 2;
        session::state.rings.recvWrite = 272 * 4;
        session::state.rings.sendRead = 272;
        session::state.rings.sendWrite = 272 * 3;
    }

    void expectHandReset() {
        for (int s = 0; s <= 3; ++s) {
            const SeatHand& hand = model::state.table.custom(s);
            EXPECT_EQ(hand.huScore, 0);
            EXPECT_EQ(hand.dealer, 0);
            for (int i = 0; i <= 20; ++i) {
                EXPECT_EQ(hand.mj(i).typ, 0) << s << "/" << i;
                EXPECT_EQ(hand.mj(i).ind, -1) << s << "/" << i;
                EXPECT_EQ(hand.mj(i).value, 0x81 + i % 9) << s << "/" << i;  // codes stay
            }
            EXPECT_EQ(hand.meldEnd, s == 0 ? 3 : 4) << s;
            EXPECT_EQ(hand.firstConcealed, 4);
            EXPECT_EQ(hand.concealedCount, 0);
            EXPECT_EQ(hand.wildCount, 0);
            EXPECT_EQ(hand.frontLow, 0);
            EXPECT_EQ(hand.frontHigh, 0);
            // Left for the wall building, the table view reset and the seating.
            EXPECT_EQ(hand.flowersShown, 5);
            EXPECT_EQ(hand.name, "seat" + std::to_string(s));
            EXPECT_EQ(hand.seatMask, 1 << s);
            EXPECT_EQ(hand.riverX + hand.riverY + hand.riverX0 + hand.riverY0 + hand.handX + hand.handY, 21);
            for (int item = 0; item <= 50; ++item) EXPECT_EQ(display::state.roundItems(s)(item), item == 16 ? 0 : 9);
            EXPECT_EQ(display::state.roundValue(s), 0.0);
            EXPECT_EQ(session::state.seatNames(s), "");
            for (int i = 0; i <= 7; ++i) EXPECT_EQ(dispatch::state.meldInd(s)(i), 0);
        }
        EXPECT_EQ(dispatch::state.wildTile, -1);
        EXPECT_EQ(dispatch::state.flipTile, 0x14);
        EXPECT_EQ(display::state.frontDraw, -1);
        EXPECT_EQ(input::state.canDiscard, 0);
        EXPECT_EQ(dispatch::state.seatMsgCount, 0);
        for (int s = 1; s <= 3; ++s)
            for (int i = 0; i <= 20; ++i) EXPECT_EQ(display::state.revealSlot(s)(i), 0);
        for (int i = 0; i <= 23; ++i) EXPECT_EQ(display::state.riverInd(i), 0);
        EXPECT_EQ(display::state.riverCount, 0);
        EXPECT_EQ(display::state.winSeat, -1);
        EXPECT_EQ(dispatch::state.settleFrames, 0);
        EXPECT_EQ(dispatch::state.inGame, 0);
    }
};

TEST_F(ResetTest, ResetHandStateClearsTheStatusLineAndKeepsTheRings) {
    fillTable();
    model::ResetHandState();
    expectHandReset();
    EXPECT_EQ(forms::mainForm->Label3.caption(), "");
    EXPECT_EQ(session::state.rings.recvRead, 272 * 2);
    EXPECT_EQ(session::state.rings.recvWrite, 272 * 4);
    EXPECT_EQ(session::state.rings.sendRead, 272);
    EXPECT_EQ(session::state.rings.sendWrite, 272 * 3);
}

TEST_F(ResetTest, ResetHandStateAndRingsKeepsTheStatusLineAndEmptiesTheRings) {
    fillTable();
    model::ResetHandStateAndRings();
    expectHandReset();
    EXPECT_EQ(forms::mainForm->Label3.caption(), "状态");
    EXPECT_EQ(session::state.rings.recvRead, 0);
    EXPECT_EQ(session::state.rings.recvWrite, 0);
    EXPECT_EQ(session::state.rings.sendRead, 0);
    EXPECT_EQ(session::state.rings.sendWrite, 0);
}

// The receive ring before a reset: whole frames waiting and the head of one
// still arriving, which must come out of the reset at the ring's start, so
// that the rest of it completes one aligned frame.
TEST_F(ResetTest, ResetHandStateAndRingsKeepsAPartlyArrivedFrameAligned) {
    struct Case {
        int32_t read, wholeFrames, partial;
    };
    const std::vector<Case> cases = {
        {0, 0, 100},                                    // only a head waits
        {272 * 5, 2, 1},                                // one byte of the next frame
        {272 * 5, 3, 271},                              // all but its last byte
        {session::ringSize - 272, 1, 100},              // the head lies past the ring's end
        {session::ringSize - 272 * 2, 2, 0},            // whole frames only, across the end
        {272 * 7, 0, 0},                                // nothing waits
    };
    for (const Case& c : cases) {
        session::Rings& rings = session::state.rings;
        rings.recvRing.fill(0xEE);
        rings.recvRead = c.read;
        int32_t at = c.read;
        auto append = [&](uint8_t byte) {
            rings.recvRing(at) = byte;
            at = (at + 1) % session::ringSize;
        };
        for (int32_t i = 0; i < c.wholeFrames * 272; ++i) append(0xAA);
        std::vector<uint8_t> frame(272);
        for (int32_t i = 0; i < 272; ++i) frame[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7 + 1);
        for (int32_t i = 0; i < c.partial; ++i) append(frame[static_cast<std::size_t>(i)]);
        rings.recvWrite = at;
        rings.sendRead = 544;
        rings.sendWrite = 816;

        model::ResetHandStateAndRings();

        EXPECT_EQ(rings.recvRead, 0) << c.read;
        EXPECT_EQ(rings.recvWrite, c.partial) << c.read;
        EXPECT_EQ(session::RecvWaiting(rings), c.partial) << c.read;
        EXPECT_EQ(rings.sendRead, 0);
        EXPECT_EQ(rings.sendWrite, 0);
        if (c.partial == 0) continue;
        // The rest arrives: one whole frame waits, exactly the one sent.
        at = rings.recvWrite;
        for (int32_t i = c.partial; i < 272; ++i) append(frame[static_cast<std::size_t>(i)]);
        rings.recvWrite = at;
        ASSERT_EQ(session::RecvWaiting(rings), 272) << c.read;
        for (int32_t i = 0; i < 272; ++i)
            ASSERT_EQ(rings.recvRing(rings.recvRead + i), frame[static_cast<std::size_t>(i)]) << c.read << " byte " << i;
    }
}

}  // namespace
