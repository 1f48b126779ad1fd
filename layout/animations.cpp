// The animations that open a game and a hand: the seat-wind draw, the
// compass, the walls growing, and the dice.
#include <chrono>
#include <random>

#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/layout.h"
#include "layout/scale.h"
#include "layout/state.h"
#include "session/state.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "model/waits.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/main_form.h"
#include "session/hall_link.h"

namespace layout {

namespace {

using forms::MainForm;

void playOnce(int sound) {
    if (model::state.sound.soundOn == -1) model::PlayWave(model::state.sound.soundFile(sound), 0);
}

// The animations' random numbers, seeded from the clock where they start.
std::mt19937& generator() {
    static std::mt19937 g;
    return g;
}
void seedFromClock() {
    generator().seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
int randomBelow(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator()); }

// The table surface's inside in pixels.
float tableWidth(const MainForm& f) { return f.Pic1.width() / f.Pic1.container().unitsPerPixel(); }
float tableHeight(const MainForm& f) { return f.Pic1.height() / f.Pic1.container().unitsPerPixel(); }

// One roll of both dice: 21 to 25 frames of tumbling pictures, the last
// turning up the two faces. A die outside 1 to 6 names no face: it keeps
// its last tumbling picture.
void roll(MainForm& f, int16_t first, int16_t second) {
    const int n = 20 + randomBelow(5);
    for (int j = 0; j <= n; ++j) {
        for (int d = 0; d <= 1; ++d) f.Sai_Image(d).setPicture(f.SZ_Image(6 + randomBelow(10)).pictureData());
        if (j == n) {
            const int16_t faces[2] = {first, second};
            for (int d = 0; d <= 1; ++d)
                if (faces[d] >= 1 && faces[d] <= 6) f.Sai_Image(d).setPicture(f.SZ_Image(faces[d] - 1).pictureData());
        }
        model::WaitSeconds(0.002f);
    }
}

// The per-hand values of the claim, flower, dispatcher and automatic-play
// paths that each hand starts afresh.
void resetHandValues() {
    for (int i = 0; i <= 15; ++i) {
        display::state.opInd(i) = 0;
        display::state.opTile(i) = 0;
        display::state.opSeat(i) = 0;
    }
    display::state.opCount = 0;
    dispatch::state.diceValues(0) = 0;
    dispatch::state.diceValues(1) = 0;
    session::state.opDetail = 0;
    dispatch::state.scoreFrames = 0;
    for (int i = 0; i <= 4; ++i) {
        dispatch::state.showList(i) = 0;
        dispatch::state.showListOn(i) = 0;
    }
    dispatch::state.showListSet = 0;
    dispatch::state.flowerPending = 0;
    dispatch::state.drawFrames = 0;
    for (int s = 0; s <= 3; ++s) model::state.table.custom(s).flowersShown = 0;
    for (int i = 1; i <= 3; ++i) dispatch::state.flowerCount(i) = 0;
    input::state.chowLaid = 0;
    session::state.autoFollow = 0;
    input::state.autoHold = 0;
}

}  // namespace

void AnimateSeatDraw(int16_t windIndex) {
    MainForm& f = *forms::mainForm;
    playOnce(3);
    // Four standing backs side by side in the middle of the table.
    const int16_t w = model::state.table.tileW(0), h = model::state.table.tileH(0);
    const float x0 = tableWidth(f) / 2 - 2 * w;
    const int16_t y0 = platform::cint(tableHeight(f) / 2 - h);
    for (int i = 0; i <= 3; ++i) {
        platform::Image& back = f.MJ_Image(i);
        back.setHeight(h);
        back.setWidth(w);
        back.setLeft(x0 + i * w);
        back.setTop(y0);
        model::ShowTilePicture(static_cast<int16_t>(i), 7);
        back.setVisible(true);
    }
    model::SleepSeconds(0.5f);
    seedFromClock();
    const int r = randomBelow(4);
    // The wind comes from the server's seat mask; an index that names no
    // wind turns up nothing rather than another tile's face.
    if (windIndex >= 0 && windIndex <= 3) model::ShowTilePicture(static_cast<int16_t>(r), static_cast<int16_t>(147 - windIndex));
    model::SleepSeconds(0.5f);
    for (int i = 0; i <= 3; ++i) f.MJ_Image(i).setVisible(false);
}

void ShowCompass() {
    MainForm& f = *forms::mainForm;
    model::SeatHand& own = model::state.table.custom(0);
    if (own.seatMask == 0) own.seatMask = 1;
    const uint8_t k = model::BitToIndex(own.seatMask);
    model::LoadResPicture(f.ZhiNan, model::state.pictures.picCompass(k));
    f.ZhiNan.setVisible(true);
}

void AnimateWallBuilding() {
    try {
        MainForm& f = *forms::mainForm;
        playOnce(4);
        // The first column of each wall gets the wall back of its side ...
        for (int s = 0; s <= 3; ++s) {
            for (int r = 2; r >= 0; --r) {
                model::ShowTilePicture(static_cast<int16_t>(36 * s + r), static_cast<int16_t>(36 * s + 8));
                f.MJ_Image(36 * s + r).setVisible(true);
            }
        }
        // ... and the walls grow one column at a time on all four sides.
        for (int c = 1; c <= 11; ++c) {
            for (int s = 0; s <= 3; ++s) {
                for (int r = 2; r >= 0; --r) {
                    platform::Image& tile = f.MJ_Image(36 * s + 3 * c + r);
                    tile.setPicture(f.MJ_Image(36 * s + r).pictureData());
                    tile.setVisible(true);
                }
            }
            model::WaitSeconds(0.01f);
        }
        session::NotifyHall(session::HM_HAND_START);
        resetHandValues();
    } catch (const platform::Failure&) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

void AnimateDiceRoll(int16_t dealerSeat, platform::Array<int16_t, 0, 3>& dice) {
    (void)dealerSeat;  // every dealer sees the same roll
    MainForm& f = *forms::mainForm;
    f.Label3.setCaption("");
    playOnce(5);
    for (int d = 0; d <= 1; ++d)
        if (dice(d) == 0) dice(d) = 1;
    f.Sai_Image(0).setLeft(sx(400));
    f.Sai_Image(0).setTop(sy(284));
    f.Sai_Image(1).setLeft(sx(560));
    f.Sai_Image(1).setTop(sy(284));
    f.Sai_Image(0).setVisible(true);
    f.Sai_Image(1).setVisible(true);
    seedFromClock();
    roll(f, dice(0), dice(1));
    model::SleepSeconds(0.6f);
    f.Sai_Image(0).setVisible(false);
    f.Sai_Image(1).setVisible(false);

    model::SleepSeconds(0.6f);
    playOnce(5);
    f.Sai_Image(0).setVisible(true);
    f.Sai_Image(1).setVisible(true);
    for (int d = 2; d <= 3; ++d)
        if (dice(d) == 0) dice(d) = 1;
    roll(f, dice(2), dice(3));
    model::SleepSeconds(0.6f);
    f.Sai_Image(0).setVisible(false);
    f.Sai_Image(1).setVisible(false);
}

}  // namespace layout
