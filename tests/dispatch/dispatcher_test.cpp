// The dispatcher's frame (the session token, the message table), the login
// result and chat cases, and the seat and wall encodings.
#include <gtest/gtest.h>

#include <random>

#include "dispatch/dispatcher.h"
#include "dispatch/encodings.h"
#include "dispatch/state.h"
#include "layout/layout.h"
#include "model/table.h"
#include "platform/clock.h"
#include "session/frame_codec.h"
#include "session/hall_link.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

class Dispatcher : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.hall.hallTitle = testsupport::TestHallTitle();
    }
    // Decodes the frame as the receive pump does and dispatches it.
    static void Dispatch(const Bytes& frame) {
        Rings& r = session::state.rings;
        testsupport::PutInReceiveRing(frame);
        ReadServerFrame(r);
        dispatch::HandleServerCommand(session::state.rinfo);
    }
    static std::pair<int, int> Token() { return {dispatch::state.sessionToken(0), dispatch::state.sessionToken(1)}; }
};

TEST_F(Dispatcher, EveryFrameButAReconnectResultBringsItsToken) {
    const int types[] = {0, 2, 11, 13, 24, 28, 30, 39, 42, 200, 255};
    uint8_t n = 1;
    for (int type : types) {
        Dispatch(FrameBuilder(type).token(n, static_cast<uint8_t>(n + 100)));
        EXPECT_EQ(Token(), std::make_pair(int(n), n + 100)) << "type " << type;
        ++n;
    }
    Dispatch(FrameBuilder(MSG_RECONNECT_RESULT).value(3, 1).token(99, 99));
    EXPECT_EQ(Token(), std::make_pair(int(n - 1), n + 99)) << "the reconnect result keeps the old token";

    // A frame the decoder renumbers still brings its token.
    model::state.table.custom(0).seatMask = 2;
    Dispatch(FrameBuilder(MSG_FLOWER).seat(2).token(7, 8));
    EXPECT_EQ(session::state.rinfo.itype, MSG_OWN_FLOWER_PASSED);
    EXPECT_EQ(Token(), std::make_pair(7, 8));
}

TEST_F(Dispatcher, TypesWithoutAHandlerChangeNothingElse) {
    forms::mainForm->TimerKeepAlive.setEnabled(false);
    for (int type : {0, 11, 12, 13, 24, 25, 28, 33, 42, 100, 255}) {
        session::MessageInfo info;
        info.itype = static_cast<int16_t>(type);
        info.value(3) = 1;
        dispatch::HandleServerCommand(info);
    }
    session::MessageInfo negative;
    negative.itype = -5;
    dispatch::HandleServerCommand(negative);
    EXPECT_FALSE(forms::mainForm->TimerKeepAlive.enabled());
    EXPECT_EQ(session::state.turnRunning, 0);
    EXPECT_EQ(SysLine(0), "");
}

TEST_F(Dispatcher, AcceptedLoginStartsTheSession) {
    testsupport::RecordingHall hall;
    forms::frmOtherExit->show();
    session::state.juNum = 4;
    session::state.beforeFirst = 0;
    session::state.linkActive = -1;
    Dispatch(FrameBuilder(MSG_LOGIN).values(3, 0x1C, 0, 1));
    EXPECT_TRUE(forms::mainForm->TimerKeepAlive.enabled());
    EXPECT_FALSE(forms::frmOtherExit.loaded());
    EXPECT_EQ(session::state.juNum, 0);
    EXPECT_EQ(session::state.beforeFirst, -1);
    EXPECT_EQ(session::state.linkActive, 0);
    EXPECT_EQ(session::state.turnRunning, -1);
    EXPECT_EQ(SysLine(0), "连接服务器成功！");
    EXPECT_EQ(SysLine(1), "蹲庄、拉庄 底金 × 10   顶庄 底金 × 10");
    EXPECT_EQ(session::state.turnTime, 12) << "the low four bits of 0x1C";
    EXPECT_EQ(session::state.f1After, 3);
    ASSERT_TRUE(hall.WaitForEntries(1));
    EXPECT_EQ(hall.log[0], "0x303");
}

TEST_F(Dispatcher, RobotModeTurnsAreOneSecond) {
    session::state.robotMode = -1;
    Dispatch(FrameBuilder(MSG_LOGIN).values(0, 9, 0, 1));
    EXPECT_EQ(session::state.turnTime, 1);
}

TEST_F(Dispatcher, LoginAfterAHandHasStartedKeepsTheFirstSettings) {
    testsupport::RecordingHall hall;
    session::state.handStarted = 1;
    session::state.turnTime = 8;
    session::state.f1After = 2;
    Dispatch(FrameBuilder(MSG_LOGIN).values(5, 3, 0, 1).text(16, "http://127.0.0.1:9/panel"));
    EXPECT_EQ(session::state.turnTime, 8);
    EXPECT_EQ(session::state.f1After, 2);
    EXPECT_EQ(session::state.webPanelUrl, "");
    EXPECT_EQ(session::state.turnRunning, -1);
    EXPECT_EQ(SysLine(0), "连接服务器成功！");
    hall.WaitForEntries(1, 300);
    EXPECT_TRUE(hall.log.empty()) << "no second seated notice";
}

TEST_F(Dispatcher, WebPanelOpensOnlyWebAddresses) {
    const struct {
        std::string address;
        bool opened;
    } cases[] = {
        {"http://127.0.0.1:9/panel", true},
        {"HTTPS://127.0.0.1:9/p", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"127.0.0.1/panel", false},
        {"http://127.0.0.1/a b", false},
    };
    for (const auto& c : cases) {
        FreshMainWindow();
        session::state.webFailed = 0;
        Dispatch(FrameBuilder(MSG_LOGIN).value(3, 1).text(16, c.address));
        EXPECT_EQ(session::state.webPanelUrl, c.address);
        auto& panel = forms::mainForm->WebBrowser1;
        EXPECT_EQ(panel.visible(), c.opened) << c.address;
        EXPECT_EQ(panel.locationUrl().empty(), !c.opened) << c.address;
        EXPECT_EQ(session::state.webFailed, c.opened ? 0 : -1) << c.address;
    }
}

TEST_F(Dispatcher, WebAddressIsAtMostHundredBytesUpToTheFirstZero) {
    Dispatch(FrameBuilder(MSG_LOGIN).value(3, 1).at(16, {0, 'h', 't'}));
    EXPECT_EQ(session::state.webPanelUrl, "");
    EXPECT_FALSE(forms::mainForm->WebBrowser1.visible());
    EXPECT_EQ(session::state.webFailed, 0) << "no address is no navigation error";

    std::string hundred = "http://a/" + std::string(91, 'x');
    Dispatch(FrameBuilder(MSG_LOGIN).value(3, 1).text(16, hundred).at(116, {'Z'}));
    EXPECT_EQ(session::state.webPanelUrl, hundred) << "byte 116 is never read";
}

TEST_F(Dispatcher, RefusedLoginTellsTheHallShowsWhyAndEnds) {
    const struct {
        int result;
        const char* line;
    } cases[] = {{2, "启动游戏失败，请重新在大厅就座后进入游戏！"},
                 {0, "验证错误，请重新登陆游戏！"},
                 {3, "验证错误，请重新登陆游戏！"}};
    for (const auto& c : cases) {
        testsupport::RecordingHall hall;
        FreshMainWindow();
        EXPECT_TRUE(EndsProgram([&] { Dispatch(FrameBuilder(MSG_LOGIN).value(3, c.result)); })) << c.result;
        EXPECT_EQ(SysLine(0), c.line);
        EXPECT_EQ(session::state.turnRunning, 0);
        ASSERT_TRUE(hall.WaitForEntries(2));
        EXPECT_EQ(hall.log, (std::vector<std::string>{"restore", "0x16"})) << "the restore is sent, the code posted";
    }
}

TEST_F(Dispatcher, ChatChangesNothingOnTheTable) {
    model::state.table.custom(0).seatMask = 1;
    forms::mainForm->TimerKeepAlive.setEnabled(false);
    Dispatch(FrameBuilder(MSG_CHAT).seat(2).text(16, "你好"));
    EXPECT_EQ(SysLine(0), "你好") << "shown by the decoder";
    EXPECT_FALSE(forms::mainForm->TimerKeepAlive.enabled());
    EXPECT_EQ(session::state.turnRunning, 0);
}

TEST(Encodings, RelativeSeatsBothWays) {
    // Own mask 8 and sender mask 1: (3 + 4 - 0) mod 4 = 3, the right seat.
    EXPECT_EQ(dispatch::RelativeSeat(8, 1), 3);
    for (uint8_t own : {1, 2, 4, 8})
        for (int16_t j = 0; j <= 3; ++j) EXPECT_EQ(dispatch::RelativeSeat(own, dispatch::SeatMaskOf(own, j)), j);
    EXPECT_EQ(dispatch::SeatMaskOf(2, 1), 1) << "left is the previous seat";
    EXPECT_EQ(dispatch::SeatMaskOf(2, 3), 4) << "right is the next seat";
    EXPECT_EQ(dispatch::SeatMaskOf(8, 3), 1) << "8 is followed by 1";
}

TEST(Encodings, WallBreakAndDraws) {
    const struct {
        int16_t dealer;
        int r1, r2, r3, r4;
        int16_t point, first;
    } cases[] = {{0, 6, 6, 1, 1, 6, 3}, {2, 3, 4, 5, 6, 126, 123}, {1, 1, 1, 1, 1, 84, 81}};
    for (const auto& c : cases) {
        platform::Array<int16_t, 0, 3> rolls;
        rolls(0) = static_cast<int16_t>(c.r1);
        rolls(1) = static_cast<int16_t>(c.r2);
        rolls(2) = static_cast<int16_t>(c.r3);
        rolls(3) = static_cast<int16_t>(c.r4);
        dispatch::BreakWall(c.dealer, rolls);
        EXPECT_EQ(dispatch::state.MJPOINT, c.point);
        EXPECT_EQ(dispatch::state.MJFIRST, c.first);
    }

    const struct {
        int16_t from, next;
    } back[] = {{125, 120}, {0, 1}, {2, 141}, {1, 2}};
    for (const auto& b : back) {
        dispatch::state.MJFIRST = b.from;
        EXPECT_EQ(dispatch::TakeFromWall(false), b.from);
        EXPECT_EQ(dispatch::state.MJFIRST, b.next) << "from " << b.from;
    }
    dispatch::state.MJPOINT = 143;
    EXPECT_EQ(dispatch::TakeFromWall(true), 143);
    EXPECT_EQ(dispatch::state.MJPOINT, 0);
}

TEST(Encodings, WindsOfTheSeats) {
    EXPECT_EQ(dispatch::WindCharacter(0), "北");
    EXPECT_EQ(dispatch::WindCharacter(3), "东");
    EXPECT_EQ(dispatch::BigWindTile(0), 147);
    EXPECT_EQ(dispatch::BigWindTile(3), 144);
}

}  // namespace

namespace {

// Any 272 bytes: the decoder and the dispatcher never read or write out of
// bounds, never throw past the receive pump, and every frame moves the read
// index by exactly one frame.
TEST_F(Dispatcher, SurvivesAnyFrame) {
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> type(0, 45);
    // The hand's animations and the table's closing pauses take no real
    // time; the four seats are seated, so a hand start finds its dealer
    // whenever the mask is one bit.
    platform::setTimeScale(100000);
    const uint8_t masks[4] = {4, 2, 1, 8};
    for (int seat = 0; seat <= 3; ++seat) model::state.table.custom(seat).seatMask = masks[seat];
    layout::ResetTableView();
    model::ResetHandState();
    Rings& r = session::state.rings;
    for (int n = 0; n < 3000; ++n) {
        Bytes frame(272);
        for (uint8_t& b : frame) b = static_cast<uint8_t>(byte(random));
        frame[3] = static_cast<uint8_t>(n % 3 == 0 ? byte(random) : type(random));
        // A refused login or reconnect ends the program.
        if (frame[3] == MSG_LOGIN || frame[3] == MSG_RECONNECT_RESULT) frame[15] = 1;
        testsupport::PutInReceiveRing(frame);
        const int32_t before = r.recvRead;
        ReadServerFrame(r);
        ASSERT_EQ(r.recvRead, (before + frameSize) % ringSize);
        try {
            dispatch::HandleServerCommand(session::state.rinfo);
        } catch (const platform::Failure&) {
            // a failing statement abandons the frame; the pump goes on
        } catch (const platform::ProgramEnd&) {
            // a frame may end the program as its case says (no dealer, a
            // tile intake that does not fit the hand, the own seat among the
            // leavers): an orderly end, not a crash
        }
    }
}

}  // namespace
