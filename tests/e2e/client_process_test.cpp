// The real client process, started by the stand-in hall (tools/hall) with a
// command line, against the scripted game server of this test: what it
// tells the hall, what crosses the wire, and how it leaves and comes back.
//
// Every test runs the client from a scratch folder of its own (the program
// folder holds the single-instance lock and the logs) in robot mode, so that
// its hall title and caption belong to this test alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gbk.h"
#include "session/frame_codec.h"
#include "tests/support/frame_builder.h"
#include "tests/e2e/hall_process_fixture.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

class ClientProcess : public testsupport::HallProcessTest {
protected:
    // Frames of one type the server has received.
    std::vector<Bytes> FramesOfType(int type) const {
        std::vector<Bytes> out;
        for (const Bytes& f : server.frames())
            if (f[3] == type) out.push_back(f);
        return out;
    }

    void LogIn() {
        ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
        server.send(FrameBuilder(MSG_LOGIN).values(3, 8, 0, 1).token(0x21, 0x43));
        ASSERT_TRUE(WaitForHall("received 0x303", HallLines().indexOf("received 0x303") + 1));
    }

    // A copy of the program started from the test's folder without the hall;
    // its exit status (-1 when it did not end) and what it printed.
    std::pair<int, QString> RunAnotherCopy(const QStringList& arguments) {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DORVANA_MESSAGE_BOX", "print");
        env.insert("DORVANA_CAMERA", "none");
        copy.setProcessEnvironment(env);
        copy.start(program, arguments);
        if (!copy.waitForFinished(30000)) return {-1, {}};
        return {copy.exitCode(), QString::fromUtf8(copy.readAllStandardError())};
    }

};

TEST_F(ClientProcess, StartUpTellsTheHallAndSendsTheLoginFrame) {
    StartHall(Line());
    ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
    const Bytes login = server.frames()[0];
    Bytes expected(272, 0);
    expected[3] = MSG_LOGIN;
    const std::string name = "e2eplayer", key = "tok3n";
    for (std::size_t i = 0; i < name.size(); ++i) expected[16 + i] = static_cast<uint8_t>(name[i]);
    for (std::size_t i = 0; i < key.size(); ++i) expected[32 + i] = static_cast<uint8_t>(key[i]);
    EXPECT_EQ(login, expected) << testsupport::Hex(login, 0, 48);

    ASSERT_TRUE(WaitForHall("received 0x303"));
    const QStringList lines = HallLines();
    EXPECT_EQ(lines.first(), "received 0x16") << "connecting comes first";
    EXPECT_LT(lines.indexOf("received 0x16"), lines.indexOf("received 0x303"));
}

TEST_F(ClientProcess, AcceptedLoginStartsKeepAlivesWithTheToken) {
    StartHall(Line());
    LogIn();
    EXPECT_TRUE(FramesOfType(MSG_KEEPALIVE).empty()) << "no keep-alive before the login reply";
    ASSERT_TRUE(QTest::qWaitFor([&] { return FramesOfType(MSG_KEEPALIVE).size() >= 2; }, 15000));
    const Bytes keepAlive = FramesOfType(MSG_KEEPALIVE)[0];
    EXPECT_EQ(keepAlive[260], 0x21) << "the token the server set";
    EXPECT_EQ(keepAlive[261], 0x43);
    EXPECT_EQ(Bytes(keepAlive.begin() + 8, keepAlive.begin() + 260), Bytes(252, 0));
}

TEST_F(ClientProcess, RefusedLoginBringsTheHallBackAndEnds) {
    StartHall(Line());
    ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
    const qsizetype before = HallCount();
    server.send(FrameBuilder(MSG_LOGIN).value(3, 0));
    ASSERT_TRUE(hall.waitForFinished(15000));
    EXPECT_EQ(hall.exitCode(), 0);
    const QStringList after = HallLines().mid(before);
    EXPECT_TRUE(after.contains("received 0x16"));
    EXPECT_TRUE(after.contains("restore"));
}

TEST_F(ClientProcess, HallRequestsAreAnsweredAndLeavingWaitsForTheNextConnect) {
    StartHall(Line());
    ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
    ASSERT_TRUE(WaitForHall("received 0x303"));

    // Between the connection and the login reply the client is reconnecting.
    qsizetype mark = HallCount();
    Command("post 0x303");
    ASSERT_TRUE(WaitForHall("received 0x466", mark));
    mark = HallCount();
    Command("post 0x465");
    ASSERT_TRUE(WaitForHall("received 0x400", mark)) << "not in a hand";

    LogIn();
    // Leave unless busy: the leave frame, then the answer free.
    mark = HallCount();
    const std::size_t framesBefore = server.frames().size();
    Command("post 0x303");
    ASSERT_TRUE(WaitForHall("received 0x400", mark));
    ASSERT_TRUE(server.waitForClientGone());
    std::vector<Bytes> frames = server.frames();
    ASSERT_GT(frames.size(), framesBefore);
    const Bytes& leave = frames.back();
    EXPECT_EQ(testsupport::Hex(leave, 0, 8), "00 00 00 10 00 00 00 00") << "no seat was given yet";
    EXPECT_EQ(Bytes(leave.begin() + 8, leave.end()), Bytes(264, 0));
    EXPECT_EQ(hall.state(), QProcess::Running) << "the client stays, waiting";

    // Connect again: the same login frame, type 18.
    server.clearReceived();
    mark = HallCount();
    Command("post 0x16");
    ASSERT_TRUE(server.waitForClient(15000));
    ASSERT_TRUE(server.waitForFrames(1, 15000));
    EXPECT_EQ(server.frames()[0][3], MSG_LOGIN);
    EXPECT_EQ(server.frames()[0][16], 'e');
    ASSERT_TRUE(WaitForHall("received 0x303", mark));

    // Leave now.
    server.send(FrameBuilder(MSG_LOGIN).value(3, 1));
    server.clearReceived();
    mark = HallCount();
    Command("post 0x400");
    ASSERT_TRUE(WaitForHall("received 0x400", mark));
    ASSERT_TRUE(server.waitForClientGone());
    bool leaveSent = false;
    for (const Bytes& f : server.frames()) leaveSent |= f[3] == MSG_CONTINUE;
    EXPECT_TRUE(leaveSent);
}

TEST_F(ClientProcess, SecondCopyFromTheSameFolderIsRefused) {
    StartHall(Line());
    ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
    const auto [status, said] = RunAnotherCopy({QString::fromStdString(Line("other"))});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(said.contains("Dorvana麻将游戏已经运行！"));
    EXPECT_EQ(server.frames().size(), 1u) << "the second copy never connects";
}

// A copy killed in the middle of saving the results file leaves its scratch
// file beside it; the next copy to start from the folder removes it, and a
// copy that is refused because one runs there touches nothing.
TEST_F(ClientProcess, ScratchFilesOfAKilledSaveGoAtTheNextStartUp) {
    const auto endedProcess = [] {
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(0);
        ::waitpid(pid, nullptr, 0);
        return std::to_string(pid);
    };
    const std::filesystem::path folder = dir.path().toStdString();
    const auto put = [&](const std::string& name) {
        std::ofstream(folder / name, std::ios::binary) << "[juNum:1]\r\ncount( 0 )=1\r\n";
    };
    const std::string left = "info.vq.writing" + endedProcess();
    put("info.vq");
    put(left);
    StartHall(Line());
    ASSERT_TRUE(server.waitForFrames(1, 15000)) << errors.toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder / left));

    const std::string later = "info.vq.writing" + endedProcess();
    put(later);
    EXPECT_TRUE(RunAnotherCopy({QString::fromStdString(Line("other"))}).second.contains("Dorvana麻将游戏已经运行！"));
    EXPECT_TRUE(std::filesystem::exists(folder / later)) << "the running copy's folder is not the refused copy's to tidy";
}

TEST_F(ClientProcess, NoCommandLineEndsAtOnce) {
    const auto [status, said] = RunAnotherCopy({});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(said.contains("本游戏需从游戏大厅中启动！"));
}

}  // namespace
