// The silent reconnect: the hidden window's countdown and attempts, driven
// by its real timers under the time scale where the order of events
// matters, and tick by tick where the test counts attempts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/wiring.h"
#include "dispatch/state.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/main_form.h"
#include "session/reconnect.h"
#include "session/rings.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/state.h"
#include "tests/session/game_link.h"
#include "tests/session/silent_listener.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::WaitFor;

class Reconnect : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        gamelink::WireGameLink(server);
    }
    void TearDown() override {
        if (forms::frmReconnect.loaded()) {
            forms::frmReconnect->TimerReconnect.setEnabled(false);
            forms::frmReconnect->TimerCount.setEnabled(false);
        }
        SessionFixture::TearDown();
    }
    // In a hand, connected and logged in, with the scheduler running.
    void InAHand() { gamelink::InAHand(server); }
    static Bytes ReconnectRequest() {
        Bytes b(state.loginFrame.begin(), state.loginFrame.end());
        b[3] = MSG_RECONNECT;
        b[260] = 0x21;
        b[261] = 0x43;
        return b;
    }
    static forms::FrmReconnect& Window() { return *forms::frmReconnect; }

    testsupport::RecordingHall hall;
    // Above 32767: the reconnect carries the whole port.
    testsupport::ScriptedServer server{32768};
};

TEST_F(Reconnect, ALinkLostInAHandComesBackWithTheReconnectRequestFourSecondsLater) {
    InAHand();
    platform::setTimeScale(20);
    server.closeClient();
    ASSERT_TRUE(WaitFor([] { return forms::frmReconnect.loaded(); }));
    const double noticed = platform::clockSeconds();
    EXPECT_EQ(state.turnRunning, 0) << "the countdowns wait";
    EXPECT_FALSE(Window().visible());
    EXPECT_TRUE(Window().TimerReconnect.enabled());
    EXPECT_FALSE(Window().TimerCount.enabled());

    ASSERT_TRUE(server.waitForFrames(1, 10000));
    const double attempted = platform::clockSeconds();
    EXPECT_EQ(server.frames()[0], ReconnectRequest()) << testsupport::Hex(server.frames()[0], 0, 40);
    EXPECT_GE(attempted - noticed, 3.9) << "1 s countdown, then the first 3 s tick";
    EXPECT_EQ(state.reconnectTries, 1);
    EXPECT_EQ(SysLine(0), "正在重新连接服务器...");
    EXPECT_TRUE(state.linkWatchOn) << "the login task watches the new link";

    // The next tick finds the link up and the window goes.
    ASSERT_TRUE(WaitFor([] { return !forms::frmReconnect.loaded(); }, 10000));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(server.frames().size(), 1u) << "one request per attempt";
}

TEST_F(Reconnect, SixteenFailedAttemptsEndTheProgramWithItsMessage) {
    server.stopListening();
    dispatch::state.inGame = -1;
    Window();  // loaded by the connection watch
    Window().TimerReconnect.setEnabled(false);
    for (int attempt = 1; attempt <= reconnectLimit; ++attempt) {
        frmReconnect_TimerCount_Timer();
        EXPECT_EQ(state.reconnectTries, attempt);
        // The refused connection shows as a socket that is not connected.
        ASSERT_TRUE(WaitFor([] { return forms::mainForm->Winsock1.state() != platform::sckConnecting; }));
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(EndsProgram([] { frmReconnect_TimerCount_Timer(); }));
    EXPECT_EQ(boxes, (std::vector<std::string>{": 重连失败，请检查您的网络！"}));
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log.back(), "restore");
}

TEST_F(Reconnect, EveryLossInAHandStartsAfreshAlsoAfterARoundStopped) {
    // A round that stopped because no hand was in progress at its tick.
    dispatch::state.inGame = -1;
    Window();
    frmReconnect_TimerReconnect_Timer();
    ASSERT_TRUE(Window().TimerCount.enabled());
    state.reconnectTries = 5;
    dispatch::state.inGame = 0;
    frmReconnect_TimerCount_Timer();
    EXPECT_FALSE(Window().TimerCount.enabled());
    EXPECT_TRUE(forms::frmReconnect.loaded()) << "the window stays, hidden";
    EXPECT_EQ(state.reconnectTries, 5);

    // The next hand loses its link: the connection watch starts a new round.
    dispatch::state.inGame = -1;
    state.linkWatchOn = true;
    TimerBong_Timer();
    EXPECT_FALSE(state.linkWatchOn);
    EXPECT_EQ(state.reconnectTries, 0);
    EXPECT_EQ(state.reconnectCountdown, 1);
    EXPECT_TRUE(Window().TimerReconnect.enabled());
    EXPECT_FALSE(Window().TimerCount.enabled());
}

TEST_F(Reconnect, ALinkAnAttemptOpenedAndLostAgainCountsAsThatAttempt) {
    // The proxy accepts every attempt but cannot reach the game server:
    // each attempt ends with the handshake's message, and the round still
    // ends after sixteen of them.
    InAHand();
    testsupport::ScriptedServer proxy;
    proxy.onReceived = [&](const Bytes& chunk) {
        if (chunk.size() == 4) proxy.send({5, 0});                          // the greeting
        if (chunk.size() == 10) proxy.send({5, 4, 0, 1, 0, 0, 0, 0, 0, 0});  // CONNECT: host unreachable
    };
    state.proxyType = 5;
    state.proxyServer = {"127.0.0.1", proxy.port()};
    TimerBong_Timer();  // the watch is content while the link is up
    server.closeClient();
    ASSERT_TRUE(WaitFor([] { return forms::mainForm->Winsock1.state() != platform::sckConnected; }));
    TimerBong_Timer();
    ASSERT_TRUE(forms::frmReconnect.loaded());
    forms::mainForm->TimerBong.setEnabled(false);
    // The round attempts; the test makes its ticks itself.
    Window().TimerReconnect.setEnabled(false);
    Window().TimerCount.setInterval(600000);
    Window().TimerCount.setEnabled(true);
    for (int attempt = 1; attempt <= reconnectLimit; ++attempt) {
        frmReconnect_TimerCount_Timer();
        ASSERT_TRUE(WaitFor([&] { return boxes.size() == static_cast<std::size_t>(attempt); }));
        // The lost tunnel is noticed by the watch before the next tick.
        TimerBong_Timer();
        EXPECT_EQ(state.reconnectTries, attempt);
    }
    EXPECT_TRUE(EndsProgram([] { frmReconnect_TimerCount_Timer(); }));
    EXPECT_EQ(boxes.back(), ": 重连失败，请检查您的网络！");
}

// An address the system refuses before connect() returns (a machine that
// woke before its network is back: no route; 255.255.255.255 fails so, with
// ENETUNREACH), directly and through a proxy: every attempt fails at once,
// inside the call that makes it, and counts as that one attempt. Nothing
// attempts again from inside the failure; the round ends after its sixteen
// attempts with its message, as against a server that refuses.
TEST_F(Reconnect, AnAddressThatFailsAtOnceCostsOneAttemptATickDirectOrThroughAProxy) {
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through a proxy" : "direct");
        TearDown();
        SetUp();
        boxes.clear();
        InAHand();
        if (throughProxy) {
            state.proxyType = 5;
            state.proxyServer = {"255.255.255.255", 1080};
        } else {
            state.gameServer = {"255.255.255.255", server.port()};
        }
        TimerBong_Timer();  // the watch is content while the link is up
        server.closeClient();
        ASSERT_TRUE(WaitFor([] { return forms::mainForm->Winsock1.state() != platform::sckConnected; }));
        forms::mainForm->TimerBong.setEnabled(false);
        TimerBong_Timer();
        ASSERT_TRUE(forms::frmReconnect.loaded());
        Window().TimerReconnect.setEnabled(false);
        Window().TimerCount.setInterval(600000);
        Window().TimerCount.setEnabled(true);
        for (int attempt = 1; attempt <= reconnectLimit; ++attempt) {
            frmReconnect_TimerCount_Timer();
            EXPECT_EQ(state.reconnectTries, attempt);
            const int socketState = forms::mainForm->Winsock1.state();
            EXPECT_TRUE(socketState == platform::sckError || socketState == platform::sckClosed)
                << "failed before the attempt returned: " << socketState;
            EXPECT_EQ(boxes.size(), throughProxy ? static_cast<std::size_t>(attempt) : 0u)
                << "one message a failed handshake";
        }
        if (throughProxy) EXPECT_EQ(boxes.front(), ": 请求代理失败！");
        EXPECT_TRUE(EndsProgram([] { frmReconnect_TimerCount_Timer(); }));
        EXPECT_EQ(boxes.back(), ": 重连失败，请检查您的网络！");
        EXPECT_TRUE(server.frames().empty());
    }
}

// Moves made while the link was down wait in the send ring; on the new link
// the reconnect request goes first, or the server would refuse them from a
// client it does not know yet. Directly, and through a proxy whose handshake
// must not carry them either.
TEST_F(Reconnect, MovesQueuedDuringTheOutageFollowTheReconnectRequest) {
    for (const bool throughProxy : {false, true}) {
        SCOPED_TRACE(throughProxy ? "through a proxy" : "direct");
        TearDown();
        SetUp();
        InAHand();
        testsupport::ScriptedServer proxy;
        // The proxy's handshake: the greeting and the CONNECT request, each
        // answered with a yes; what follows them is the game stream.
        constexpr std::size_t handshakeBytes = 4 + 10;
        proxy.onReceived = [&](const Bytes&) {
            if (proxy.received().size() == 4) proxy.send({5, 0});
            if (proxy.received().size() == handshakeBytes) proxy.send({5, 0, 0, 1, 127, 0, 0, 1, 0, 1});
        };
        if (throughProxy) {
            state.proxyType = 5;
            state.proxyServer = {"127.0.0.1", proxy.port()};
        }
        platform::setTimeScale(20);
        server.closeClient();
        ASSERT_TRUE(WaitFor([] { return forms::frmReconnect.loaded(); }));

        // A discard and a claim made during the outage.
        MessageInfo discard;
        discard.itype = MSG_DISCARD;
        discard.value(0) = 17;
        QueueFrame(discard);
        MessageInfo claim;
        claim.itype = MSG_OPERATION;
        claim.value(0) = 2;
        QueueFrame(claim);
        const auto queued = [](int k) {
            Bytes b;
            for (int i = 0; i < frameSize; ++i) b.push_back(state.rings.sendRing((state.rings.sendRead + k * frameSize + i) % ringSize));
            return b;
        };
        const Bytes discardFrame = queued(0);
        const Bytes claimFrame = queued(1);

        testsupport::ScriptedServer& peer = throughProxy ? proxy : server;
        const std::size_t skip = throughProxy ? handshakeBytes : 0;
        ASSERT_TRUE(WaitFor([&] { return peer.received().size() >= skip + 3 * frameSize; }, 10000))
            << peer.received().size() << " bytes";
        const Bytes& got = peer.received();
        const auto frameAt = [&](std::size_t k) {
            const auto from = got.begin() + static_cast<std::ptrdiff_t>(skip + k * frameSize);
            return Bytes(from, from + frameSize);
        };
        EXPECT_EQ(frameAt(0), ReconnectRequest()) << testsupport::Hex(frameAt(0), 0, 40);
        EXPECT_EQ(frameAt(1), discardFrame) << testsupport::Hex(frameAt(1), 0, 40);
        EXPECT_EQ(frameAt(2), claimFrame) << testsupport::Hex(frameAt(2), 0, 40);
        EXPECT_EQ(got.size(), skip + 3 * frameSize);
        forms::mainForm->TimerBong.setEnabled(false);
    }
}

// What the old link brought and the client has not carried out yet was
// taken in: the request names the last whole frame of it (a reconnect
// result does not count, as the dispatcher does not keep its token), so the
// server sends again only what came after. A frame cut off halfway by the
// loss cannot be completed by the new link and goes; the whole frames stay.
TEST_F(Reconnect, TheRequestNamesTheLastWholeFrameTakenInAndAFrameCutOffHalfwayGoes) {
    InAHand();
    forms::mainForm->TimerBong.setEnabled(false);  // nothing is carried out meanwhile
    const Bytes draw = FrameBuilder(MSG_DRAW).seat(4).value(3, 0x85).token(0x30, 0x01);
    const Bytes result = FrameBuilder(MSG_RECONNECT_RESULT).value(3, 1).token(0x77, 0x77);
    const Bytes cut = FrameBuilder(MSG_DRAW).seat(4).value(3, 0x86).token(0x30, 0x02);
    server.send(draw);
    server.send(result);
    server.send(Bytes(cut.begin(), cut.begin() + 100));
    ASSERT_TRUE(WaitFor([] { return RecvWaiting(state.rings) == 2 * frameSize + 100; }));

    ReconnectToServer(state.loginFrame);
    EXPECT_EQ(state.loginFrame[260], 0x30);
    EXPECT_EQ(state.loginFrame[261], 0x01);
    ASSERT_EQ(RecvWaiting(state.rings), 2 * frameSize);
    Bytes waiting;
    for (int i = 0; i < 2 * frameSize; ++i) waiting.push_back(state.rings.recvRing((state.rings.recvRead + i) % ringSize));
    Bytes both = draw;
    both.insert(both.end(), result.begin(), result.end());
    EXPECT_EQ(waiting, both);
    EXPECT_EQ(dispatch::state.sessionToken(0), 0x21) << "the token held stays until the frame is carried out";

    // Nothing but a reconnect result waiting: the token held.
    DropWaitingFrames(state.rings);
    AppendToReceiveRing(platform::Bytes(result.begin(), result.end()));
    ReconnectToServer(state.loginFrame);
    EXPECT_EQ(state.loginFrame[260], 0x21);
    EXPECT_EQ(state.loginFrame[261], 0x43);
}

TEST_F(Reconnect, AnAttemptWhileTheLastOneStillWaitsForTheProxyIsSkipped) {
    testsupport::SilentListener silent;
    state.proxyType = 5;
    state.proxyServer = {"127.0.0.1", silent.port()};
    dispatch::state.inGame = -1;
    Window();
    Window().TimerReconnect.setEnabled(false);
    // The real 3 s timer ticks several times inside the proxy's 10 s wait.
    platform::setTimeScale(40);
    Window().TimerCount.setEnabled(true);
    frmReconnect_TimerCount_Timer();
    Window().TimerCount.setEnabled(false);
    EXPECT_EQ(state.reconnectTries, 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{": 请求代理失败！"}));
}

TEST_F(Reconnect, AnAttemptOutsideAProxyOrDirectLinkLeavesTheSocketClosed) {
    InAHand();
    state.proxyType = 3;
    ReconnectToServer(state.loginFrame);
    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckClosed);
    EXPECT_EQ(state.loginFrame[3], MSG_RECONNECT) << "the stored frame keeps the change";
    EXPECT_EQ(state.tunnelUp, -1);
}

}  // namespace
