#pragma once
// The main window's game link as start-up wires it, pointed at a scripted
// server, and the step that puts the client in a hand on that link: shared
// by the tests that take a live link away from a client in a hand.
#include <gtest/gtest.h>

#include <cstring>

#include "app/wiring.h"
#include "dispatch/state.h"
#include "model/state.h"
#include "resources/forms/main_form.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"

namespace gamelink {

// The forms wired, the socket and heartbeat handlers in place, the game
// server, the login frame and the session token of a logged-in player.
inline void WireGameLink(const testsupport::ScriptedServer& server) {
    using namespace session;
    app::wireForms();
    model::state.hall.hallTitle = testsupport::TestHallTitle();
    forms::MainForm& f = *forms::mainForm;
    f.Winsock1.onDataArrival = Winsock1_DataArrival;
    f.Winsock1.onClose = Winsock1_Close;
    f.TimerBong.onTimer = TimerBong_Timer;
    state.gameServer = {"127.0.0.1", server.port()};
    const testsupport::Bytes login = testsupport::FrameBuilder(MSG_LOGIN).text(16, "player1").text(32, "key");
    std::memcpy(state.loginFrame.data(), login.data(), login.size());
    dispatch::state.sessionToken(0) = 0x21;
    dispatch::state.sessionToken(1) = 0x43;
}

// In a hand, connected and logged in, with the scheduler running.
inline void InAHand(testsupport::ScriptedServer& server) {
    using namespace session;
    forms::MainForm& f = *forms::mainForm;
    f.Winsock1.remoteHost = "127.0.0.1";
    f.Winsock1.remotePort = server.port();
    f.Winsock1.connect();
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(testsupport::WaitFor([&] { return f.Winsock1.state() == platform::sckConnected; }));
    dispatch::state.inGame = -1;
    state.turnRunning = -1;
    state.linkWatchOn = true;
    f.TimerBong.setEnabled(true);
}

}  // namespace gamelink
