// Leaving the table (the leave frame, the session reset, the dialogs) and
// the hall's four requests, against a scripted server and a hall window in
// this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QTest>

#include "app/wiring.h"
#include "model/image_resource.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/score_form.h"
#include "session/hall_link.h"
#include "session/leave_table.h"
#include "session/startup.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::Hex;

class Leaving : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.hall.hallTitle = testsupport::TestHallTitle();
        hall = std::make_unique<testsupport::RecordingHall>();
        state.gameServer = {"127.0.0.1", server.port()};
        model::state.table.custom(0).seatMask = 4;
    }
    void TearDown() override {
        hall.reset();
        SessionFixture::TearDown();
    }
    void Connect() { testsupport::ConnectToServer(forms::mainForm->Winsock1, server); }
    static int32_t Hall(int32_t code) { return HallWindowProc(forms::mainForm->hWnd(), static_cast<uint32_t>(code), 0, 0); }
    // Everything the hall got once the posts in flight have arrived.
    std::vector<std::string> HallLog(std::size_t expected) {
        hall->WaitForEntries(expected);
        return hall->log;
    }
    void SeatSomeone() {
        model::state.table.custom(2).name = "bob";
        model::state.table.custom(2).seatMask = 1;
        PlayerInfo& p = state.player(2);
        p.nick = "Bob";
        p.coins = 500;
        p.wins = 3;
        p.account = "bob";
        p.tag = "VIP";
        p.userId = 42;
    }

    testsupport::ScriptedServer server;
    std::unique_ptr<testsupport::RecordingHall> hall;
};

TEST_F(Leaving, LeaveFrameIsTypeSixteenWithTheOwnSeatAndNothingElse) {
    Connect();
    state.leaveSlow = -1;
    dispatch::state.sessionToken(0) = 5;
    state.sendOn = state.recvOn = state.linkWatchOn = state.readyCountOn = true;
    state.bubbleOn = -1;
    forms::mainForm->TimerBong.setEnabled(true);
    forms::mainForm->TimerKeepAlive.setEnabled(true);
    model::state.table.custom(1).name = "left";
    LeaveTable();
    ASSERT_TRUE(server.waitForFrames(1));
    const Bytes frame = server.frames()[0];
    EXPECT_EQ(Hex(frame, 0, 8), "00 00 00 10 00 00 04 00");
    EXPECT_EQ(Bytes(frame.begin() + 8, frame.end()), Bytes(264, 0)) << "no token in a leave frame";
    EXPECT_FALSE(state.sendOn || state.recvOn || state.linkWatchOn || state.readyCountOn);
    EXPECT_EQ(state.bubbleOn, 0);
    EXPECT_FALSE(forms::mainForm->TimerBong.enabled());
    EXPECT_FALSE(forms::mainForm->TimerKeepAlive.enabled());
    EXPECT_EQ(model::state.table.custom(1).name, "");
    EXPECT_FALSE(forms::mainForm->PicLocal(1).visible());
}

TEST_F(Leaving, LeaveWithTheSocketClosedSendsNothingAndStillStops) {
    state.loginOn = true;
    LeaveTable();
    EXPECT_FALSE(state.loginOn);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(Leaving, EndTableSessionClearsTheSessionButKeepsAccountsAndIds) {
    Connect();
    SeatSomeone();
    dispatch::state.inGame = -1;
    state.juNum = 3;
    state.timeouts = 2;
    state.readySent = -1;
    state.beforeFirst = 0;
    state.otherPlayers = 3;
    state.rings.recvWrite = 100;
    state.rings.sendWrite = 272;
    forms::talk->Text1.addItem("hello");
    forms::mainForm->Sysmsg(0).addItem("x");
    std::ofstream(dir.path().toStdString() + "/info.vq") << "board";

    EndTableSession();

    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckClosed);
    EXPECT_TRUE(server.waitForClientGone());
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_EQ(model::state.table.custom(2).name, "");
    EXPECT_EQ(model::state.table.custom(2).seatMask, 0);
    EXPECT_EQ(model::state.table.custom(0).seatMask, 0);
    const PlayerInfo& p = state.player(2);
    EXPECT_EQ(p.nick, "");
    EXPECT_EQ(p.coins, 0);
    EXPECT_EQ(p.wins, 0);
    EXPECT_EQ(p.account, "bob");
    EXPECT_EQ(p.tag, "VIP");
    EXPECT_EQ(p.userId, 42);
    EXPECT_EQ(state.juNum, 0);
    EXPECT_EQ(state.timeouts, 0);
    EXPECT_EQ(state.readySent, 0);
    EXPECT_EQ(state.beforeFirst, -1);
    EXPECT_EQ(state.otherPlayers, 0);
    EXPECT_TRUE(state.btnDone(2));
    EXPECT_EQ(state.rings.recvWrite, 0);
    EXPECT_EQ(state.rings.sendWrite, 0);
    EXPECT_EQ(forms::talk->Text1.listCount(), 0);
    EXPECT_EQ(SysLine(0), "");
    EXPECT_FALSE(std::filesystem::exists(dir.path().toStdString() + "/info.vq"));
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
}

TEST_F(Leaving, BusyQueryIsAnsweredByTheHandState) {
    dispatch::state.inGame = -1;
    EXPECT_EQ(Hall(HM_BUSY), 0);
    dispatch::state.inGame = 0;
    EXPECT_EQ(Hall(HM_BUSY), 0);
    EXPECT_EQ(HallLog(2), (std::vector<std::string>{"0x465", "0x400"}));
}

TEST_F(Leaving, LeaveUnlessBusyWhileConnectingOrInAHandChangesNothing) {
    Connect();
    state.linkActive = -1;
    state.linkWatchOn = true;
    Hall(HM_SEATED);
    state.linkActive = 0;
    dispatch::state.inGame = -1;
    Hall(HM_SEATED);
    EXPECT_EQ(HallLog(2), (std::vector<std::string>{"0x466", "0x465"}));
    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckConnected);
    EXPECT_TRUE(state.linkWatchOn);
}

TEST_F(Leaving, LeaveUnlessBusyOutsideAHandLeavesAndAnswersFree) {
    Connect();
    state.linkWatchOn = true;
    Hall(HM_SEATED);
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0][3], MSG_CONTINUE);
    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckClosed);
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"0x400"}));
}

TEST_F(Leaving, LeaveUnlessBusyWithTheSocketClosedStillEndsTheSession) {
    state.juNum = 2;
    Hall(HM_SEATED);
    EXPECT_EQ(state.juNum, 0);
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"0x400"}));
}

TEST_F(Leaving, LeaveNowLeavesEvenDuringAHand) {
    Connect();
    dispatch::state.inGame = -1;
    Hall(HM_FREE);
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(Hex(server.frames()[0], 0, 8), "00 00 00 10 00 00 04 00");
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"0x400"}));
}

TEST_F(Leaving, ConnectRequestLogsInAgainWithALoginFrame) {
    state.loginFrame = BuildLoginFrame("alice", "pw");
    state.loginFrame[3] = MSG_RECONNECT;  // left by a silent reconnect
    state.tunnelUp = 0;
    state.btnDone(2) = true;
    forms::mainForm->Number.setVisible(true);
    Hall(HM_CONNECT);
    EXPECT_EQ(state.loginFrame[3], MSG_LOGIN);
    EXPECT_EQ(state.tunnelUp, -1);
    EXPECT_EQ(state.linkActive, -1);
    EXPECT_TRUE(state.loginOn);
    EXPECT_FALSE(state.btnDone(2));
    EXPECT_FALSE(forms::mainForm->Number.visible());
    EXPECT_TRUE(forms::mainForm->TimerBong.enabled());
    EXPECT_TRUE(server.waitForClient());
    forms::mainForm->TimerBong.setEnabled(false);
}

TEST_F(Leaving, ConnectRequestWithoutAConnectionKindOpensNothing) {
    state.proxyType = 3;
    state.btnDone(2) = true;
    forms::mainForm->Time_Img.setVisible(true);
    Hall(HM_CONNECT);
    EXPECT_FALSE(state.loginOn);
    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckClosed);
    EXPECT_FALSE(state.btnDone(2));
    EXPECT_FALSE(forms::mainForm->Time_Img.visible());
}

TEST_F(Leaving, OtherMessagesGoToTheWindowsOwnProcedure) {
    std::vector<uint32_t> seen;
    state.oldWndProc = [&](platform::hall::WindowHandle, uint32_t code, int32_t, int32_t) {
        seen.push_back(code);
        return 77;
    };
    EXPECT_EQ(Hall(0x10), 77);
    EXPECT_EQ(Hall(HM_BUSY), 0);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x10}));
}

class ExitDialogs : public Leaving {
protected:
    void SetUp() override {
        Leaving::SetUp();
        app::wireForms();
        forms::mainForm.wire = nullptr;  // the main window without start-up
    }
};

TEST_F(ExitDialogs, QuitDialogWarnsOnlyAPlayerDuringAHand) {
    const struct {
        int16_t inGame, watchMode;
        bool warned;
    } cases[] = {{-1, 0, true}, {0, 0, false}, {-1, -1, false}};
    for (const auto& c : cases) {
        forms::frmExit.reset();
        dispatch::state.inGame = c.inGame;
        state.watchMode = c.watchMode;
        EXPECT_EQ(forms::frmExit->Label2.visible(), c.warned) << c.inGame << " " << c.watchMode;
        EXPECT_EQ(forms::frmExit->alpha(), 200);
        EXPECT_EQ(forms::frmExit->pbCloseMe.width(), 65);
    }
}

TEST_F(ExitDialogs, ConfirmLeavesMinimisesAndRestoresTheHall) {
    Connect();
    state.readySent = -1;
    forms::frmExit->show();
    frmExit_pbCloseMe_Click();
    ASSERT_TRUE(server.waitForFrames(1));
    EXPECT_EQ(server.frames()[0][3], MSG_CONTINUE);
    EXPECT_FALSE(forms::frmExit.loaded());
    EXPECT_EQ(state.readySent, 0);
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"restore"}));
}

TEST_F(ExitDialogs, ConfirmEmptiesAndHidesTheBoardsAndTheChatWindow) {
    // A settled hand left both boards filled and open, and the chat window up.
    model::InitPicIds();
    forms::HeroForm& history = *forms::heroForm;
    forms::ScoreForm& board = *forms::scoreForm;
    history.Num.addItem("1");
    for (int i = 0; i <= 3; ++i) {
        model::LoadResPicture(history.Tou(i), model::state.pictures.picAvatar(1));
        model::LoadResPicture(board.Tou(i), model::state.pictures.picAvatar(1));
        history.ID(i).setCaption("player");
        board.ID(i).setCaption("player");
        history.Grade(i).addItem("100金币");
        history.sumScore(i).setCaption("100金币");
        board.State(i).addItem("总  分：100金币");
        board.State(i + 4).addItem("最终分：100金币");
    }
    history.show();
    board.show();
    forms::talk->show();

    forms::frmExit->show();
    QTest::mouseClick(forms::frmExit->pbCloseMe.widget(), Qt::LeftButton);

    EXPECT_FALSE(history.visible());
    EXPECT_FALSE(board.visible());
    EXPECT_FALSE(forms::talk->visible()) << "the table's reset hides the chat window";
    EXPECT_EQ(history.Num.listCount(), 0);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_FALSE(history.Tou(i).hasPicture()) << i;
        EXPECT_FALSE(board.Tou(i).hasPicture()) << i;
        EXPECT_EQ(history.ID(i).caption(), "") << i;
        EXPECT_EQ(board.ID(i).caption(), "") << i;
        EXPECT_EQ(history.Grade(i).listCount(), 0) << i;
        EXPECT_EQ(history.sumScore(i).caption(), "") << i;
        EXPECT_EQ(board.State(i).listCount(), 0) << i;
        EXPECT_EQ(board.State(i + 4).listCount(), 0) << i;
    }
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"restore"}));
}

TEST_F(ExitDialogs, ConfirmWithTheHallGoneEndsTheProgram) {
    hall->Close();
    forms::frmExit->show();
    EXPECT_TRUE(EndsProgram([] { frmExit_pbCloseMe_Click(); }));
}

TEST_F(ExitDialogs, CancelOnlyClosesTheDialog) {
    Connect();
    forms::frmExit->show();
    frmExit_pbCancel_Click();
    EXPECT_FALSE(forms::frmExit.loaded());
    EXPECT_EQ(forms::mainForm->Winsock1.state(), platform::sckConnected);
}

TEST_F(ExitDialogs, OtherExitDialogStaysOrReturns) {
    forms::frmOtherExit->show();
    EXPECT_EQ(state.leaveAfter, -1) << "loading it marks the leave after this hand";
    state.leaveAfter = 0;
    dispatch::state.inGame = -1;
    state.linkWatchOn = true;
    frmOtherExit_imgCancel_Click();
    EXPECT_EQ(state.leaveAfter, -1);
    EXPECT_EQ(dispatch::state.inGame, 0);
    EXPECT_FALSE(state.linkWatchOn);
    EXPECT_FALSE(forms::frmOtherExit.loaded());

    forms::frmOtherExit->show();
    frmOtherExit_imgOK_Click();
    EXPECT_FALSE(forms::frmOtherExit.loaded());
    EXPECT_EQ(forms::mainForm->windowState(), platform::vbMinimized);
    EXPECT_EQ(HallLog(1), (std::vector<std::string>{"restore"}));
}

}  // namespace
