#pragma once
// The real client process started by the stand-in hall (tools/hall) against
// the scripted game server of the test. Every test runs the client from a
// scratch folder of its own (the program folder holds the single-instance
// lock and the logs) in robot mode, so that its hall title and caption
// belong to this test alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scripted_server.h"

namespace testsupport {

class HallProcessTest : public ::testing::Test {
protected:
    static std::string TestName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        program = dir.path() + "/dorvana";
        const QString built = QStringLiteral(DORVANA_BINARY_DIR "/bin/dorvana");
        std::error_code e;
        std::filesystem::create_hard_link(built.toStdString(), program.toStdString(), e);
        if (e) {
            ASSERT_TRUE(QFile::copy(built, program));
        }
        const std::string pid = std::to_string(QCoreApplication::applicationPid());
        title = "Vantor山庄 " + pid + " " + TestName();
        caption = "牌桌 " + pid + " " + TestName();
        QObject::connect(&hall, &QProcess::readyReadStandardOutput,
                         [this] { output += QString::fromUtf8(hall.readAllStandardOutput()); });
        QObject::connect(&hall, &QProcess::readyReadStandardError,
                         [this] { errors += QString::fromUtf8(hall.readAllStandardError()); });
    }

    void TearDown() override {
        if (hall.state() != QProcess::NotRunning) {
            hall.kill();
            hall.waitForFinished(5000);
        }
        KillClients();
    }

    // A robot-mode command line for the scripted server, this test's hall and caption.
    std::string Line(const std::string& name = "e2eplayer", const std::string& key = "tok3n") const {
        return name + "$" + key + "$127.0.0.1$" + std::to_string(server.port()) + "$牌桌$0$$0$$$1$" + title + "$" +
               caption + "$";
    }

    void StartHall(const std::string& line, int timeScale = 10) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DORVANA_TIME_SCALE", QString::number(timeScale));
        env.insert("DORVANA_MESSAGE_BOX", "print");
        env.insert("DORVANA_CAMERA", "none");
        env.insert("DORVANA_SCREEN", "1280x1024");
        hall.setProcessEnvironment(env);
        hall.start(QStringLiteral(DORVANA_BINARY_DIR "/tools/hall/hall"),
                   {"--title", QString::fromStdString(title), "--", program, QString::fromStdString(line)});
        ASSERT_TRUE(hall.waitForStarted(5000));
    }

    void Command(const std::string& line) {
        hall.write(QByteArray::fromStdString(line + "\n"));
        hall.waitForBytesWritten(1000);
    }

    // The hall's lines (time stamps dropped) in order.
    QStringList HallLines() const {
        static const QRegularExpression stamped(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d (.*)$"));
        QStringList out;
        const QStringList lines = output.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            auto m = stamped.match(lines[i]);
            if (m.hasMatch()) out << m.captured(1);
        }
        return out;
    }
    // Waits for the hall to log what, after the first `after` lines.
    bool WaitForHall(const QString& what, qsizetype after = 0, int timeoutMs = generousMs) {
        return QTest::qWaitFor([&] { return HallLines().indexOf(what, after) >= 0; }, timeoutMs);
    }
    qsizetype HallCount() const { return HallLines().size(); }

    // The /proc folders of the clients started from this test's folder,
    // found by their program's path (ended but unreaped ones included).
    std::vector<std::filesystem::path> ClientProcesses() const {
        std::vector<std::filesystem::path> out;
        const std::string target = std::filesystem::weakly_canonical(program.toStdString()).string();
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code e;
            const auto exe = std::filesystem::read_symlink(entry.path() / "exe", e);
            if (!e && exe.string() == target) out.push_back(entry.path());
        }
        return out;
    }

    // Ends the clients started from this test's folder.
    void KillClients() {
        for (const auto& process : ClientProcesses())
            ::kill(static_cast<pid_t>(std::stoi(process.filename().string())), SIGKILL);
    }

    QTemporaryDir dir;
    QString program;
    std::string title, caption;
    // Above 32767, as a real hall's ports often are: every client here reads
    // a port that does not fit a 16-bit signed number.
    ScriptedServer server{32768};
    QProcess hall;
    QString output, errors;
};

}  // namespace testsupport
