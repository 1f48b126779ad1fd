// The frame codec's bytes both ways, the send ring's bound and the receive
// side's frame grid.
#include <gtest/gtest.h>

#include "platform/gbk.h"
#include "session/frame_codec.h"
#include "session/socket_events.h"
#include "tests/support/frame_builder.h"
#include "tests/support/session_fixture.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::Hex;

class FrameCodec : public testsupport::SessionFixture {
protected:
    // The frame QueueFrame appended last.
    Bytes LastQueued() const {
        const Rings& r = state.rings;
        Bytes out;
        const int32_t from = ((r.sendWrite - frameSize) % ringSize + ringSize) % ringSize;
        for (int i = 0; i < frameSize; ++i) out.push_back(r.sendRing((from + i) % ringSize));
        return out;
    }
    // Puts the bytes into the receive ring as the socket would.
    void Arrive(const Bytes& bytes) {
        testsupport::PutInReceiveRing(bytes);
    }
    MessageInfo& Decode(const Bytes& frame) {
        Arrive(frame);
        ReadServerFrame(state.rings);
        return state.rinfo;
    }
};

TEST_F(FrameCodec, EncodesHeaderValuesAndTokenBigEndian) {
    dispatch::state.sessionToken(0) = 0xAB;
    dispatch::state.sessionToken(1) = 0xCD;
    MessageInfo info;
    info.itype = MSG_DISCARD;
    info.flag2 = 3;
    info.seat = 4;
    info.flag4 = 9;
    info.value(0) = -1;
    info.value(1) = 300;
    info.value(2) = -200;
    info.value(3) = 0x15 | 0x4000;
    QueueFrame(info);

    const Bytes f = LastQueued();
    EXPECT_EQ(Hex(f, 0, 16), "00 00 00 02 00 03 04 09 FF FF 01 2C FF 38 40 15");
    EXPECT_EQ(Hex(f, 260, 2), "AB CD");
    EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 260), Bytes(244, 0));
    EXPECT_EQ(Bytes(f.begin() + 262, f.end()), Bytes(10, 0));
    // A negative value is left with bit 15 cleared in the caller's record.
    EXPECT_EQ(info.value(0), 32767);
    EXPECT_EQ(info.value(1), 300);
    EXPECT_EQ(info.value(2), -200 + 32768);
    EXPECT_TRUE(state.sendOn);
    EXPECT_EQ(state.sendTick, 0);
}

TEST_F(FrameCodec, TypeAbove255TravelsInByteTwo) {
    MessageInfo info;
    info.itype = 0x0102;
    QueueFrame(info);
    EXPECT_EQ(Hex(LastQueued(), 2, 2), "01 02");
}

TEST_F(FrameCodec, ChatFrameTakesTheTextOnceAndAtMostHundredCharacters) {
    MessageInfo empty;
    empty.itype = MSG_CHAT;
    QueueFrame(empty);
    EXPECT_EQ(state.rings.sendWrite, 0) << "no text, no frame";
    EXPECT_FALSE(state.sendOn);

    state.chatText = "ab" + std::string(99, 'x');  // 101 characters
    MessageInfo info;
    info.itype = MSG_CHAT;
    QueueFrame(info);
    Bytes f = LastQueued();
    EXPECT_EQ(f[16], 'a');
    EXPECT_EQ(f[115], 'x');
    EXPECT_EQ(f[116], 0) << "the 101st character is cut";
    EXPECT_TRUE(state.chatText.empty());

    std::string wide;
    for (int i = 0; i < 101; ++i) wide += "你";
    state.chatText = wide;
    MessageInfo info2;
    info2.itype = MSG_CHAT;
    QueueFrame(info2);
    f = LastQueued();
    const std::string gbk = platform::toGbk("你");
    EXPECT_EQ(f[16], static_cast<uint8_t>(gbk[0]));
    EXPECT_EQ(f[17], static_cast<uint8_t>(gbk[1]));
    EXPECT_EQ(f[215], static_cast<uint8_t>(gbk[1])) << "100 double-byte characters end at byte 215";
    EXPECT_EQ(f[216], 0);
}

TEST_F(FrameCodec, OperationFrameTakesTheDetailByteOnce) {
    state.opDetail = 5;
    MessageInfo op;
    op.itype = MSG_OPERATION;
    QueueFrame(op);
    EXPECT_EQ(LastQueued()[17], 5);
    EXPECT_EQ(state.opDetail, 0);

    state.opDetail = 6;
    MessageInfo other;
    other.itype = MSG_DISCARD;
    QueueFrame(other);
    EXPECT_EQ(LastQueued()[17], 0) << "only an operation frame carries it";
    EXPECT_EQ(state.opDetail, 6);
}

TEST_F(FrameCodec, FullSendRingRefusesTheFrameAndLogsIt) {
    // Equal indexes mean empty, so 127 frames fill the ring.
    for (int i = 1; i <= 127; ++i) {
        MessageInfo info;
        info.itype = MSG_KEEPALIVE;
        info.value(3) = static_cast<int16_t>(i);
        QueueFrame(info);
    }
    const int32_t write = state.rings.sendWrite;
    EXPECT_EQ(write, 127 * frameSize);
    MessageInfo extra;
    extra.itype = MSG_DISCARD;
    QueueFrame(extra);
    EXPECT_EQ(state.rings.sendWrite, write) << "the frame is refused";
    // The first frame still waits unharmed.
    EXPECT_EQ(state.rings.sendRing(3), MSG_KEEPALIVE);
    EXPECT_EQ(state.rings.sendRing(15), 1);
    EXPECT_NE(FileText("korvetlog.txt").find("send ring full"), std::string::npos);

    // Once a frame has gone out there is room again, across the ring's end.
    state.rings.sendRead = frameSize;
    QueueFrame(extra);
    EXPECT_EQ(state.rings.sendWrite, 0);
    EXPECT_EQ(state.rings.sendRing(127 * frameSize + 3), MSG_DISCARD);
}

struct DecodeCase {
    const char* what;
    int type;
    uint8_t hi, lo;
    int16_t expected;
};

TEST_F(FrameCodec, DecodesValuesByType) {
    const DecodeCase cases[] = {
        {"a turn keeps the low byte", MSG_TURN, 0x01, 0x90, 144},
        {"score items are signed 16-bit", MSG_SCORE_ITEMS, 0x01, 0x90, 400},
        {"score items negative", MSG_SCORE_ITEMS, 0xFF, 0x38, -200},
        {"a shown hand is signed 16-bit", MSG_SHOW_HAND, 0x80, 0x00, -32768},
        {"a discard drops the 0x4000 mark", MSG_DISCARD, 0x40, 0x15, 0x15},
    };
    for (const auto& c : cases) {
        const MessageInfo& r = Decode(FrameBuilder(c.type).at(8, {c.hi, c.lo}).at(14, {c.hi, c.lo}));
        EXPECT_EQ(r.itype, c.type) << c.what;
        EXPECT_EQ(r.value(0), c.expected) << c.what;
        EXPECT_EQ(r.value(3), c.expected) << c.what;
    }
    EXPECT_EQ(state.rings.recvRead, 5 * frameSize);
}

TEST_F(FrameCodec, DecodesHeaderBytesAndIgnoresTheHighTypeByte) {
    const MessageInfo& r = Decode(FrameBuilder(0x0106).flags(7, 9).seat(0xF4).value(1, 3));
    EXPECT_EQ(r.itype, MSG_TURN) << "byte 2 is ignored";
    EXPECT_EQ(r.flag2, 7);
    EXPECT_EQ(r.flag4, 9);
    EXPECT_EQ(r.seat, 4) << "only the low four bits of the seat";
    EXPECT_EQ(state.rawFrame(2), 1);
}

TEST_F(FrameCodec, DealTakesTwelveSingleByteTilesAndLaterFramesLeaveThem) {
    FrameBuilder deal(MSG_DEAL);
    deal.at(8, {13});
    for (int i = 0; i < 12; ++i) deal.at(16 + i, {static_cast<uint8_t>(i + 1)});
    MessageInfo& r = Decode(deal);
    EXPECT_EQ(r.count, 13);
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(r.value(i), i + 1);

    // The record is never cleared: a turn rewrites value(0) to value(3) only.
    Decode(FrameBuilder(MSG_TURN).values(0, 0, 0, 9));
    EXPECT_EQ(r.value(3), 9);
    EXPECT_EQ(r.value(4), 5);
    EXPECT_EQ(r.value(11), 12);
    EXPECT_EQ(r.count, 13);
}

TEST_F(FrameCodec, OwnFlowerWithoutReplacementBecomesTypeHundred) {
    model::state.table.custom(0).seatMask = 2;
    EXPECT_EQ(Decode(FrameBuilder(MSG_FLOWER).seat(2).value(3, 0)).itype, MSG_OWN_FLOWER_PASSED);
    EXPECT_EQ(Decode(FrameBuilder(MSG_FLOWER).seat(4).value(3, 0)).itype, MSG_FLOWER) << "another seat";
    EXPECT_EQ(Decode(FrameBuilder(MSG_FLOWER).seat(2).value(3, 0x23)).itype, MSG_FLOWER) << "a replacement tile";
}

TEST_F(FrameCodec, HandStartSetsTheWindPictureAndGameStartAppendsNames) {
    Decode(FrameBuilder(MSG_HAND_START).at(16, {3}));
    EXPECT_EQ(state.windPicId, 347);

    Decode(FrameBuilder(MSG_GAME_START).seat(4).text(16, "alice"));
    Decode(FrameBuilder(MSG_GAME_START).seat(4).text(16, "0123456789abcdefXYZ"));
    EXPECT_EQ(state.seatNames(2), "alice0123456789abcdef") << "appended, at most bytes 16 to 31";
    EXPECT_EQ(state.seatNames(0), "");

    // A server repeating the frame without ever starting a hand.
    for (int i = 0; i < 1000; ++i) Decode(FrameBuilder(MSG_GAME_START).seat(4).text(16, "0123456789abcdef"));
    EXPECT_EQ(state.seatNames(2).size(), seatNameLimit);
    EXPECT_EQ(state.seatNames(2).substr(0, 21), "alice0123456789abcdef");
}

TEST_F(FrameCodec, FailureInsideTheDecoderKeepsTheFrameGrid) {
    // Without its second message line the chat display fails halfway.
    forms::mainForm->Sysmsg.unload(1);
    Decode(FrameBuilder(MSG_CHAT).seat(1).text(16, "hello"));
    EXPECT_EQ(state.rinfo.itype, MSG_CHAT) << "what was decoded before the failure stays";
    EXPECT_EQ(state.rings.recvRead, frameSize) << "exactly one frame further";
    EXPECT_EQ(Decode(FrameBuilder(MSG_TURN).value(0, 7)).value(0), 7);
    EXPECT_EQ(state.rings.recvRead, 2 * frameSize);
}

TEST_F(FrameCodec, ReadIndexWrapsAtTheRingsEnd) {
    state.rings.recvRead = state.rings.recvWrite = ringSize - frameSize;
    Decode(FrameBuilder(MSG_TURN).value(0, 1));
    EXPECT_EQ(state.rings.recvRead, 0);
    EXPECT_EQ(state.rings.recvWrite, 0);
    EXPECT_EQ(Decode(FrameBuilder(MSG_TURN).value(0, 2)).value(0), 2);
}

}  // namespace
