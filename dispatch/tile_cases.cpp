// The cases that bring tiles into the hands: the deal, the draw and the
// flower replacement. The tiles go to the display path's tile intake, which
// takes them from the wall; a watcher's table has an intake of its own.
#include "dispatch/encodings.h"
#include "dispatch/hand_cases.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "display/side.h"
#include "display/state.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "resources/forms/main_form.h"
#include "session/state.h"
#include "video/relay.h"

namespace dispatch {

namespace {

constexpr int16_t drawSound = 3;
// A seat's tray holds eight flowers, one per flower of the set.
constexpr int16_t trayPlaces = 8;

model::SeatHand& seatHand(int relative) { return model::state.table.custom(relative); }

void Receive(uint8_t seatMask, uint8_t count, platform::Array<int16_t, 0, 11>& tiles, int16_t afterFlower) {
    if (session::state.watchMode != 0)
        display::ReceiveTilesWatch(seatMask, count, tiles, afterFlower);
    else
        display::ReceiveTiles(seatMask, count, tiles, afterFlower);
}

// The tray image of place c (0 for the seat's first flower) of relative
// seat rel: each tray fills from its highest image down; the left seat's
// tray lies in two groups of four, the nearer one first.
int TrayImage(int16_t rel, int16_t c) {
    switch (rel) {
    case 0:
        return 7 - c;
    case 1:
        return c <= 3 ? 11 - c : 19 - c;
    case 2:
        return 23 - c;
    default:
        return 31 - c;
    }
}

void ShowFlowerBubble(forms::MainForm& f, int16_t rel) {
    const float sx = model::state.table.scaleX, sy = model::state.table.scaleY;
    platform::Image& bubble = f.Speak(rel - 1);
    switch (rel) {
    case 1:
        bubble.setTop(280 * sy);
        bubble.setLeft(8 * sx);
        break;
    case 2:
        bubble.setTop(f.Tou(2).top() + f.Tou(2).height() + 35 * sy);
        bubble.setLeft(f.Tou(2).left() + 0.8f * f.Tou(2).width());
        break;
    default:
        bubble.setTop(280 * sy);
        bubble.setLeft(866 * sx);
        break;
    }
    bubble.setVisible(true);
    bubble.zOrder(0);
    f.Words.clearPicture();
    f.Words.setVisible(false);
    // 补花, its tail pointing to the seat's side.
    model::LoadResPicture(bubble, 452 + rel);
    session::state.bubbleOn = -1;
    session::state.bubbleTick = 0;
    session::state.bubbleSeat = static_cast<int16_t>(rel - 1);
    for (int i = 1; i <= 3; ++i)
        if (i != rel) f.Speak(i - 1).setVisible(false);
}

}  // namespace

void OnDeal(session::MessageInfo& info) {
    state.betAskOpen = 0;  // the dealer bets are over
    // Batches 0 to 3 carry the first six tiles, 4 to 7 the second six; the
    // frame seat gets batches 0 and 4, the seats after it in index order
    // (right, top, left) the others, face down.
    platform::Array<session::MessageInfo, 0, 7> batch;
    const int own = model::BitToIndex(seatHand(0).seatMask);
    for (int k = 0; k <= 7; ++k) {
        batch(k) = info;
        if (k >= 4)
            for (int i = 0; i <= 5; ++i) batch(k).value(i) = info.value(i + 6);
        if (k % 4 != 0) batch(k).seat = static_cast<uint8_t>(model::IndexToBit(static_cast<int16_t>((own + k % 4) % 4)));
    }
    for (int k = 0; k <= 7; ++k) {
        display::state.lastTaken = 0;
        if (model::state.sound.soundOn == -1) {
            model::PlayWave(model::state.sound.soundFile(drawSound), 0);
            model::SetWaveVolume(3000);
        }
        Receive(batch(k).seat, 6, batch(k).value, 0);
    }
}

void OnDraw(session::MessageInfo& info) {
    forms::MainForm& f = *forms::mainForm;
    session::state.readyCountOn = false;
    Receive(info.seat, 1, info.value, 0);
    dispatch::state.drawFrames = static_cast<int16_t>(dispatch::state.drawFrames + 1);
    // The dealer-bet bubbles go with the first draw of the hand, whoever draws.
    if (dispatch::state.drawFrames == 1)
        for (int i = 0; i <= 2; ++i) f.Speak(i).setVisible(false);
    if (video::state.cameraOn == -1) f.vcap1.startCapture();
}

void OnFlower(session::MessageInfo& info) {
    forms::MainForm& f = *forms::mainForm;
    const int16_t rel = RelativeSeat(seatHand(0).seatMask, info.seat);
    const int16_t flower = session::state.rawFrame(11);
    if (rel != 0) ShowFlowerBubble(f, rel);

    model::SeatHand& hand = seatHand(rel);
    const int16_t c = hand.flowersShown;
    // A ninth flower of one seat has no tray place: it is not laid, while
    // its replacement is still counted and drawn.
    const bool place = c < trayPlaces;
    if (rel == 0) {
        state.flowerPending = static_cast<int16_t>(state.flowerPending + 1);
        const int first = hand.firstConcealed, last = hand.firstConcealed + hand.concealedCount - 1;
        for (int slot = last; slot >= first; --slot) {
            if (place && hand.mj(slot).value < 10) {
                platform::Image& tray = f.imgHua(TrayImage(rel, c));
                model::LoadResPicture(tray, 500 + flower);
                tray.setVisible(true);
            }
        }
    } else {
        state.flowerCount(rel) = static_cast<int16_t>(state.flowerCount(rel) + 1);
        if (place) {
            platform::Image& tray = f.imgHua(TrayImage(rel, c));
            model::LoadResPicture(tray, 500 + 9 * rel + flower);
            tray.setVisible(true);
        }
    }
    if (place) hand.flowersShown = static_cast<int16_t>(c + 1);

    session::state.readyCountOn = false;
    // The flower leaves the waiting discard where it is.
    Receive(info.seat, 1, info.value, 1);
}

}  // namespace dispatch
