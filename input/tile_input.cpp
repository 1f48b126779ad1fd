#include "input/tile_input.h"

#include "display/state.h"
#include "dispatch/state.h"
#include "input/requests.h"
#include "input/state.h"
#include "input/turn_controls.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

model::SeatHand& Own() { return model::state.table.custom(0); }

// The flat face (bank b) of a tile code, -1 for a code that has none.
int16_t FaceCode(int bank, int16_t tile) {
    const int rank = tile % 16;
    if (rank < 1) return -1;
    return static_cast<int16_t>(bank * 36 + model::BitToIndex(static_cast<uint8_t>((tile / 16) % 16)) * 9 + rank - 1);
}

void Discard(int16_t index) {
    forms::MainForm& f = *forms::mainForm;
    model::Table& table = model::state.table;
    model::SeatHand& me = Own();
    // Only a hand due to discard, and only when the requests will be queued:
    // the tile never leaves the hand on screen unless the server hears of it.
    const int16_t slot = model::FindSlotByImage(index);
    if (slot < 0 || !HandMustDiscard()) return;
    if (!CanQueue(state.opSent == 0 ? 2 : 1)) return;

    if (state.chowLaid != 0) session::state.autoFollow = -1;
    session::state.timeouts = 0;
    session::state.claimState = 2;
    state.canDiscard = 0;
    StopTurnCountdown();
    if (state.opSent == 0) {
        SendPass();
        state.opSent = -1;
    }
    for (int i = 0; i <= 4; ++i) {
        f.Operation(i).setEnabled(false);
        f.Operation(i).setVisible(false);
    }
    RestClaimButtons(false);

    SetOwnTileSize(36, 50);
    const int16_t tile = me.mj(slot).value;
    const int16_t face = FaceCode(0, tile);
    if (face >= 0) model::ShowTilePicture(index, face);
    SendDiscard(tile);
    session::state.lastInd = index;
    table.lastSeat = 0;

    // To the middle of the table, behind every other image.
    platform::Image& img = f.MJ_Image(index);
    const float w = img.width(), h = img.height();
    img.move((f.Pic1.width() / 15 - w) / 2, (f.Pic1.height() / 15 - h) / 2, table.tileW(0), table.tileH(0));
    img.zOrder(1);

    // Close the gap: every tile right of it moves one slot to the left.
    SetOwnTileSize(48, 78);
    for (int16_t k = slot; k <= me.firstConcealed + me.concealedCount - 2; ++k) {
        me.mj(k) = me.mj(k + 1);
        if (me.mj(k).ind >= 0)
            f.MJ_Image(me.mj(k).ind).move(static_cast<float>(me.handX + k * table.tileW(0)), me.handY);
    }
    model::SortHand(0, static_cast<int16_t>(me.concealedCount - 1));
    me.concealedCount -= 1;
}

void TilePass() {
    HideClaimButtons();
    if (!HandMustDiscard()) StopTurnCountdown();
    if (state.opSent == 0 && SendPass()) state.opSent = -1;
    RestClaimButtons(false);
}

// Image a takes the place of image b.
void MoveOnto(int16_t a, int16_t b) {
    forms::MainForm& f = *forms::mainForm;
    platform::Image& to = f.MJ_Image(b);
    f.MJ_Image(a).move(to.left(), to.top());
}

void SendBack(int16_t a) { forms::mainForm->MJ_Image(a).zOrder(1); }

bool InMiddleRow(int16_t n) { return n / 34 == 2; }

// The wall image beside a revealed one slides into its place. The face-up
// indicator's place (wallMark) is known only once a snapshot has set it;
// without it the moves that would take it are left out.
void Restack(int16_t index, int k) {
    const int16_t first = dispatch::state.MJFIRST;
    const int16_t mark = state.wallMark;
    const bool markKnown = mark >= 0 && mark <= 143;
    const bool firstOdd = first % 2 != 0, indexOdd = index % 2 != 0;
    if (k <= 1) {
        if (firstOdd && indexOdd) {
            if (markKnown) {
                MoveOnto(mark, first);
                if (InMiddleRow(first)) SendBack(mark);
            }
        } else if (!firstOdd && indexOdd) {
            if (dispatch::state.showListOn(0) > 0) {
                if (markKnown) MoveOnto(mark, first);
                MoveOnto(first, static_cast<int16_t>((first + 1) % 144));
                if (InMiddleRow(first)) SendBack(first);
            } else if (markKnown) {
                MoveOnto(mark, index);
                if (InMiddleRow(index)) SendBack(mark);
            }
        } else if (!firstOdd && !indexOdd) {
            if (markKnown) MoveOnto(mark, first);
        }
    } else if (indexOdd && index != dispatch::state.MJPOINT && dispatch::state.showListOn(k - 1) > 0) {
        const int16_t before = static_cast<int16_t>((index + 143) % 144);
        MoveOnto(before, index);
        if (InMiddleRow(index)) SendBack(before);
    }
}

}  // namespace

void RevealTile(int16_t index) {
    if (display::state.winSeat < 0 || display::state.winSeat > 3) return;
    const model::Table& table = model::state.table;

    const int kongs = display::state.opCount < 16 ? display::state.opCount : 16;
    for (int k = 0; k < kongs; ++k) {
        if (display::state.opInd(k) != index) continue;
        const int16_t face = FaceCode(display::state.opSeat(k) & 3, display::state.opTile(k));
        if (face >= 0) model::ShowTilePicture(index, face);
        display::state.opInd(k) = -1;
        return;
    }

    const int listed = dispatch::state.showListSet < 5 ? dispatch::state.showListSet : 5;
    for (int k = 0; k < listed; ++k) {
        if (dispatch::state.showListOn(k) != index) continue;
        const int16_t tile = dispatch::state.showList(k);
        Restack(index, k);
        const int16_t face = FaceCode(0, tile);
        if (face >= 0) model::ShowTilePicture(index, face);
        forms::mainForm->MJ_Image(index).move((400 + 45 * k) * table.scaleX, 340 * table.scaleY, 45 * table.scaleX,
                                              60 * table.scaleY);
        dispatch::state.showListOn(k) = -1;
        return;
    }
}

void MJ_Image_MouseDown(int16_t index, int button) {
    forms::MainForm& f = *forms::mainForm;
    model::SeatHand& me = Own();
    // After an own chow and the discard that followed it, automatic play has
    // the hand: only the last drawn tile answers the mouse.
    if (state.chowLaid != 0 && session::state.autoFollow != 0) {
        const int last = me.firstConcealed + me.concealedCount - 1;
        if (last < 0 || last > 20 || me.mj(last).ind != index) return;
    }
    if (session::state.claimState == 3) return;
    if (session::state.turnRunning == 0) return;

    const bool own = model::HandHasImage(index) != 0;
    if (session::state.watchMode == 0) {
        if (own && state.canDiscard != 0) Discard(index);
        else if (!own && button == 2 && f.Operation(4).visible()) TilePass();
    }
    RevealTile(index);
}

}  // namespace input
