// The server's answer to a reconnect request: taken back into the hand, or
// refused and the program ends.
#include <gtest/gtest.h>

#include "dispatch/dispatcher.h"
#include "dispatch/state.h"
#include "session/frame_codec.h"
#include "tests/support/frame_builder.h"
#include "tests/support/recording_hall.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;

class ReconnectResult : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.hall.hallTitle = testsupport::TestHallTitle();
        dispatch::state.sessionToken(0) = 0x21;
        dispatch::state.sessionToken(1) = 0x43;
    }
    static void Dispatch(const Bytes& frame) {
        Rings& r = session::state.rings;
        testsupport::PutInReceiveRing(frame);
        ReadServerFrame(r);
        dispatch::HandleServerCommand(session::state.rinfo);
    }
    testsupport::RecordingHall hall;
};

TEST_F(ReconnectResult, TakenBackTheCountdownsRunAgainAndLeavingWaitsLonger) {
    // Only byte 15 counts; byte 14 and a token of the frame change nothing.
    session::state.linkActive = -1;  // set when the link was opened again
    forms::mainForm->Sysmsg(0).addItem("正在重新连接服务器...");
    forms::mainForm->Sysmsg(1).addItem("某人说话");
    Dispatch(FrameBuilder(MSG_RECONNECT_RESULT).at(14, {7, 1}).token(0x99, 0x98));
    EXPECT_EQ(SysLine(0), "正在重连服务器，请等待...！");
    EXPECT_EQ(SysLine(1), "");
    EXPECT_EQ(session::state.turnRunning, -1);
    EXPECT_EQ(session::state.leaveSlow, -1);
    EXPECT_EQ(session::state.linkActive, 0) << "the hall's leave request is answered as in any hand";
    EXPECT_EQ(dispatch::state.sessionToken(0), 0x21) << "the held token stays";
    EXPECT_EQ(dispatch::state.sessionToken(1), 0x43);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReconnectResult, RefusedTheMessageTheHallAndTheEnd) {
    for (uint8_t result : {0, 2, 0xFF}) {
        SCOPED_TRACE(int(result));
        boxes.clear();
        hall.log.clear();
        EXPECT_TRUE(EndsProgram([&] { Dispatch(FrameBuilder(MSG_RECONNECT_RESULT).at(15, {result})); }));
        EXPECT_EQ(boxes, (std::vector<std::string>{": 重连服务器失败，退出后请重新入座！"}));
        ASSERT_TRUE(hall.WaitForEntries(1));
        EXPECT_EQ(hall.log[0], "restore");
        EXPECT_EQ(session::state.turnRunning, 0);
    }
}

}  // namespace
