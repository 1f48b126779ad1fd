#pragma once
// A client seated at a table of four, its socket connected to a scripted
// game server, with the scheduler driven run by run: the frames a test sends
// come in through the socket, the receive pump hands them to the dispatcher,
// and what the client sends goes back out through the send pump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/dispatcher.h"
#include "dispatch/encodings.h"
#include "model/state.h"
#include "platform/clock.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/frame_codec.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace testsupport {

class TableFixture : public SessionFixture {
protected:
    static constexpr uint8_t ownMask = 1;

    void SetUp() override {
        SessionFixture::SetUp();
        ResetBoards();
        model::state.hall.hallTitle = TestHallTitle();
        platform::setTimeScale(50);
        auto& socket = forms::mainForm->Winsock1;
        socket.onDataArrival = session::Winsock1_DataArrival;
        ASSERT_NO_FATAL_FAILURE(ConnectToServer(socket, server));
        session::State& s = session::state;
        s.recvOn = true;
        s.sendOn = true;
        s.turnRunning = -1;
        s.otherPlayers = 3;
        const char* names[4] = {"me", "left", "top", "right"};
        const char* nicks[4] = {"我", "A", "B", "C"};
        for (int16_t r = 0; r <= 3; ++r) {
            model::SeatHand& seat = model::state.table.custom(r);
            seat.seatMask = MaskOf(r);
            seat.name = names[r];
            s.player(r).nick = nicks[r];
            s.player(r).avatar = "m1";
            s.player(r).coins = 1000;
            forms::mainForm->Nid(r).setCaption(std::string("[] ") + nicks[r]);
            forms::mainForm->Cash(r).setCaption("1000金币");
            forms::mainForm->Level(r).setCaption("title");
        }
    }

    void TearDown() override {
        ResetBoards();
        SessionFixture::TearDown();
    }
    // The boards start empty in every test.
    static void ResetBoards() {
        forms::scoreForm.wire = nullptr;
        forms::heroForm.wire = nullptr;
        forms::scoreForm.reset();
        forms::heroForm.reset();
    }

    // The mask of relative seat r (own mask 1: right 2, top 4, left 8).
    static uint8_t MaskOf(int16_t r) { return dispatch::SeatMaskOf(ownMask, r); }

    // Sends the frames and runs the scheduler until every one of them has
    // been carried out.
    void Play(const std::vector<Bytes>& frames) {
        Bytes stream;
        for (const Bytes& f : frames) stream.insert(stream.end(), f.begin(), f.end());
        const std::size_t before = Waiting();
        server.send(stream);
        ASSERT_TRUE(WaitFor([&] { return Waiting() >= before + stream.size(); }));
        while (Waiting() >= static_cast<std::size_t>(session::frameSize)) Run();
    }
    void Play(const Bytes& frame) { Play(std::vector<Bytes>{frame}); }

    // One run of the scheduler with the receive pump due.
    static void Run() {
        session::state.recvTick = 10;
        session::TimerBong_Timer();
        if (forms::mainForm.loaded()) forms::mainForm->TimerBong.setEnabled(false);
    }

    // Frames the client sent of the type, waiting for at least n of them.
    std::vector<Bytes> Sent(int type, std::size_t n = 0) {
        auto matching = [&] {
            std::vector<Bytes> found;
            for (const Bytes& f : server.frames())
                if (f[3] == type) found.push_back(f);
            return found;
        };
        if (n > 0)
            WaitFor([&] {
                if (forms::mainForm.loaded()) Run();
                return matching().size() >= n;
            });
        return matching();
    }

    static std::size_t Waiting() { return static_cast<std::size_t>(session::RecvWaiting(session::state.rings)); }

    static std::vector<std::string> Lines(platform::ListBox& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.listCount(); ++i) lines.push_back(list.list(i));
        return lines;
    }

    ScriptedServer server;
};

}  // namespace testsupport
