// The scheduler run by run: the timer's handler is called directly, so each
// call is one 50 ms run. The countdowns' 1 s steps go by the clock, which the
// time scale speeds up.
#include <gtest/gtest.h>

#include <algorithm>

#include "dispatch/state.h"
#include "session/frame_codec.h"
#include "session/hall_link.h"
#include "session/scheduler.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

class Scheduler : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.hall.hallTitle = testsupport::TestHallTitle();
    }
    static void Run(int runs = 1) {
        for (int i = 0; i < runs; ++i) TimerBong_Timer();
    }
    void ConnectSocket() { testsupport::ConnectToServer(forms::mainForm->Winsock1, server); }
    // A frame arrives as the socket's receive event puts it in the ring.
    static void Arrive(const Bytes& bytes) {
        testsupport::PutInReceiveRing(bytes);
        state.recvOn = true;
        state.recvTick = 0;
    }
    static void Queue(int type, int v3) {
        MessageInfo info;
        info.itype = static_cast<int16_t>(type);
        info.value(3) = static_cast<int16_t>(v3);
        QueueFrame(info);
    }
    // One second of game clock passes (a tenth of a second of real time, so
    // that two runs called one after the other stay within one game second
    // even on a busy machine).
    static void NextSecond() {
        platform::setTimeScale(10);
        platform::blockMilliseconds(1000);
    }

    testsupport::ScriptedServer server;
};

TEST_F(Scheduler, SendsOneQueuedFramePerRunInOrder) {
    ConnectSocket();
    Queue(MSG_DISCARD, 1);
    Queue(MSG_DISCARD, 2);
    Queue(MSG_DISCARD, 3);
    for (int run = 1; run <= 3; ++run) {
        Run();
        EXPECT_EQ(state.rings.sendRead, run * frameSize) << "run " << run;
    }
    ASSERT_TRUE(server.waitForFrames(3));
    const auto frames = server.frames();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)][15], i + 1);
    EXPECT_TRUE(state.sendOn);
    Run();
    EXPECT_FALSE(state.sendOn) << "the pump turns itself off once the ring is empty";
}

TEST_F(Scheduler, QueuedFramesWaitWhileTheSocketIsDown) {
    Queue(MSG_KEEPALIVE, 0);
    Queue(MSG_KEEPALIVE, 0);
    Run(5);
    EXPECT_EQ(state.rings.sendRead, 0);
    EXPECT_TRUE(state.sendOn);
    ConnectSocket();
    Run(2);
    ASSERT_TRUE(server.waitForFrames(2));
    EXPECT_EQ(server.frames()[1][3], MSG_KEEPALIVE);
}

TEST_F(Scheduler, ReceivePumpWaitsTwoRunsAfterTheLastArrivalThenTakesOneFramePerRun) {
    Arrive(FrameBuilder(MSG_TURN).token(1, 1));
    Run();
    EXPECT_EQ(state.rings.recvRead, 0) << "one run after the arrival";
    Arrive(FrameBuilder(MSG_TURN).token(2, 2));  // arrives between runs: the count starts again
    Arrive(FrameBuilder(MSG_TURN).token(3, 3));
    Run();
    EXPECT_EQ(state.rings.recvRead, 0);
    Run();
    EXPECT_EQ(state.rings.recvRead, frameSize) << "two runs after the last arrival";
    EXPECT_EQ(dispatch::state.sessionToken(0), 1) << "the frame reached the dispatcher";
    Run();
    EXPECT_EQ(state.rings.recvRead, 2 * frameSize) << "the next frame in the next run";
    Run();
    EXPECT_EQ(state.rings.recvRead, 3 * frameSize);
    EXPECT_EQ(dispatch::state.sessionToken(0), 3);
    Run(4);
    EXPECT_EQ(state.rings.recvRead, 3 * frameSize);
}

TEST_F(Scheduler, PartFrameWaitsForItsRest) {
    const Bytes frame = FrameBuilder(MSG_TURN).token(9, 9);
    Arrive(Bytes(frame.begin(), frame.begin() + 10));
    Run(3);
    EXPECT_EQ(state.rings.recvRead, 0);
    Arrive(Bytes(frame.begin() + 10, frame.end()));
    Run(2);
    EXPECT_EQ(state.rings.recvRead, frameSize);
    EXPECT_EQ(dispatch::state.sessionToken(1), 9);
}

TEST_F(Scheduler, LoginTaskTellsTheHallEvery200msAndSendsTheLoginFrameOnceConnected) {
    testsupport::RecordingHall hall;
    state.loginFrame[3] = MSG_LOGIN;
    state.loginFrame[16] = 'a';
    state.loginOn = true;
    state.loginTick = 0;
    Run(3);
    Run();
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log, (std::vector<std::string>{"0x16"}));
    EXPECT_TRUE(state.loginOn);

    ConnectSocket();
    Run(3);
    EXPECT_TRUE(state.loginOn);
    Run();
    EXPECT_FALSE(state.loginOn);
    EXPECT_TRUE(state.linkWatchOn);
    EXPECT_EQ(state.linkActive, -1);
    ASSERT_TRUE(hall.WaitForEntries(3));
    EXPECT_EQ(hall.log, (std::vector<std::string>{"0x16", "0x16", "0x303"}));
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0], Bytes(state.loginFrame.begin(), state.loginFrame.end()));
    EXPECT_EQ(state.rings.sendWrite, 0) << "the login frame does not pass the send ring";
}

TEST_F(Scheduler, TurnCountdownStepsOnceASecondGreenThenRedThenTimesOut) {
    forms::MainForm& f = *forms::mainForm;
    state.turnRunning = -1;
    state.turnTime = 8;
    state.timeLeft = 8;
    state.turnCountOn = true;
    std::vector<std::string> shown;
    for (int step = 0; step < 8; ++step) {
        NextSecond();
        Run();
        Run();  // a second run within the same second does nothing
        shown.push_back(f.Number.caption() + (f.Number.foreColor() == 0xFF00 ? " green" : " red"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"7 green", "6 green", "5 red", "4 red", "3 red", "2 red", "1 red",
                                               "0 red"}));
    EXPECT_TRUE(state.turnCountOn);
    NextSecond();
    Run();
    EXPECT_EQ(state.claimState, 3);
    EXPECT_EQ(state.timeouts, 1);
    EXPECT_EQ(state.timeLeft, 8);
    EXPECT_FALSE(state.turnCountOn);
    EXPECT_FALSE(f.Number.visible());
    EXPECT_FALSE(f.Time_Img.visible());
}

TEST_F(Scheduler, CountdownsHoldWhileTheSessionIsNotLive) {
    state.turnRunning = 0;
    state.timeLeft = 8;
    state.turnCountOn = true;
    state.readyCountOn = true;
    NextSecond();
    Run();
    EXPECT_EQ(state.timeLeft, 8);
}

TEST_F(Scheduler, TimeOutAfterAClaimDoesNothingAndBossKeyStopsCountingTimeouts) {
    state.turnRunning = -1;
    state.turnCountOn = true;
    state.timeLeft = 0;
    state.claimState = 2;
    NextSecond();
    Run();
    EXPECT_TRUE(state.turnCountOn) << "stays at 0 until disarmed";
    EXPECT_EQ(state.timeouts, 0);

    state.claimState = 0;
    state.bossKey = -1;
    NextSecond();
    Run();
    EXPECT_EQ(state.claimState, 3);
    EXPECT_EQ(state.timeouts, 0);
}

TEST_F(Scheduler, ReadyCountdownResetsTheTableOnceAndQueuesTheReadyMessage) {
    model::state.table.custom(0).seatMask = 4;
    state.turnRunning = -1;
    state.readyCountOn = true;
    state.timeLeft = 1;
    NextSecond();
    Run();
    EXPECT_EQ(forms::mainForm->Number.caption(), "0");
    EXPECT_EQ(state.rings.sendWrite, 0);
    NextSecond();
    Run();
    EXPECT_FALSE(state.readyCountOn);
    EXPECT_EQ(state.readySent, -1);
    EXPECT_TRUE(state.btnDone(2));
    ASSERT_EQ(state.rings.sendWrite - state.rings.sendRead, frameSize);
    EXPECT_EQ(state.rings.sendRing(state.rings.sendRead + 3), MSG_CONTINUE);
    EXPECT_EQ(state.rings.sendRing(state.rings.sendRead + 6), 4);
    EXPECT_EQ(state.rings.sendRing(state.rings.sendRead + 15), 1);
}

TEST_F(Scheduler, ReadyCountdownWithReadyAlreadySentQueuesOnlyTheMessage) {
    state.turnRunning = -1;
    state.readyCountOn = true;
    state.readySent = -1;
    state.btnDone(2) = false;
    state.timeLeft = 0;
    state.rings.recvWrite = 5;  // a waiting part frame survives
    NextSecond();
    Run();
    EXPECT_TRUE(state.btnDone(2)) << "the button counts as pressed";
    EXPECT_EQ(state.rings.recvWrite, 5) << "no table reset";
    EXPECT_EQ(state.rings.sendWrite, frameSize);
}

TEST_F(Scheduler, IdleWatchdogReturnsToTheHallAfter3000ReceiveRunsInAHand) {
    testsupport::RecordingHall hall;
    dispatch::state.inGame = -1;
    state.recvOn = true;
    state.idleRuns = 2998;
    Run(2);
    EXPECT_EQ(state.idleRuns, 2999);
    Run(2);
    EXPECT_EQ(state.idleRuns, 0);
    EXPECT_EQ(SysLine(0), "已经与服务器断开连接，请重新入座！") << "shown once the session has ended";
    EXPECT_EQ(SysLine(1), "");
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_NE(std::find(hall.log.begin(), hall.log.end(), "restore"), hall.log.end());

    // Outside a hand the server may be silent for good.
    state.recvOn = true;
    state.idleRuns = 2999;
    Run(4);
    EXPECT_EQ(state.idleRuns, 2999);
}

TEST_F(Scheduler, IdleWatchdogEndsTheProgramWhenTheHallIsGone) {
    dispatch::state.inGame = -1;
    state.recvOn = true;
    state.idleRuns = 2999;
    Run();
    EXPECT_TRUE(EndsProgram([] { Run(); }));
}

TEST_F(Scheduler, ConnectionLostInAHandStartsTheHiddenReconnect) {
    testsupport::RecordingHall hall;
    dispatch::state.inGame = -1;
    state.turnRunning = -1;
    state.linkWatchOn = true;
    Run();
    EXPECT_EQ(state.turnRunning, 0);
    EXPECT_FALSE(state.linkWatchOn);
    ASSERT_TRUE(forms::frmReconnect.loaded());
    EXPECT_FALSE(forms::frmReconnect->visible());
    EXPECT_EQ(dispatch::state.inGame, -1);
    EXPECT_TRUE(hall.log.empty()) << "the hall is not brought back";
}

TEST_F(Scheduler, ConnectionLostOutsideAHandEndsTheTableSession) {
    testsupport::RecordingHall hall;
    state.linkWatchOn = true;
    state.readyCountOn = true;
    state.readySent = -1;
    Run();
    EXPECT_FALSE(forms::frmReconnect.loaded());
    EXPECT_EQ(hall.log, (std::vector<std::string>{"restore"}));
    EXPECT_EQ(state.readySent, 0);
    EXPECT_FALSE(state.readyCountOn);
    EXPECT_FALSE(state.linkWatchOn);
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
}

TEST_F(Scheduler, ConnectionLostAfterTheGameEndedLeavesTheSessionToItsDialog) {
    testsupport::RecordingHall hall;
    state.linkWatchOn = true;
    state.lossHandled = -1;
    state.readyCountOn = true;
    Run();
    EXPECT_TRUE(hall.log.empty());
    EXPECT_FALSE(state.readyCountOn);
    EXPECT_TRUE(state.linkWatchOn) << "it keeps watching";
}

TEST_F(Scheduler, ConnectionLostWithTheHallGoneEndsTheProgram) {
    state.linkWatchOn = true;
    EXPECT_TRUE(EndsProgram([] { Run(); }));
}

TEST_F(Scheduler, FailingStatementIsSkippedAndTheRunGoesOn) {
    forms::MainForm& f = *forms::mainForm;
    // The blink task fails on a tile image that does not exist...
    state.blinkOn = true;
    state.blinkCount = 3;
    state.lastInd = 77;
    state.blinkTick = 7;
    // ...and the bubble expiry after it in the same run still works.
    state.bubbleOn = -1;
    state.bubbleTick = 39;
    f.Words.setVisible(true);
    Run();
    EXPECT_EQ(state.blinkCount, 2);
    EXPECT_EQ(state.blinkPrev, 77);
    EXPECT_FALSE(f.Words.visible());
    EXPECT_TRUE(f.TimerBong.enabled()) << "the timer is on again at the end of every run";
}

TEST_F(Scheduler, IdleCountersCycleAtTheirPeriods) {
    Run(4);
    EXPECT_EQ(state.loginTick, 0);
    EXPECT_EQ(state.recvTick, 0);
    EXPECT_EQ(state.blinkTick, 4);
    Run(36);
    EXPECT_EQ(state.bubbleTick, 0);
    EXPECT_EQ(state.turnCountTick, 0);
}

}  // namespace
