#pragma once
// A client at a table for the hand cases: the real main window, scheduler,
// socket, dispatcher, display and input, connected to a scripted game
// server on 127.0.0.1, with time running ten times as fast. Frames go out
// through the server and each helper returns once the receive pump has
// dispatched all of them, so a test looks at the model and the controls
// after every frame.
//
// The players are seated by the game start as alice (mask 1), bob (2), carol
// (4, the own login name) and dave (8): relative seat 0 is carol, 1 (left)
// bob, 2 (top) alice and 3 (right) dave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "input/wiring.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/sound_device.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/frame_codec.h"
#include "session/rings.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace handtest {

using testsupport::Bytes;
using testsupport::FrameBuilder;

constexpr double kTimeScale = 10;

// Masks by relative seat, as the game start seats them.
constexpr uint8_t kMask[4] = {4, 2, 1, 8};
inline const std::string kName[4] = {"carol", "bob", "alice", "dave"};

// Tile codes by suit.
constexpr int16_t Dots(int r) { return static_cast<int16_t>(0x80 + r); }
constexpr int16_t Chars(int r) { return static_cast<int16_t>(0x40 + r); }
constexpr int16_t Bamboo(int r) { return static_cast<int16_t>(0x20 + r); }
constexpr int16_t Honour(int r) { return static_cast<int16_t>(0x10 + r); }

// The frames of a hand as the server sends them.
inline Bytes GameStart(uint8_t mask, const std::string& name) {
    return FrameBuilder(session::MSG_GAME_START).seat(mask).text(16, name);
}
inline Bytes HandStart(uint8_t dealer, int r1, int r2, int r3, int r4, uint8_t wind = 1) {
    return FrameBuilder(session::MSG_HAND_START).seat(dealer).values(r1, r2, r3, r4).at(16, {wind});
}
inline Bytes Deal(uint8_t mask, const std::vector<int16_t>& tiles) {
    Bytes bytes;
    for (int16_t t : tiles) bytes.push_back(static_cast<uint8_t>(t));
    return FrameBuilder(session::MSG_DEAL).seat(mask).at(16, bytes);
}
inline Bytes Draw(uint8_t mask, int16_t tile) { return FrameBuilder(session::MSG_DRAW).seat(mask).value(3, tile); }
inline Bytes Turn(uint8_t mask, int ops) { return FrameBuilder(session::MSG_TURN).seat(mask).value(0, ops); }
inline Bytes Discard(uint8_t mask, int16_t tile, int speak = 0) {
    return FrameBuilder(session::MSG_DISCARD).seat(mask).value(0, speak).value(3, tile);
}
inline Bytes Operation(uint8_t mask, int kind, int16_t a, int16_t b, int16_t c) {
    return FrameBuilder(session::MSG_OPERATION).seat(mask).values(kind, a, b, c);
}
inline Bytes DealerBet(uint8_t mask) { return FrameBuilder(session::MSG_DEALER_BET).seat(mask).value(1, 1); }
inline Bytes Flower(uint8_t mask, int flower, int16_t tile) {
    return FrameBuilder(session::MSG_FLOWER).seat(mask).value(1, flower).value(3, tile);
}
inline Bytes WildTile(int16_t wild, int16_t indicator) {
    return FrameBuilder(session::MSG_WILD_TILE).value(2, wild).value(3, indicator);
}

// The own deal of the hand the tests play: twelve tiles, the flower 3
// (autumn) among them.
inline const std::vector<int16_t> kOwnDeal = {Dots(1), Dots(2), Dots(3), Chars(5), Chars(5), 3,
                                              Bamboo(7), Bamboo(8), Honour(1), Honour(1), Chars(9), Dots(9)};

class HandFixture : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        platform::setTimeScale(kTimeScale);
        model::state.hall.hallTitle = testsupport::TestHallTitle();
        hall = std::make_unique<testsupport::RecordingHall>();
        model::InitSoundFiles();
        recorder = platform::installSoundRecorder();
        model::InitSound();
        model::state.sound.soundOn = -1;
        platform::setProgramEndHandler([this](int, const std::string& reason) { ends.push_back(reason); });

        forms::MainForm& f = Form();
        f.TimerBong.onTimer = session::TimerBong_Timer;
        f.Winsock1.onDataArrival = session::Winsock1_DataArrival;
        f.Winsock1.onClose = session::Winsock1_Close;
        input::WireTableInput(f);
        f.show();
        f.Winsock1.remoteHost = "127.0.0.1";
        f.Winsock1.remotePort = server.port();
        f.Winsock1.connect();
        ASSERT_TRUE(testsupport::WaitFor([&] { return f.Winsock1.state() == platform::sckConnected; }));
        ASSERT_TRUE(server.waitForClient());

        // The login was accepted and the ready message sent, which reset the table.
        session::State& s = session::state;
        s.turnRunning = -1;
        s.turnTime = 8;
        Hand(0).name = kName[0];
        layout::ClearTable();
        layout::ResetTableView();
        model::ResetHandState();
        s.readySent = -1;
        s.recvOn = true;
        f.TimerBong.setEnabled(true);
    }
    void TearDown() override {
        if (forms::mainForm.loaded()) {
            Form().TimerBong.setEnabled(false);
            Form().Timer1.setEnabled(false);
        }
        platform::setProgramEndHandler(nullptr);
        platform::setSoundDeviceFactory({});
        hall.reset();
        // The boards a hand opens go with the test, not at the program's exit.
        forms::scoreForm.reset();
        forms::heroForm.reset();
        SessionFixture::TearDown();
    }

    static forms::MainForm& Form() { return *forms::mainForm; }
    static model::SeatHand& Hand(int r) { return model::state.table.custom(r); }
    static platform::Image& Tile(int i) { return Form().MJ_Image(i); }
    static std::string Picture(int code) { return model::state.pictures.picTile(code); }

    // Sends the frames and waits until the receive pump has dispatched them all.
    bool Send(std::initializer_list<Bytes> frames) {
        for (const Bytes& frame : frames) {
            sent += static_cast<int32_t>(frame.size());
            server.send(frame);
        }
        const int32_t target = sent % session::ringSize;
        return testsupport::WaitFor([&] { return session::state.rings.recvRead == target; }, 20000);
    }
    bool Send(const Bytes& frame) { return Send({frame}); }

    // The four game-start frames in seat order.
    bool SeatPlayers() {
        return Send({GameStart(1, "alice"), GameStart(2, "bob"), GameStart(4, "carol"), GameStart(8, "dave")});
    }
    // Seated, a hand started with bob (left) dealing, dice 3 4 5 6: the wall
    // breaks at 90.
    bool StartHand() { return SeatPlayers() && Send(HandStart(kMask[1], 3, 4, 5, 6)); }
    // Started and dealt: the own deal, then one draw each for the own seat,
    // the right, the top and the left seat (the dealer), and the dealer's
    // fourteenth tile. The own thirteenth tile is the 4 of dots.
    bool DealHand() {
        return StartHand() && Send(Deal(kMask[0], kOwnDeal)) &&
               Send({Draw(kMask[0], Dots(4)), Draw(kMask[3], 0), Draw(kMask[2], 0), Draw(kMask[1], 0), Draw(kMask[1], 0)});
    }

    // The own concealed tile codes in slot order.
    static std::vector<int16_t> OwnTiles() {
        std::vector<int16_t> codes;
        for (int i = 0; i < Hand(0).concealedCount; ++i) codes.push_back(Hand(0).mj(Hand(0).firstConcealed + i).value);
        return codes;
    }
    // How many times the sound file was started.
    int Played(const std::string& file) const {
        int n = 0;
        for (const std::string& call : recorder->calls)
            if (call.rfind("create ", 0) == 0 && call.size() >= file.size() &&
                call.compare(call.size() - file.size(), file.size(), file) == 0)
                ++n;
        return n;
    }
    // The frames the client sent, with their type byte.
    std::vector<Bytes> SentOfType(int type) const {
        std::vector<Bytes> out;
        for (const Bytes& frame : server.frames())
            if (frame[3] == type) out.push_back(frame);
        return out;
    }

    testsupport::ScriptedServer server;
    std::unique_ptr<testsupport::RecordingHall> hall;
    std::shared_ptr<platform::SoundRecorder> recorder;
    std::vector<std::string> ends;
    int32_t sent = 0;
};

}  // namespace handtest
