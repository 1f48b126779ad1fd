// The silent reconnect of the real client process, started by the stand-in
// hall (tools/hall), against the scripted game server of this test: the
// link cut during a hand, the reconnect request with the session token, the
// hand going on once the server takes the client back, and the end after
// sixteen attempts that find no server.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>

#include "session/frame_codec.h"
#include "tests/support/frame_builder.h"
#include "tests/e2e/hall_process_fixture.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

constexpr int timeScale = 10;

class ReconnectProcess : public testsupport::HallProcessTest {
protected:
    void StartHall() { HallProcessTest::StartHall(Line(), timeScale); }

    // Logs in with the token 21 43, seats the four players (the client at
    // mask 8) and starts a hand that the client deals. True once the walls
    // are built.
    bool InAHand() {
        EXPECT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
        login = server.frames()[0];
        server.send(FrameBuilder(MSG_LOGIN).values(3, 8, 0, 1).token(0x21, 0x43));
        EXPECT_TRUE(WaitForHall("received 0x303", HallLines().indexOf("received 0x303") + 1));
        const char* names[] = {"north1", "west1", "south1", "e2eplayer"};
        for (int i = 0; i < 4; ++i)
            server.send(FrameBuilder(MSG_GAME_START).seat(static_cast<uint8_t>(1 << i)).text(16, names[i]).token(0x21, 0x43));
        server.send(FrameBuilder(MSG_HAND_START).seat(8).values(3, 4, 2, 5).token(0x21, 0x43));
        // The walls are built: the hall hears that a hand starts.
        return WaitForHall("received 0x455", 0, 20000);
    }

    Bytes login;
};

TEST_F(ReconnectProcess, ALinkCutInAHandComesBackWithTheTokenAndTheHandGoesOn) {
    StartHall();
    ASSERT_TRUE(InAHand()) << errors.toStdString();
    const std::size_t before = server.frames().size();

    QElapsedTimer clock;
    clock.start();
    server.closeClient();
    ASSERT_TRUE(server.waitForClient(15000));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (std::size_t i = before; i < server.frames().size(); ++i)
            if (server.frames()[i][3] == MSG_RECONNECT) return true;
        return false;
    }, 15000)) << errors.toStdString();
    const double gameSeconds = clock.elapsed() / 1000.0 * timeScale;
    Bytes request;
    for (std::size_t i = before; i < server.frames().size(); ++i)
        if (server.frames()[i][3] == MSG_RECONNECT) request = server.frames()[i];
    Bytes expected = login;
    expected[3] = MSG_RECONNECT;
    expected[260] = 0x21;
    expected[261] = 0x43;
    EXPECT_EQ(request, expected) << testsupport::Hex(request, 0, 48) << " ... " << testsupport::Hex(request, 256, 8);
    EXPECT_GE(gameSeconds, 3.5) << "a second of countdown, then the first attempt 3 s on";

    // Taken back: the client is still in its hand and tells the hall so.
    server.send(FrameBuilder(MSG_RECONNECT_RESULT).value(3, 1).token(0x77, 0x77));
    const qsizetype mark = HallCount();
    Command("post 0x465");
    ASSERT_TRUE(WaitForHall("received 0x465", mark)) << "busy: the hand goes on";
    // Well past the time sixteen attempts would take, the client is still there.
    QTest::qWait(6000);
    EXPECT_EQ(hall.state(), QProcess::Running) << errors.toStdString();
    EXPECT_FALSE(errors.contains("重连")) << errors.toStdString();
}

TEST_F(ReconnectProcess, SixteenAttemptsWithoutAServerEndWithTheMessage) {
    StartHall();
    ASSERT_TRUE(InAHand()) << errors.toStdString();
    QElapsedTimer clock;
    clock.start();
    server.stopListening();
    server.closeClient();
    ASSERT_TRUE(hall.waitForFinished(60000)) << errors.toStdString();
    const double gameSeconds = clock.elapsed() / 1000.0 * timeScale;
    EXPECT_EQ(hall.exitCode(), 0);
    EXPECT_TRUE(errors.contains("message: : 重连失败，请检查您的网络！")) << errors.toStdString();
    EXPECT_TRUE(HallLines().contains("restore"));
    // Attempts at 4, 7, ... 49 s after the loss; the end at the next tick.
    EXPECT_GE(gameSeconds, 49.0);
}

}  // namespace
