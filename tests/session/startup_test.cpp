// Start-up: the command line of thirteen "$"-ended fields and the watcher
// line, the login frame, the window fit and layout scale, and the whole load
// event against a scripted server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/application.h"
#include "platform/failure.h"
#include "platform/single_instance.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/huifu.h"
#include "resources/forms/information.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/hall_link.h"
#include "session/startup.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;

class Startup : public testsupport::SessionFixture {
protected:
    void TearDown() override {
        platform::setScreenSize(0, 0);
        platform::setCommandLine("");
        platform::setInstanceLockCalls(nullptr, nullptr);
        platform::releaseInstanceLock();
        SessionFixture::TearDown();
    }
    // The failure kind the command line ends start-up with, or General when it reads.
    static platform::FailureKind Reads(const std::string& line) {
        try {
            ReadCommandLine(line);
        } catch (const platform::Failure& f) {
            return f.kind();
        }
        return platform::FailureKind::General;
    }
};

const std::string ordinary = "alice$s3cret$10.0.0.5$6000$第一桌$0$$0$$$0$$$";

TEST_F(Startup, ThirteenFieldsOfAnOrdinaryPlayer) {
    ReadCommandLine(ordinary);
    EXPECT_EQ(model::state.table.custom(0).name, "alice");
    EXPECT_EQ(state.loginKey, "s3cret");
    EXPECT_EQ(state.gameServer.host, "10.0.0.5");
    EXPECT_EQ(state.gameServer.port, 6000);
    EXPECT_EQ(forms::mainForm->Location.caption(), "第一桌");
    EXPECT_EQ(state.proxyType, 0);
    EXPECT_EQ(state.robotMode, 0);
    EXPECT_EQ(state.watchMode, 0);
}

TEST_F(Startup, ProxyAndRobotFields) {
    ReadCommandLine("bot1$k$10.0.0.5$6000$T$5$10.0.0.9$1080$user$pw$1$大厅$机器人1$");
    EXPECT_EQ(state.proxyType, 5);
    EXPECT_EQ(state.proxyServer.host, "10.0.0.9");
    EXPECT_EQ(state.proxyServer.port, 1080);
    EXPECT_EQ(state.proxyUser, "user");
    EXPECT_EQ(state.proxyUserLength, 4);
    EXPECT_EQ(state.proxyPasswordLength, 2);
    EXPECT_EQ(state.robotMode, -1);
    EXPECT_EQ(model::state.hall.hallTitle, "大厅");
    EXPECT_EQ(state.robotCaption, "机器人1");
}

TEST_F(Startup, RobotSwitchReadsItsLeadingNumber) {
    const struct {
        const char* field;
        bool robot;
    } cases[] = {{"1", true},   {"1.0", true}, {"1abc", true}, {" 1", true},    {"0", false},   {"2", false},
                 {"word", false}, {"", false},   {"10", false},  {"+1", true},    {"-1", false},  {".1e1", true},
                 {"1e", true},    {"1e+", true}, {"10e-1", true}, {".", false},  {"\t1x", true}, {"1.e0", true}};
    for (const auto& c : cases) {
        state.robotMode = 0;
        ReadCommandLine("a$b$h$1$t$0$$0$$$" + std::string(c.field) + "$$$");
        EXPECT_EQ(state.robotMode != 0, c.robot) << '"' << c.field << '"';
    }
}

TEST_F(Startup, MissingFieldsStayUnset) {
    state.proxyType = 0;
    ReadCommandLine("alice$k$h$6000$T$");
    EXPECT_EQ(state.watchMode, 0);
    EXPECT_EQ(state.proxyType, 0);
    EXPECT_EQ(state.robotMode, 0);
    EXPECT_EQ(model::state.hall.hallTitle, "");

    // A field without its "$" is not set, and no later field either.
    state.reset();
    ReadCommandLine("alice$k$h$6000$T$5$p$1080$u$pw$1$hall$cap");
    EXPECT_EQ(state.robotMode, -1);
    EXPECT_EQ(model::state.hall.hallTitle, "hall");
    EXPECT_EQ(state.robotCaption, "");
    EXPECT_EQ(state.watchMode, -1) << "the line does not end in \"$\"";
}

TEST_F(Startup, WatcherLineCarriesTheWatchedUserId) {
    ReadCommandLine("carol$k$10.0.0.5$6000$T$123456");
    EXPECT_EQ(state.watchMode, -1);
    EXPECT_EQ(state.player(0).userId, 123456);
    EXPECT_EQ(state.proxyType, 0);
}

TEST_F(Startup, NumbersThatAreNotNumbersOrDoNotFitEndStartUp) {
    using K = platform::FailureKind;
    const struct {
        std::string line;
        K kind;
    } cases[] = {
        {"a$b$h$$T$0$$0$$$0$$$", K::TypeMismatch},       // empty port
        {"a$b$h$60x0$T$0$$0$$$0$$$", K::TypeMismatch},   // not a number
        {"a$b$h$80e$T$0$$0$$$0$$$", K::TypeMismatch},    // an exponent without digits
        {"a$b$h$.$T$0$$0$$$0$$$", K::TypeMismatch},
        {"a$b$h$+$T$0$$0$$$0$$$", K::TypeMismatch},
        {"a$b$h$1..2$T$0$$0$$$0$$$", K::TypeMismatch},
        {"a$b$h$0x50$T$0$$0$$$0$$$", K::TypeMismatch},   // no hexadecimal
        {"a$b$h$8 0$T$0$$0$$$0$$$", K::TypeMismatch},    // blanks only around the number
        {"a$b$h$65536$T$0$$0$$$0$$$", K::Overflow},      // no TCP port
        {"a$b$h$0$T$0$$0$$$0$$$", K::Overflow},
        {"a$b$h$-32768$T$0$$0$$$0$$$", K::Overflow},
        {"a$b$h$99999999999$T$0$$0$$$0$$$", K::Overflow},
        {"a$b$h$6000$T$$$0$$$0$$$", K::TypeMismatch},    // empty proxy type
        {"a$b$h$6000$T$40000$$0$$$0$$$", K::Overflow},   // a proxy type is still 16-bit
        {"a$b$h$6000$T$0$$$$$0$$$", K::TypeMismatch},    // empty proxy port
        {"a$b$h$6000$T$0$$99999$$$0$$$", K::Overflow},
        {"a$b$h$6000$T$0$$-1$$$0$$$", K::Overflow},
        {"a$b$h$6000$T$0$$0$" + std::string(256, 'u') + "$$0$$$", K::Overflow},
        {"a$b$h$ 6000 $T$0$$0$$$0$$$", K::General},      // blanks around a number are fine
        {"a$b$h$6000$T$0$$0$" + std::string(255, 'u') + "$$0$$$", K::General},
    };
    for (const auto& c : cases) EXPECT_EQ(Reads(c.line), c.kind) << c.line.substr(0, 40);
}

TEST_F(Startup, EveryTcpPortReadsWhole) {
    const struct {
        const char* field;
        int32_t port;
    } cases[] = {{"1", 1},         {"32767", 32767}, {"32768", 32768}, {"40000", 40000}, {"65535", 65535},
                 {"7010.5", 7010}, {"8e3", 8000},    {"+80", 80},       {"80.", 80},       {"\t80 ", 80},
                 {".5e2", 50}};
    for (const auto& c : cases) {
        ReadCommandLine(std::string("a$b$h$") + c.field + "$T$5$p$" + c.field + "$$$0$$$");
        EXPECT_EQ(state.gameServer.port, c.port) << c.field;
        EXPECT_EQ(state.proxyServer.port, c.port) << c.field;
    }
}

TEST_F(Startup, LongTableTitleGetsASmallerFont) {
    const float normal = forms::mainForm->Location.fontSize();
    ReadCommandLine("a$b$h$1$一二三四五六七八九十$");
    EXPECT_EQ(forms::mainForm->Location.fontSize(), normal);
    ReadCommandLine("a$b$h$1$一二三四五六七八九十一$");
    EXPECT_EQ(forms::mainForm->Location.fontSize(), normal - 2);
    model::state.table.scaleX = 0.78125f;
    ReadCommandLine("a$b$h$1$一二三四五六七八九十一$");
    EXPECT_EQ(forms::mainForm->Location.fontSize(), 8) << "10 in the small layout, less 2";
}

TEST_F(Startup, LoginFrameHoldsNameAndCredentialOneByteEach) {
    const FrameBytes f = BuildLoginFrame("alice", "s3cret");
    Bytes expected(272, 0);
    expected[3] = 18;
    for (int i = 0; i < 5; ++i) expected[static_cast<std::size_t>(16 + i)] = static_cast<uint8_t>("alice"[i]);
    for (int i = 0; i < 6; ++i) expected[static_cast<std::size_t>(32 + i)] = static_cast<uint8_t>("s3cret"[i]);
    EXPECT_EQ(Bytes(f.begin(), f.end()), expected);
}

TEST_F(Startup, ALongLoginNameRunsOnUnderTheCredential) {
    // Twenty characters: bytes 16 to 31 hold the first sixteen, the
    // credential from byte 32 covers the rest.
    const FrameBytes f = BuildLoginFrame("abcdefghijklmnopqrst", "key");
    EXPECT_EQ(testsupport::Hex(Bytes(f.begin(), f.end()), 16, 20),
              "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 6B 65 79 74");
    EXPECT_EQ(f[36], 0);

    // The whole line: a name of seventeen characters and more starts.
    ReadCommandLine("abcdefghijklmnopq$k$10.0.0.5$6000$T$0$$0$$$0$$$");
    EXPECT_EQ(model::state.table.custom(0).name, "abcdefghijklmnopq");
}

TEST_F(Startup, LoginFieldsThatDoNotFitEndStartUp) {
    EXPECT_NO_THROW(BuildLoginFrame(std::string(16, 'n'), std::string(228, 'k')));
    const FrameBytes full = BuildLoginFrame(std::string(16, 'n'), std::string(228, 'k'));
    EXPECT_EQ(full[259], 'k');
    EXPECT_EQ(full[260], 0) << "the token bytes stay clear";
    const FrameBytes longest = BuildLoginFrame(std::string(256, 'n'), "k");
    EXPECT_EQ(longest[32], 'k');
    EXPECT_EQ(longest[271], 'n') << "to the frame's last byte";
    EXPECT_THROW(BuildLoginFrame(std::string(257, 'n'), "k"), platform::Failure) << "past the frame's end";
    EXPECT_THROW(BuildLoginFrame("n", std::string(229, 'k')), platform::Failure) << "into the token";
    EXPECT_THROW(BuildLoginFrame("张三", "k"), platform::Failure) << "two bytes a character";
    EXPECT_THROW(BuildLoginFrame("n", "密码"), platform::Failure);
}

TEST_F(Startup, WindowFitsTheScreenOneDimensionAtATime) {
    const struct {
        int w, h;
        float formW, formH, picLeft, picTop, picW, picH, scale;
    } cases[] = {
        {1280, 1024, 15600, 11940, 120, 300, 15360, 11520, 1.0f},
        {1024, 768, 15360, 11520, 0, 0, 15360, 11520, 1.0f},
        {800, 600, 12000, 9000, 0, 0, 12000, 9000, 0.78125f},
        {1280, 720, 15600, 10800, 120, 0, 15360, 10800, 0.78125f},
    };
    for (const auto& c : cases) {
        ResetWindows();
        platform::setScreenSize(c.w, c.h);
        FitToScreen();
        forms::MainForm& f = *forms::mainForm;
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(f.width(), c.formW) << at;
        EXPECT_EQ(f.height(), c.formH) << at;
        EXPECT_EQ(f.Pic1.left(), c.picLeft) << at;
        EXPECT_EQ(f.Pic1.top(), c.picTop) << at;
        EXPECT_EQ(f.Pic1.width(), c.picW) << at;
        EXPECT_EQ(f.Pic1.height(), c.picH) << at;
        EXPECT_EQ(model::state.table.scaleX, c.scale) << at;
        EXPECT_EQ(model::state.table.scaleY, c.scale) << at;
        if (c.scale < 1) {
            EXPECT_EQ(f.Host.left(), 6) << at;
            EXPECT_EQ(f.Zhuang.left(), 45) << at;
            EXPECT_EQ(f.Sysmsg(1).fontSize(), 8) << at;
        }
    }
}

TEST_F(Startup, LoadConnectsAndArmsTheLoginTask) {
    testsupport::ScriptedServer server;
    ResetWindows();
    platform::setScreenSize(1280, 1024);
    platform::setCommandLine("alice$s3cret$127.0.0.1$" + std::to_string(server.port()) + "$T$0$$0$$$0$$$");
    Form_Load();
    forms::MainForm& f = *forms::mainForm;
    EXPECT_TRUE(server.waitForClient());
    EXPECT_TRUE(state.loginOn);
    EXPECT_EQ(state.loginTick, 0);
    EXPECT_TRUE(f.TimerBong.enabled());
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.caption(), "korvet");
    EXPECT_EQ(model::state.hall.hallTitle, "Vantor山庄");
    EXPECT_EQ(state.turnTime, 8);
    EXPECT_EQ(SysLine(0), "正在连接服务器...");
    EXPECT_EQ(state.loginFrame[16], 'a');
    EXPECT_EQ(state.loginFrame[32], 's');
    EXPECT_EQ(state.lastInd, -1);
    EXPECT_EQ(state.beforeFirst, -1);
    // The hall's messages now reach the hall window procedure.
    model::state.hall.hallTitle = testsupport::TestHallTitle();
    dispatch::state.inGame = -1;
    testsupport::RecordingHall hall;
    EXPECT_TRUE(platform::hall::postMessage(f.hWnd(), HM_BUSY));
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log[0], "0x465");
    f.TimerBong.setEnabled(false);
    f.Winsock1.close();
}

TEST_F(Startup, RobotModeTakesItsCaptionHallTitleAndOneSecondTurns) {
    ResetWindows();
    platform::setCommandLine("bot$k$127.0.0.1$1$T$7$$0$$$1$大厅2$机器人$");
    Form_Load();
    EXPECT_EQ(forms::mainForm->caption(), "机器人");
    EXPECT_EQ(model::state.hall.hallTitle, "大厅2");
    EXPECT_EQ(state.turnTime, 1);
    EXPECT_EQ(state.robotMode, -1);
    EXPECT_FALSE(state.loginOn) << "proxy type 7 makes no connection";
    EXPECT_FALSE(forms::mainForm->TimerBong.enabled());
}

TEST_F(Startup, EmptyLineEndsWithAMessageAndABadLineEndsWithout) {
    testsupport::RecordingHall hall;
    ResetWindows();
    platform::setCommandLine("   ");
    EXPECT_TRUE(EndsProgram([] { Form_Load(); }));
    EXPECT_EQ(boxes, (std::vector<std::string>{"警告: 本游戏需从游戏大厅中启动！"}));

    boxes.clear();
    ResetWindows();
    platform::setCommandLine("alice$k$h$70000$T$0$$0$$$0$$$");
    EXPECT_TRUE(EndsProgram([] { Form_Load(); }));
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(hall.log.empty()) << "no hall title is known yet: nothing is restored";
}

TEST_F(Startup, UnloadPutsTheWindowProcedureBackClosesTheWindowsAndEnds) {
    std::vector<uint32_t> seen;
    forms::MainForm& f = *forms::mainForm;
    f.setWindowProc([&](platform::hall::WindowHandle, uint32_t code, int32_t, int32_t) {
        seen.push_back(code);
        return 0;
    });
    state.oldWndProc = f.setWindowProc(HallWindowProc);
    forms::frmExit->show();
    forms::frmReconnect.get();
    // The small windows, shown or only hidden, go too.
    forms::information->show();
    forms::vosSet->show();
    forms::talk->show();
    forms::huifu.get();
    forms::scoreForm->show();
    forms::heroForm.get();
    int cancel = 0;
    EXPECT_TRUE(EndsProgram([&] { Form_Unload(cancel); }));
    EXPECT_FALSE(forms::frmExit.loaded());
    EXPECT_FALSE(forms::frmReconnect.loaded());
    EXPECT_FALSE(forms::information.loaded());
    EXPECT_FALSE(forms::vosSet.loaded());
    EXPECT_FALSE(forms::talk.loaded());
    EXPECT_FALSE(forms::huifu.loaded());
    EXPECT_FALSE(forms::scoreForm.loaded());
    EXPECT_FALSE(forms::heroForm.loaded());
    // A hall request now reaches the window's own procedure, not the hall link.
    const platform::hall::WindowProc current = f.setWindowProc(nullptr);
    ASSERT_TRUE(current);
    current(f.hWnd(), HM_BUSY, 0, 0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{static_cast<uint32_t>(HM_BUSY)}));
}

// A scratch file of another process goes at start-up only while this copy
// holds the folder's lock. Without the lock another copy may be writing it
// this moment: a lock file that cannot be made (a read-only folder), a lock
// the file system refuses (a network folder) and a lock another copy holds
// all leave it where it is.
TEST_F(Startup, LeftScratchFilesGoOnlyUnderTheFolderLock) {
    const auto failWith = [](int error) {
        return [error](auto&&...) {
            errno = error;
            return -1;
        };
    };
    struct Case {
        const char* name;
        platform::LockFileOpener open;
        platform::LockFileLocker lock;
        bool otherCopyHoldsIt;
        bool removed;
        bool refused;  // the "already running" message and the end
    } cases[] = {
        {"lock taken", nullptr, nullptr, false, true, false},
        {"lock file cannot be made", failWith(EACCES), nullptr, false, false, false},
        {"lock refused by the file system", nullptr, failWith(ENOLCK), false, false, false},
        {"lock held by another copy", nullptr, nullptr, true, false, true},
    };
    const std::filesystem::path folder = dir.path().toStdString();
    const std::string left = "info.vq.writing4242";
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetFolderStates();  // no hall title known yet, as at a first start
        ResetWindows();
        boxes.clear();
        platform::releaseInstanceLock();
        platform::setInstanceLockCalls(c.open, c.lock);
        std::ofstream(folder / left, std::ios::binary) << "[juNum:1]\r\n";
        // Another copy's lock: the same file locked through a description of its own.
        int other = -1;
        if (c.otherCopyHoldsIt) {
            other = ::open((folder / ".dorvana.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(other, 0);
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        }
        platform::setCommandLine("alice$k$127.0.0.1$1$T$7$$0$$$0$$$");  // proxy type 7: no connection
        const bool ended = EndsProgram([] { Form_Load(); });
        if (other >= 0) ::close(other);
        EXPECT_EQ(std::filesystem::exists(folder / left), !c.removed);
        EXPECT_EQ(platform::instanceLockHeld(), c.removed);
        EXPECT_EQ(ended, c.refused);
        EXPECT_EQ(!boxes.empty() && boxes[0] == "警告: Dorvana麻将游戏已经运行！", c.refused);
        if (!c.refused) {
            EXPECT_TRUE(forms::mainForm->visible()) << "a copy without the lock still runs";
        }
    }
}

}  // namespace
