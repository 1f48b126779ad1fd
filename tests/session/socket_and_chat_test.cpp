// The socket's receive event and the rings over a real connection (chunks
// of any size, the ring's overflow), the keep-alive frame, and the display
// of received chat and system lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/wiring.h"
#include "model/sound.h"
#include "platform/sound_device.h"
#include "platform/gbk.h"
#include "session/chat_display.h"
#include "session/frame_codec.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "tests/support/frame_builder.h"
#include "tests/support/scripted_server.h"
#include "tests/support/session_fixture.h"
#include "tests/support/wave_file.h"

namespace {

using namespace session;
using testsupport::Bytes;
using testsupport::FrameBuilder;
using testsupport::Hex;

class SocketEvents : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        auto& socket = forms::mainForm->Winsock1;
        socket.onDataArrival = Winsock1_DataArrival;
        socket.onClose = Winsock1_Close;
        ASSERT_NO_FATAL_FAILURE(testsupport::ConnectToServer(socket, server));
    }
    bool WaitForBytes(int32_t n) {
        return testsupport::WaitFor([&] { return RecvWaiting(state.rings) >= n; });
    }
    testsupport::ScriptedServer server;
};

TEST_F(SocketEvents, ChunksOfAnySizeMakeTheSameFrames) {
    const Bytes stream = testsupport::Concat({FrameBuilder(MSG_TURN).values(1, 2, 3, 4).token(1, 0),
                                              FrameBuilder(MSG_SCORE_ITEMS).values(-1, 300, 0, 7).token(2, 0),
                                              FrameBuilder(MSG_TURN).value(0, 9).token(3, 0)});
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{271}, std::size_t{273}, stream.size()}) {
        state.rings = Rings{};
        server.sendInChunks(stream, chunk);
        ASSERT_TRUE(WaitForBytes(static_cast<int32_t>(stream.size()))) << "chunks of " << chunk;
        EXPECT_TRUE(state.recvOn);
        std::vector<int> seen;
        while (RecvWaiting(state.rings) >= frameSize) {
            ReadServerFrame(state.rings);
            seen.push_back(state.rinfo.itype * 1000 + state.rinfo.value(1));
        }
        EXPECT_EQ(seen, (std::vector<int>{6002, 17300, 6000})) << "chunks of " << chunk;
    }
}

TEST_F(SocketEvents, ChunkOf273BytesLeavesOneByteWaiting) {
    Bytes bytes = FrameBuilder(MSG_TURN);
    bytes.push_back(0);
    server.send(bytes);
    ASSERT_TRUE(WaitForBytes(273));
    EXPECT_EQ(state.rings.recvWrite, 273);
    ReadServerFrame(state.rings);
    EXPECT_EQ(RecvWaiting(state.rings), 1);
}

TEST_F(SocketEvents, ArrivalRestartsTheReceivePumpsCount) {
    state.recvTick = 5;
    server.send(Bytes(10, 1));
    ASSERT_TRUE(WaitForBytes(10));
    EXPECT_EQ(state.recvTick, 0);
}

TEST_F(SocketEvents, ReceiveRingOverflowEndsTheProgram) {
    std::vector<int> ends;
    platform::setProgramEndHandler([&](int status, const std::string&) { ends.push_back(status); });
    // 128 whole frames never decoded: the last byte would make the ring look empty.
    state.rings.recvRead = 0;
    state.rings.recvWrite = 0;
    Bytes bytes(ringSize - 1, 0);
    server.send(bytes);
    ASSERT_TRUE(WaitForBytes(ringSize - 1));
    EXPECT_TRUE(ends.empty());
    server.send(Bytes(1, 0));
    EXPECT_TRUE(testsupport::WaitFor([&] { return !ends.empty(); }));
    platform::setProgramEndHandler(nullptr);
}

TEST_F(SocketEvents, BytesDuringTheProxyHandshakeNeverReachTheRing) {
    state.tunnelUp = 0;
    long taken = 0;
    forms::mainForm->Winsock1.onDataArrival = [&](long bytesTotal) {
        taken += bytesTotal;
        Winsock1_DataArrival(bytesTotal);
    };
    server.send(Bytes(20, 5));
    ASSERT_TRUE(testsupport::WaitFor([&] { return taken >= 20; }));
    EXPECT_EQ(state.rings.recvWrite, 0);
    EXPECT_FALSE(state.recvOn);
}

TEST_F(SocketEvents, PeerCloseClosesTheSocket) {
    server.closeClient();
    EXPECT_TRUE(testsupport::WaitFor([] { return forms::mainForm->Winsock1.state() == platform::sckClosed; }));
}

TEST_F(SocketEvents, KeepAliveFrameCarriesTheSeatAndTheToken) {
    model::state.table.custom(0).seatMask = 8;
    dispatch::state.sessionToken(0) = 0x12;
    dispatch::state.sessionToken(1) = 0x34;
    TimerKeepAlive_Timer();
    TimerBong_Timer();
    ASSERT_TRUE(server.waitForFrames(1));
    Bytes expected(272, 0);
    expected[3] = 24;
    expected[6] = 8;
    expected[260] = 0x12;
    expected[261] = 0x34;
    EXPECT_EQ(server.frames()[0], expected);
}

class ChatDisplay : public testsupport::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        model::state.table.custom(0).seatMask = 1;
        state.player(0).nick = "小明";
        state.player(0).tag = "VIP";
    }
    // A chat frame from the seat with this mask, decoded as the pump does.
    void Receive(uint8_t senderMask, const std::string& text, int voice = 0) {
        const Bytes frame = FrameBuilder(MSG_CHAT).seat(senderMask).value(0, voice).text(16, text);
        Rings& r = state.rings;
        testsupport::PutInReceiveRing(frame);
        ReadServerFrame(r);
    }
    static std::string LastHistoryLine() {
        auto& list = forms::talk->Text1;
        return list.listCount() ? list.list(list.listCount() - 1) : "";
    }
};

TEST_F(ChatDisplay, OwnNameBecomesYou) {
    const struct {
        const char* received;
        const char* shown;
    } cases[] = {
        {"[VIP]小明说道: 好", "你说道: 好"},
        {"[VIP]小明对[VIP]小明说", "你对你说"},
        {"小明和小明", "你和小明"},
        {"系统提示：小明离开", "系统提示：小明离开"},
        {"系统提示：[VIP]小明离开", "系统提示：你离开"},
    };
    for (const auto& c : cases) {
        Receive(2, c.received);
        EXPECT_EQ(LastHistoryLine(), c.shown) << c.received;
    }
}

TEST_F(ChatDisplay, SenderBecomesTheRelativeSeatAndOnlyOthersBlink) {
    Receive(8, "hi");
    EXPECT_EQ(state.rinfo.seat, 1) << "mask 8 seen from mask 1 is the left seat";
    EXPECT_EQ(state.chatBlink, 8);
    state.chatBlink = 0;
    Receive(1, "echo");
    EXPECT_EQ(state.rinfo.seat, 0);
    EXPECT_EQ(state.chatBlink, 0) << "an echo of the own line does not blink";
}

TEST_F(ChatDisplay, MessageLinesHoldOneTextEachAndShiftUp) {
    Receive(2, "one");
    EXPECT_EQ(SysLine(0), "one");
    Receive(2, "two");
    EXPECT_EQ(SysLine(1), "two");
    Receive(2, "three");
    EXPECT_EQ(SysLine(0), "two");
    EXPECT_EQ(SysLine(1), "three");
    Receive(2, std::string(60, 'x'));
    EXPECT_EQ(SysLine(1), std::string(45, 'x')) << "cut to 45 characters";
}

TEST_F(ChatDisplay, LongTextWrapsBy46ColumnsAndEndsAtItsFirstNul) {
    Receive(2, std::string(50, 'a'));
    auto& list = forms::talk->Text1;
    ASSERT_EQ(list.listCount(), 2);
    EXPECT_EQ(list.list(0), std::string(47, 'a')) << "the character that reaches 46 columns ends the line";
    EXPECT_EQ(list.list(1), " aaa");

    const Bytes frame = FrameBuilder(MSG_CHAT).seat(2).text(16, "ab").at(19, {'c'});
    Rings& r = state.rings;
    testsupport::PutInReceiveRing(frame);
    ReadServerFrame(r);
    EXPECT_EQ(LastHistoryLine(), "ab");
}

// The text field is bytes 16 to 215: a character never takes a byte beyond it.
TEST_F(ChatDisplay, TheTextNeverReadsPastItsField) {
    const std::string good = platform::toGbk("好");
    struct Case {
        const char* name;
        int singles;        // single-byte 'a's from byte 16 on
        int doubles;        // then this many "好"
        bool leadOnLast;    // a lone lead byte on byte 215, its would-be second byte on 216
        std::string shown;  // the whole history, lines joined
    } cases[] = {
        {"a lead byte on the last byte is dropped", 199, 0, true, std::string(199, 'a')},
        {"a hundred double-byte characters fill the field", 0, 100, false, [] {
             std::string s;
             for (int i = 0; i < 100; ++i) s += "好";
             return s;
         }()},
        {"a character ending on the last byte is whole", 198, 1, false, std::string(198, 'a') + "好"},
    };
    for (const Case& c : cases) {
        forms::talk->Text1.clear();
        FrameBuilder frame(MSG_CHAT);
        frame.seat(2);
        int at = 16;
        for (int i = 0; i < c.singles; ++i) frame.at(at++, {'a'});
        for (int i = 0; i < c.doubles; ++i, at += 2)
            frame.at(at, {static_cast<uint8_t>(good[0]), static_cast<uint8_t>(good[1])});
        if (c.leadOnLast) frame.at(215, {static_cast<uint8_t>(good[0]), static_cast<uint8_t>(good[1])});
        Rings& r = state.rings;
        testsupport::PutInReceiveRing(frame.bytes());
        ReadServerFrame(r);
        auto& list = forms::talk->Text1;
        std::string all;
        // Continuation lines start with a space.
        for (int i = 0; i < list.listCount(); ++i) all += i == 0 ? list.list(i) : list.list(i).substr(1);
        EXPECT_EQ(all, c.shown) << c.name;
    }
}

// A voice phrase plays the sender's voice file once at full volume, whatever
// the sound switch says; a line from the own seat speaks nothing, and a voice
// text that would lead out of the voice folder names no file.
TEST_F(ChatDisplay, VoicePhraseOfAnotherSeat) {
    auto sound = platform::installSoundRecorder();
    model::InitSoundFiles();
    model::InitSound();
    std::filesystem::create_directories(model::state.sound.voiceDir);
    const std::string file = model::state.sound.voiceDir + "v001013a5.wav";
    testsupport::WriteSilentWave(file);
    for (int seat = 1; seat <= 3; ++seat) {
        state.player(seat).voiceA = "00";
        state.player(seat).voiceB = "10";
        state.player(seat).sex = 1;
        state.player(seat).voiceDigit = 3;
    }
    state.player(0) = state.player(1);
    model::state.sound.soundOn = 0;

    auto receivePhrase = [&](uint8_t mask) {
        const Bytes frame = FrameBuilder(MSG_CHAT).seat(mask).values(1, 0, 97, 5).text(16, "快点吧");
        Rings& r = state.rings;
        testsupport::PutInReceiveRing(frame);
        ReadServerFrame(r);
    };
    receivePhrase(2);
    EXPECT_EQ(sound->playingFile, file);
    EXPECT_FALSE(sound->looping);
    EXPECT_EQ(sound->volume, platform::soundVolumeFull);

    sound->calls.clear();
    receivePhrase(1);
    for (const std::string& call : sound->calls) EXPECT_EQ(call.find("create"), std::string::npos) << call;

    state.player(2).voiceA = "../../x";
    sound->calls.clear();
    receivePhrase(4);
    for (const std::string& call : sound->calls) EXPECT_EQ(call.find("x1013"), std::string::npos) << call;
    EXPECT_EQ(sound->playingFile, "");
    platform::setSoundDeviceFactory({});
}

}  // namespace
