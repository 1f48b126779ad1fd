// The client and the stand-in hall (tools/hall) over the real local sockets:
// the client's posts and restore and minimise commands, the hall's posts to
// the client's window, a hall that is gone, hung or crashed, and two windows
// with one title. The client side is this process, and for the hall's posts
// a copy of this test program that the hall starts as its client.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <string>

#include "model/hall_window.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/hall_link.h"
#include "session/hall_link.h"
#include "tests/support/child_process.h"

namespace {

using namespace session;

std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// A post on which the scripted client below is ended by SIGTERM.
constexpr uint32_t kEndBySignal = 0x1F;

// The client the hall starts: a copy of this program that registers the
// client's window and answers the hall as a scripted client would. It runs
// in place of the tests (so it is no test itself).
int HallClient() {
    model::state.reset();
    model::state.hall.hallTitle = std::getenv("DORVANA_TEST_HALL_TITLE");
    platform::hall::Window window(std::getenv("DORVANA_TEST_CAPTION"));
    window.setWindowProc([](platform::hall::WindowHandle, uint32_t code, int32_t, int32_t) -> int32_t {
        if (code == HM_BUSY) NotifyHall(HM_FREE);  // the status query: not in a hand
        if (code == HM_SEATED) {
            model::MinimizeHallWindow();
            model::RestoreHallWindow();
        }
        if (code == HM_FREE) model::RestoreHallWindow();  // ends the client when the hall is gone
        if (code == HM_CONNECT) platform::endProgram(7);
        if (code == kEndBySignal) ::raise(SIGTERM);
        return 0;
    });
    NotifyHall(HM_CONNECT);
    // Runs until one of the messages ends it; a parent that went away
    // without ending it does not leave it behind for long.
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, [] { platform::exitAtOnce(3); });
    loop.exec();
    return 0;
}
const bool hallClientRegistered = testsupport::RegisterChild("hall-client", HallClient);

class StandInHall : public ::testing::Test {
protected:
    void SetUp() override {
        model::state.reset();
        pid = std::to_string(QCoreApplication::applicationPid());
        title = "Vantor山庄 " + pid + " " + testName();
        caption = "客户端 " + pid + " " + testName();
        model::state.hall.hallTitle = title;
        QObject::connect(&hall, &QProcess::readyReadStandardOutput, [this] {
            output += QString::fromUtf8(hall.readAllStandardOutput());
        });
    }

    void TearDown() override {
        if (hall.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(hall.processId()), SIGCONT);
            command("post 0x16");  // the client ends, and with it the hall
            if (!hall.waitForFinished(5000)) hall.kill();
        }
        // A client left behind by a hall that quit ends once it finds the hall gone.
        if (platform::hall::WindowHandle client = platform::hall::findWindow(caption))
            platform::hall::postMessage(client, HM_FREE);
        platform::hall::setAnswerTimeoutMilliseconds(0);
        model::state.reset();
    }

    // Starts the hall with a client that answers its posts.
    void startHall(bool withTitle = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(testsupport::childVariable, "hall-client");
        env.insert("DORVANA_TEST_HALL_TITLE", QString::fromStdString(withTitle ? title : "Vantor山庄"));
        env.insert("DORVANA_TEST_CAPTION", QString::fromStdString(caption));
        hall.setProcessEnvironment(env);
        hall.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args;
        if (withTitle) args << "--title" << QString::fromStdString(title);
        // A robot-mode command line: the client's caption is its last field.
        const std::string line = "robot1$ticket$127.0.0.1$7010$牌桌$0$$0$$$1$" + title + "$" + caption + "$";
        args << "--" << QCoreApplication::applicationFilePath() << QString::fromStdString(line);
        hall.start(QStringLiteral(DORVANA_BINARY_DIR "/tools/hall/hall"), args);
        ASSERT_TRUE(hall.waitForStarted(5000));
        waitForLine("received 0x16");  // the client is up and has found the hall
    }

    void command(const std::string& line) {
        hall.write(QByteArray::fromStdString(line + "\n"));
        hall.waitForBytesWritten(1000);
    }

    // Waits for a line of the hall's output saying what, after those already
    // seen. The client's own output passes through the hall's and is skipped.
    void waitForLine(const std::string& what) {
        const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (.*)$"));
        bool found = QTest::qWaitFor([&] {
            const QStringList lines = output.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {  // whole lines only
                if (i < seen) continue;
                auto m = stamped.match(lines[i]);
                seen = i + 1;
                if (m.hasMatch() && m.captured(1).toStdString() == what) return true;
            }
            return false;
        }, 30000);
        ASSERT_TRUE(found) << "no line \"" << what << "\" in:\n" << output.toStdString();
    }

    template <class F>
    bool endsTheProgram(F&& call) {
        try {
            call();
        } catch (const platform::ProgramEnd&) {
            return true;
        }
        return false;
    }

    std::string pid, title, caption;
    QProcess hall;
    QString output;
    qsizetype seen = 0;
};

TEST_F(StandInHall, TheClientsPostsRestoreAndMinimiseReachTheHall) {
    startHall();
    NotifyHall(HM_SEATED);
    waitForLine("received 0x303");
    // Minimise and restore wait for the hall's answer, so the hall has
    // printed its line by the time they return.
    model::MinimizeHallWindow();
    model::RestoreHallWindow();
    NotifyHall(HM_HAND_START);
    waitForLine("minimise");
    waitForLine("restore");
    waitForLine("received 0x455");
}

TEST_F(StandInHall, TheHallsPostsReachTheClientsWindow) {
    startHall();
    command("post 0x465");  // the status query, answered "free"
    waitForLine("received 0x400");
    command("post 771");    // leave unless busy: this client minimises and restores the hall
    waitForLine("minimise");
    waitForLine("restore");
}

TEST_F(StandInHall, EndsWithTheClientsExitStatus) {
    startHall();
    command("post 0x16");  // this client ends with status 7 on it
    ASSERT_TRUE(hall.waitForFinished(30000));
    EXPECT_EQ(hall.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hall.exitCode(), 7);
}

// A client ended by a signal: the hall's status is the shell's 128 + the
// signal's number, and the hall names it (a robot game then tells a client
// killed from outside from one that crashed).
TEST_F(StandInHall, AClientEndedByASignalGivesItsNumber) {
    startHall();
    command("post " + std::to_string(kEndBySignal));
    ASSERT_TRUE(hall.waitForFinished(30000));
    const QString errors = QString::fromUtf8(hall.readAllStandardError());
    EXPECT_EQ(hall.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hall.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(errors.contains(QStringLiteral("ended by signal %1").arg(SIGTERM))) << errors.toStdString();
}

TEST_F(StandInHall, AHallThatQuitEndsTheClientAtItsNextRestoreOrMinimise) {
    startHall();
    command("quit");
    ASSERT_TRUE(hall.waitForFinished(30000));
    EXPECT_EQ(hall.exitCode(), 0);
    EXPECT_EQ(platform::hall::findWindow(title), 0);

    NotifyHall(HM_FREE);  // posting to a missing hall does nothing
    EXPECT_TRUE(endsTheProgram([] { model::RestoreHallWindow(); }));
    EXPECT_TRUE(endsTheProgram([] { model::MinimizeHallWindow(); }));

    // The client the hall started ends too once it looks for the hall.
    platform::hall::WindowHandle client = platform::hall::findWindow(caption);
    ASSERT_NE(client, 0);
    ASSERT_TRUE(platform::hall::postMessage(client, HM_FREE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return platform::hall::findWindow(caption) == 0; }, 30000));
}

TEST_F(StandInHall, AHallThatDoesNotAnswerCountsAsGone) {
    startHall();
    platform::hall::setAnswerTimeoutMilliseconds(300);
    ::kill(static_cast<pid_t>(hall.processId()), SIGSTOP);
    NotifyHall(HM_CONNECT);  // a post does not wait for the hall
    EXPECT_TRUE(endsTheProgram([] { model::RestoreHallWindow(); }));
    ::kill(static_cast<pid_t>(hall.processId()), SIGCONT);
    waitForLine("received 0x16");
}

TEST_F(StandInHall, ACrashedHallCountsAsGone) {
    startHall();
    hall.kill();
    ASSERT_TRUE(hall.waitForFinished(30000));
    EXPECT_EQ(platform::hall::findWindow(title), 0);
    EXPECT_TRUE(endsTheProgram([] { model::RestoreHallWindow(); }));
}

TEST_F(StandInHall, TwoWindowsWithOneTitleTheNewestGetsThePosts) {
    startHall();
    std::vector<uint32_t> got;
    {
        platform::hall::Window newer(title);
        newer.setWindowProc([&](platform::hall::WindowHandle, uint32_t code, int32_t, int32_t) {
            got.push_back(code);
            return 0;
        });
        NotifyHall(HM_BUSY);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 30000));
        EXPECT_EQ(got, (std::vector<uint32_t>{HM_BUSY}));
    }
    NotifyHall(HM_RECONNECTING);  // the newer one is gone: the hall gets it
    waitForLine("received 0x466");
    EXPECT_FALSE(output.contains(QStringLiteral("received 0x465")));
}

TEST_F(StandInHall, TheDefaultTitleIsTheHallsOwn) {
    startHall(false);
    EXPECT_NE(platform::hall::findWindowOfProcess("Vantor山庄", hall.processId()), 0);
}

TEST(StandInHallHelp, SaysHowToDriveIt) {
    QProcess hall;
    hall.start(QStringLiteral(DORVANA_BINARY_DIR "/tools/hall/hall"), {"--help"});
    ASSERT_TRUE(hall.waitForFinished(30000));
    EXPECT_EQ(hall.exitCode(), 0);
    const QString help = QString::fromUtf8(hall.readAllStandardOutput());
    for (const char* part : {"--title TITLE", "-- PROGRAM ARGUMENT", "post CODE", "quit", "received 0x16", "restore", "minimise"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
}

}  // namespace
