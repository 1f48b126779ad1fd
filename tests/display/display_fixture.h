#pragma once
// A table ready for a hand on the player path: every folder state reset, the
// main window created anew with the 144 tile images laid out as the four
// walls (backs shown) and the seats' origins set as the table view reset
// sets them, the seats seated (own seat East, mask 8), the program folder in
// a scratch folder, a recording sound device and message box, and time run
// fast so the display's pauses take no real time.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "display/state.h"
#include "input/state.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/sound_device.h"
#include "platform/vb_math.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/state.h"

// The own seat is East (index 3); relative seat r has the mask 2^(3 - r).
constexpr uint8_t kSeatMask[4] = {8, 4, 2, 1};

using Values = platform::Array<int16_t, 0, 11>;
using Meld = platform::Array<int16_t, 0, 2>;

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform::setAppPath(dir.path().toStdString());
        platform::setTimeScale(1000);
        model::state.reset();
        session::state.reset();
        display::state.reset();
        dispatch::state.reset();
        input::state.reset();
        forms::mainForm.reset();
        forms::scoreForm.reset();
        forms::heroForm.reset();
        app::wireForms();
        model::InitPicIds();
        model::InitSoundFiles();
        recorder = platform::installSoundRecorder();
        model::InitSound();
        messages.clear();
        platform::setMessageBoxHandler([this](const std::string& text, const std::string&, int) {
            messages.push_back(text);
            return platform::ID_OK;
        });
        createSeatControls();
        for (int r = 0; r <= 3; ++r) model::state.table.custom(r).seatMask = kSeatMask[r];
        resetHand();
        layWall();
    }

    void TearDown() override {
        platform::setMessageBoxHandler({});
        platform::setSoundDeviceFactory({});
        platform::setTimeScale(1);
        forms::scoreForm.reset();
        forms::heroForm.reset();
        forms::mainForm.reset();
    }

    forms::MainForm& form() { return *forms::mainForm; }
    model::SeatHand& hand(int r) { return model::state.table.custom(r); }
    platform::Image& tile(int i) { return form().MJ_Image(i); }
    display::State& ds() { return display::state; }

    // The picture id a tile picture code stands for.
    std::string picture(int code) { return model::state.pictures.picTile(code); }
    // The face of a tile in a bank.
    static int face(int bank, int tileCode) {
        return 36 * bank + 9 * model::BitToIndex(static_cast<uint8_t>((tileCode / 16) % 16)) + tileCode % 16 - 1;
    }

    // The place of a control among its siblings, back (0) to front.
    static int stackIndex(const platform::Control& c) {
        const QObjectList& siblings = c.widget()->parentWidget()->children();
        return static_cast<int>(siblings.indexOf(c.widget()));
    }

    // In front of every sibling control.
    static bool inFront(const platform::Control& c) {
        const QObjectList& siblings = c.widget()->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(c.widget()) + 1; i < siblings.size(); ++i)
            if (qobject_cast<QWidget*>(siblings[i])) return false;
        return true;
    }

    // Behind every sibling control.
    static bool atBack(const platform::Control& c) {
        const QObjectList& siblings = c.widget()->parentWidget()->children();
        for (qsizetype i = 0; i < siblings.indexOf(c.widget()); ++i)
            if (qobject_cast<QWidget*>(siblings[i])) return false;
        return true;
    }

    // The hand reset's share of the seat records.
    void resetHand() {
        for (int r = 0; r <= 3; ++r) {
            model::SeatHand& h = hand(r);
            for (auto& slot : h.mj) slot = model::TileSlot{};
            h.firstConcealed = 4;
            h.concealedCount = 0;
            h.meldEnd = r == 0 ? 3 : 4;
        }
        dispatch::state.wildTile = -1;
        display::state.frontDraw = -1;
        display::state.winSeat = -1;
    }

    // The walls, the tile sizes and the seats' origins as the table view
    // reset leaves them at scale 1, with every wall tile shown face down.
    void layWall() {
        model::Table& t = model::state.table;
        const int w[4] = {36, 48, 30, 48}, h[4] = {50, 35, 36, 35};
        for (int s = 0; s <= 3; ++s) {
            t.tileW(s) = static_cast<int16_t>(w[s]);
            t.tileH(s) = static_cast<int16_t>(h[s]);
        }
        for (int s = 0; s <= 3; ++s)
            for (int c = 0; c <= 11; ++c)
                for (int l = 2; l >= 0; --l) {
                    const int p = 36 * s + 3 * c + l;
                    float x = 0, y = 0;
                    if (s == 0) x = 699.0f - c * w[0], y = 476.0f + 22 * l;
                    if (s == 1) x = 178.0f + 4 * c, y = 425.0f - 15 * c + 20 * l;
                    if (s == 2) x = 342.0f + c * w[2], y = 192.0f + 16 * l;
                    if (s == 3) x = 765.0f + 4 * c, y = 244.0f + 15 * c + 20 * l;
                    tile(p).move(x, y, w[s], h[s]);
                    model::ShowTilePicture(static_cast<int16_t>(p), static_cast<int16_t>(36 * s + 8));
                    tile(p).zOrder(0);
                }
        const int origins[4][4] = {{19, 564, 358, 438}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 438}};
        for (int r = 0; r <= 3; ++r) {
            model::SeatHand& seat = hand(r);
            seat.handX = static_cast<int16_t>(origins[r][0]);
            seat.handY = static_cast<int16_t>(origins[r][1]);
            seat.riverX = seat.riverX0 = static_cast<int16_t>(origins[r][2]);
            seat.riverY = seat.riverY0 = static_cast<int16_t>(origins[r][3]);
        }
        // The wall broken at position 30 of the own wall.
        t.MJPOINT = 30;
        t.MJFIRST = (30 + 141) % 144;
    }

    // The dispatcher's eight deal calls: own, right, top, left, twice.
    void deal(const std::vector<int>& ownTiles) {
        Values own;
        for (int i = 0; i <= 11; ++i) own(i) = static_cast<int16_t>(ownTiles.at(i));
        for (int round = 0; round <= 1; ++round) {
            Values block;
            for (int i = 0; i <= 5; ++i) block(i) = own(6 * round + i);
            for (int r : {0, 3, 2, 1}) {
                display::state.lastTaken = 0;
                Values copy = block;
                display::ReceiveTiles(kSeatMask[r], 6, copy, 0);
            }
        }
    }

    // One tile for a seat, as MSG_DRAW hands it over.
    void draw(int r, int tileCode) {
        Values v;
        v(3) = static_cast<int16_t>(tileCode);
        display::ReceiveTiles(kSeatMask[r], 1, v, 0);
    }

    // The 13 dealt tiles of every seat: the deal and one more each.
    void dealThirteen(const std::vector<int>& ownTiles) {
        deal(std::vector<int>(ownTiles.begin(), ownTiles.begin() + 12));
        draw(0, ownTiles.at(12));
        for (int r : {3, 2, 1}) draw(r, 0);
    }

    // What SendChow and the like leave for the confirmation: the slot
    // records of the meld's own tiles (and of the claimed discard) copied
    // into the own meld slots with the meld's slot state.
    void prepareOwnMeld(const std::vector<int>& meldSlots, int16_t slotState, bool withDiscard) {
        model::SeatHand& h = hand(0);
        int target = h.meldEnd - 2;
        for (int slot : meldSlots) {
            h.mj(target) = h.mj(slot);
            h.mj(target).typ = slotState;
            ++target;
        }
        if (withDiscard) {
            h.mj(h.meldEnd).value = display::state.lastTile;
            h.mj(h.meldEnd).ind = display::state.lastInd;
            h.mj(h.meldEnd).typ = slotState;
        }
    }

    std::vector<std::string> soundCalls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& call : recorder->calls)
            if (call.rfind(prefix, 0) == 0) out.push_back(call);
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<platform::SoundRecorder> recorder;
    std::vector<std::string> messages;

private:
    void createSeatControls() {
        forms::MainForm& f = form();
        for (int i = 1; i <= 143; ++i) f.MJ_Image.load(i);
        const float touLefts[4] = {10, 7, 350, 693};
        for (int i = 1; i <= 3; ++i) {
            f.Tou.load(i).move(touLefts[i], 15, 70, 62);
            f.Tou(i).setVisible(true);
            f.Cash.load(i).setVisible(true);
            f.Level.load(i).setVisible(true);
            f.Nid.load(i).setVisible(true);
        }
        // The bubbles take a picture's size.
        model::LoadResPicture(f.Speak(0), 435);
        model::LoadResPicture(f.Speak(1), 436);
        model::LoadResPicture(f.Speak(2), 437);
        for (int r = 0; r <= 3; ++r) {
            session::PlayerInfo& p = session::state.player(r);
            p.voiceA = "sc";
            p.voiceB = "b";
            p.sex = static_cast<uint8_t>(r % 2);
            p.voiceDigit = static_cast<uint8_t>(r);
        }
        model::state.sound.soundOn = -1;
    }
};
