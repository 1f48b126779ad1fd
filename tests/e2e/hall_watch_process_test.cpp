// A client whose hall has gone (the player ended it, or it was killed) must
// not be left running: once no hand is in progress it ends within a few
// seconds; during a hand it plays on, and ends once the hand is over.
#include <gtest/gtest.h>

#include <signal.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "session/frame_codec.h"
#include "tests/e2e/hall_process_fixture.h"
#include "tests/support/frame_builder.h"

namespace {

using namespace session;
using testsupport::FrameBuilder;

constexpr int timeScale = 10;

class HallWatchProcess : public testsupport::HallProcessTest {
protected:
    // A client started from this test's folder is running.
    bool ClientRunning() const {
        for (const auto& process : ClientProcesses()) {
            // A client that has ended but is not yet reaped counts as gone.
            std::ifstream stat(process / "stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') continue;
            return true;
        }
        return false;
    }

    // Logged in and seated at mask 8: at the table, no hand yet.
    void Seated() {
        ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
        server.send(FrameBuilder(MSG_LOGIN).values(3, 8, 0, 1).token(0x21, 0x43));
        ASSERT_TRUE(WaitForHall("received 0x303", HallLines().indexOf("received 0x303") + 1));
    }

    // Quits the hall with its client held stopped, so that the client cannot
    // find the hall gone before the test has seen that the hall left it
    // running (on a busy machine the hall's end is seen late); then lets the
    // client go on.
    void QuitHall() {
        const auto clients = ClientProcesses();
        ASSERT_EQ(clients.size(), 1u);
        const auto pid = static_cast<pid_t>(std::stoi(clients[0].filename().string()));
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        Command("quit");
        const bool hallEnded = hall.waitForFinished(60000);
        const bool clientLeft = ClientRunning();
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(hallEnded);
        ASSERT_TRUE(clientLeft) << "the hall leaves its client running";
    }

    // Waits for the client to end; the wall-clock seconds it took, or -1.
    double SecondsUntilTheClientEnds(int timeoutMs = 60000) {
        QElapsedTimer clock;
        clock.start();
        if (!QTest::qWaitFor([&] { return !ClientRunning(); }, timeoutMs)) return -1;
        return clock.elapsed() / 1000.0;
    }
};

TEST_F(HallWatchProcess, WithoutAHandTheClientEndsSoonAfterItsHall) {
    StartHall(Line(), timeScale);
    Seated();
    QuitHall();
    const double seconds = SecondsUntilTheClientEnds();
    EXPECT_GE(seconds, 0) << "still running 60 s after its hall ended";
    std::printf("the client ended %.2f s after its hall\n", seconds);
}

TEST_F(HallWatchProcess, DuringAHandTheClientPlaysOnAndEndsAfterTheHand) {
    StartHall(Line(), timeScale);
    Seated();
    const char* names[] = {"north1", "west1", "south1", "e2eplayer"};
    for (int i = 0; i < 4; ++i)
        server.send(FrameBuilder(MSG_GAME_START).seat(static_cast<uint8_t>(1 << i)).text(16, names[i]).token(0x21, 0x43));
    server.send(FrameBuilder(MSG_HAND_START).seat(8).values(3, 4, 2, 5).token(0x21, 0x43));
    ASSERT_TRUE(WaitForHall("received 0x455", 0, 20000)) << errors.toStdString();
    QuitHall();

    // Many of the watch's turns (2 s each, a fifth of a second at this time
    // scale) pass: the client keeps its hand and its link.
    QTest::qWait(1500);
    EXPECT_TRUE(ClientRunning());
    EXPECT_TRUE(server.connected());

    // The hand ends drawn (four settlements of nothing): the client ends.
    for (int i = 0; i < 4; ++i) server.send(FrameBuilder(MSG_SETTLEMENT).seat(static_cast<uint8_t>(1 << i)).token(0x21, 0x43));
    const double seconds = SecondsUntilTheClientEnds();
    EXPECT_GE(seconds, 0) << "still running 60 s after the hand ended without its hall";
    std::printf("the client ended %.2f s after its hand\n", seconds);
}

}  // namespace
