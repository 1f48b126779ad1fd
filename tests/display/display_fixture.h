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
#include "layout/layout.h"
#include "layout/state.h"
#include "tests/layout/layout_fixture.h"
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
#include "tests/display/table_start.h"

// The own seat is East (index 3); relative seat r has the mask 2^(3 - r).
constexpr uint8_t kSeatMask[4] = {8, 4, 2, 1};

using Values = platform::Array<int16_t, 0, 11>;
using Meld = platform::Array<int16_t, 0, 2>;

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(displaytest::StartTable(dir, 1280, 1024, recorder, messages));
        createSeatControls();
        for (int r = 0; r <= 3; ++r) model::state.table.custom(r).seatMask = kSeatMask[r];
        model::ResetHandState();
        layWall();
    }

    void TearDown() override { displaytest::EndTable(); }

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
    static bool inFront(const platform::Control& c) { return c.frontOfLayer(); }

    // Behind every sibling control.
    static bool atBack(const platform::Control& c) {
        const QObjectList& siblings = c.widget()->parentWidget()->children();
        for (qsizetype i = 0; i < siblings.indexOf(c.widget()); ++i)
            if (qobject_cast<QWidget*>(siblings[i])) return false;
        return true;
    }

    // The table view reset of a new hand, then every wall tile shown face
    // down as the wall building leaves it, and the wall broken.
    void layWall() {
        layout::ClearTable();
        layout::ResetTableView();
        for (int p = 0; p <= 143; ++p) model::ShowTilePicture(static_cast<int16_t>(p), static_cast<int16_t>(36 * (p / 36) + 8));
        dispatch::state.MJPOINT = 30;
        dispatch::state.MJFIRST = (30 + 141) % 144;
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
            h.mj(h.meldEnd).value = model::state.table.lastTile;
            h.mj(h.meldEnd).ind = session::state.lastInd;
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
