#include "input/chow.h"

#include "dispatch/state.h"
#include "input/requests.h"
#include "input/state.h"
#include "input/turn_controls.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

int16_t Suit(int16_t code) { return static_cast<int16_t>((code / 16) & 0xF); }
int16_t Rank(int16_t code) { return static_cast<int16_t>(code & 0xF); }

// The own big face of a tile, as the option rows show it.
void ShowOptionFace(platform::Image& img, int16_t tile) {
    const int16_t code =
        static_cast<int16_t>(144 + 9 * model::BitToIndex(static_cast<uint8_t>(Suit(tile))) + Rank(tile) - 1);
    if (code < 0 || code > 224) return;
    model::LoadResPicture(img, model::state.pictures.picTile(code));
}

// Lists the options; returns the number of chowChoice entries written.
int ListChows(int16_t tile) {
    model::SeatHand& me = model::state.table.custom(0);
    const int end = me.firstConcealed + me.concealedCount;  // one past the concealed part

    me.wildCount = 0;
    for (int i = me.firstConcealed; i < end && me.mj(i).value == dispatch::state.wildTile; ++i) me.wildCount += 1;

    // The unbroken run of the claimed tile's suit.
    int lo = -1, hi = -1;
    for (int i = me.firstConcealed + me.wildCount; i < end; ++i) {
        if (Suit(me.mj(i).value) == Suit(tile)) {
            lo = i;
            break;
        }
    }
    if (lo < 0) return 0;  // no tile of the suit: nothing to chow with
    hi = lo;
    while (hi + 1 < end && Suit(me.mj(hi + 1).value) == Suit(tile)) ++hi;

    int rankCount[10] = {}, rankPos[10] = {};
    for (int i = lo; i <= hi; ++i) {
        const int r = Rank(me.mj(i).value);
        if (r >= 1 && r <= 9) rankCount[r] += 1;
    }
    for (int r = 1; r <= 9; ++r) rankPos[r] = rankPos[r - 1] + rankCount[r];
    const auto slotOf = [&](int r) { return static_cast<int16_t>(lo + rankPos[r] - 1); };

    const int r = Rank(tile);
    int n = 0;
    const auto option = [&](int a, int b) {
        if (a < 1 || b > 9 || rankCount[a] == 0 || rankCount[b] == 0) return;
        state.chowChoice(n++) = slotOf(a);
        state.chowChoice(n++) = slotOf(b);
    };
    if (r > 2) option(r - 2, r - 1);
    if (r >= 2 && r <= 8) option(r - 1, r + 1);
    if (r < 8) option(r + 1, r + 2);
    return n;
}

}  // namespace

void ChooseChow(int16_t tile) {
    forms::MainForm& f = *forms::mainForm;
    model::Table& table = model::state.table;
    const float sideW[4] = {48, 35, 37, 35}, sideH[4] = {78, 66, 50, 66};
    for (int s = 0; s < 4; ++s) {
        table.tileW(s) = platform::cint(sideW[s] * table.scaleX);
        table.tileH(s) = platform::cint(sideH[s] * table.scaleY);
    }
    model::SortHand(0, table.custom(0).concealedCount);

    const int n = ListChows(tile);
    if (n == 2) {
        f.Operation(0).setVisible(false);
        SendChow(state.chowChoice(0), state.chowChoice(1));
        return;
    }
    if (n > 2) {
        for (int i = 1; i <= 4; ++i) {
            f.Operation(i).setVisible(false);
            f.Operation(i).setEnabled(false);
        }
        for (int i = 0; i < n; ++i) {
            platform::Image& chi = f.Chi(i);
            ShowOptionFace(chi, table.custom(0).mj(state.chowChoice(i)).value);
            chi.setHeight(0.8f * table.tileH(0));
            chi.setWidth(0.8f * table.tileW(0));
            chi.setTop(f.Operation(0).top() - (i / 2) * 0.8f * chi.height());
            chi.setLeft(f.Operation(1).left() + (i % 2) * chi.width());
            chi.setVisible(true);
            chi.zOrder(0);
            chi.setEnabled(true);
        }
    }
    // With several options the player has half a turn to pick one; with none
    // the countdown runs all the same, so that the time-out answers the offer.
    StartHalfCountdown();
}

void Chi_Click(int16_t index) {
    if (index < 0 || index > 5) return;
    if (session::state.claimState == 3 || session::state.turnRunning == 0) return;
    forms::MainForm& f = *forms::mainForm;
    session::state.turnCountOn = false;
    session::state.turnCountTick = 0;
    const int16_t first = static_cast<int16_t>(index - index % 2);
    const int16_t a = state.chowChoice(first), b = state.chowChoice(first + 1);
    state.chowChoice(0) = a;
    state.chowChoice(1) = b;
    SendChow(a, b);
    for (int i = 0; i <= 5; ++i) {
        f.Chi(i).setEnabled(false);
        f.Chi(i).setVisible(false);
    }
    f.Operation(0).setVisible(false);
}

}  // namespace input
