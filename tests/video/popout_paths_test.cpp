// The table's own paths that hide or unload the pop-out windows: a player
// leaving (hidden, kept), a player seated by seat mask and the own player
// leaving the table (hidden and unloaded, the own window left alone).
#include "dispatch/dispatcher.h"
#include "session/frame_codec.h"
#include "session/leave_table.h"
#include "session/rings.h"
#include "tests/support/frame_builder.h"
#include "tests/video/pane_fixture.h"

namespace {

using namespace panetest;
using testsupport::Bytes;
using testsupport::FrameBuilder;

class PopOutPaths : public PaneFixture {
protected:
    void SetUp() override {
        PaneFixture::SetUp();
        start(false);
        platform::setTimeScale(20);
        const char* names[4] = {"me", "left", "top", "right"};
        for (int16_t r = 0; r <= 3; ++r) {
            model::state.table.custom(r).name = names[r];
            model::state.table.custom(r).seatMask = static_cast<uint8_t>(1 << r);
            if (r > 0) openPane(r);
        }
        session::state.otherPlayers = 3;
        // Every window open, the remote ones made large.
        for (int16_t seat = 0; seat <= 3; ++seat) {
            click(form().ImCmd(4 * seat + 1));
            if (seat > 0) click(window(seat).ImgCmd(1));
        }
    }
    // The frame as the receive pump hands it to the dispatcher.
    static void deliver(const Bytes& frame) {
        session::Rings& rings = session::state.rings;
        for (std::size_t i = 0; i < frame.size(); ++i)
            rings.recvRing(static_cast<int32_t>((rings.recvWrite + i) % session::ringSize)) = frame[i];
        rings.recvWrite = static_cast<int32_t>((rings.recvWrite + frame.size()) % session::ringSize);
        session::ReadServerFrame(rings);
        dispatch::HandleServerCommand(session::state.rinfo);
    }
};

TEST_F(PopOutPaths, APlayerLeavingHidesOnlyTheSeatsWindowWhichOpensAgainAtItsSize) {
    const QSize large = window(2).area()->size();
    deliver(FrameBuilder(session::MSG_PLAYER_LEFT).text(16, "top"));
    EXPECT_TRUE(loaded(2));
    EXPECT_FALSE(video::PopOutShown(2));
    for (int16_t seat : {0, 1, 3}) EXPECT_TRUE(video::PopOutShown(seat)) << seat;
    EXPECT_FALSE(form().PicLocal(2).visible());
    // The next frames of a new player show the pane; the zoom shows the
    // window as it was.
    openPane(2);
    click(form().ImCmd(9));
    ASSERT_TRUE(video::PopOutShown(2));
    EXPECT_EQ(window(2).area()->size(), large);
}

TEST_F(PopOutPaths, APlayerSeatedBySeatMaskUnloadsTheThreeRemoteWindows) {
    deliver(FrameBuilder(session::MSG_PLAYER_INFO).seat(4).text(16, "B").text(48, "m1").text(168, "top"));
    for (int16_t seat = 1; seat <= 3; ++seat) {
        EXPECT_FALSE(loaded(seat)) << seat;
        EXPECT_FALSE(form().PicLocal(seat).visible()) << seat;
    }
    EXPECT_TRUE(video::PopOutShown(0));
    // Opened again: afresh, at the normal size.
    openPane(1);
    click(form().ImCmd(5));
    EXPECT_EQ(window(1).area()->size(), QSize(276, 215));
}

TEST_F(PopOutPaths, LeavingTheTableHidesAndUnloadsTheRemoteWindows) {
    session::LeaveTable();
    for (int16_t seat = 1; seat <= 3; ++seat) {
        EXPECT_FALSE(loaded(seat)) << seat;
        EXPECT_TRUE(video::state.seatFrame(seat).empty()) << seat;
    }
    EXPECT_TRUE(video::PopOutShown(0));
}

}  // namespace
