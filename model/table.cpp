#include "model/table.h"

#include <string>
#include <utility>

#include "display/state.h"
#include "dispatch/state.h"
#include "input/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace model {

uint8_t BitToIndex(uint8_t value) {
    uint8_t index = 0;
    while (value > 1) {
        value = static_cast<uint8_t>(value / 2);
        ++index;
    }
    return index;
}

int16_t IndexToBit(int16_t n) {
    int64_t bit = 1;
    for (int16_t i = 1; i <= n; ++i) bit = platform::narrow16(bit * 2);
    return static_cast<int16_t>(bit);
}

void SortHand(uint8_t seat, int16_t count) {
    SeatHand& hand = state.table.custom(seat);
    const int first = hand.firstConcealed;
    const int last = first + count - 1;
    if (count <= 0) return;
    // A range beyond the slots fails here, before any code has moved, so a
    // failing sort never leaves images showing codes they were not drawn for.
    if (!decltype(hand.mj)::inBounds(first) || !decltype(hand.mj)::inBounds(last))
        platform::fail(platform::FailureKind::Subscript, "SortHand: slots " + std::to_string(first) + " to " +
                                                             std::to_string(last));

    // The own hand remembers its codes so that, once the wild tile is known,
    // only the slots whose code moved are loaded again.
    platform::Array<int16_t, 0, 20> before;
    if (seat == 0)
        for (int i = first; i <= last; ++i) before(i) = hand.mj(i).value;

    // Only the codes move: each slot keeps its state and its image, which
    // then shows whatever code the slot holds.
    for (int i = first; i <= last - 1; ++i) {
        for (int j = i + 1; j <= last; ++j) {
            if (SortsAfter(hand.mj(i).value, hand.mj(j).value)) std::swap(hand.mj(i).value, hand.mj(j).value);
        }
    }

    const bool onlyChanged = seat == 0 && dispatch::state.wildTile > 0;
    const int bank = seat == 0 ? 4 : seat;  // the own hand stands with the large faces
    for (int i = first; i <= last; ++i) {
        const TileSlot& slot = hand.mj(i);
        if (onlyChanged && slot.value == before(i)) continue;
        ShowTilePicture(slot.ind, TilePictureCode(bank, slot.value));
    }
}

int16_t HandHasImage(int16_t imageIndex) { return FindSlotByImage(imageIndex) != -1 ? -1 : 0; }

int16_t FindSlotByImage(int16_t imageIndex) {
    const SeatHand& own = state.table.custom(0);
    for (int i = own.firstConcealed; i <= own.firstConcealed + own.concealedCount - 1; ++i) {
        if (own.mj(i).ind == imageIndex) return static_cast<int16_t>(i);
    }
    return -1;
}

namespace {

// Shared by both resets: the four hand records and the first
// per-hand values.
void resetSeats() {
    for (int s = 0; s <= 3; ++s) {
        SeatHand& hand = state.table.custom(s);
        hand.huScore = 0;
        hand.dealer = 0;
        for (int i = 0; i <= 20; ++i) {
            hand.mj(i).typ = 0;  // the codes stay; the table clear zeroes them
            hand.mj(i).ind = -1;
        }
        hand.firstConcealed = 4;
        hand.concealedCount = 0;
        hand.wildCount = 0;
        hand.frontLow = 0;
        hand.frontHigh = 0;
        // The own melds start at slot 1; another seat's meld cursor stays on
        // its first concealed slot, so each new meld ends on the old one.
        hand.meldEnd = s == 0 ? 3 : 4;
        display::state.roundItems(s)(16) = 0;
        display::state.roundValue(s) = 0;
        session::state.seatNames(s) = "";  // by absolute seat: all four go
    }
    dispatch::state.wildTile = -1;
    display::state.frontDraw = -1;
    input::state.canDiscard = 0;
    dispatch::state.seatMsgCount = 0;
}

void resetRevealed() {
    for (int s = 1; s <= 3; ++s) display::state.revealSlot(s).fill(0);
}

// The steps after the status line: the discard list, the front images and
// the hand's end state.
void resetRiverAndFront() {
    display::state.riverInd.fill(0);
    display::state.riverCount = 0;
    for (int s = 0; s <= 3; ++s) dispatch::state.meldInd(s).fill(0);
    display::state.winSeat = -1;
    dispatch::state.settleFrames = 0;
    dispatch::state.inGame = 0;
}

}  // namespace

void ResetHandState() {
    resetSeats();
    resetRevealed();
    forms::mainForm->Label3.setCaption("");
    resetRiverAndFront();
}

void ResetHandStateAndRings() {
    resetSeats();
    session::DropWaitingFrames(session::state.rings);
    resetRevealed();
    resetRiverAndFront();
}

}  // namespace model
