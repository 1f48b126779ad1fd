#include "session/frame_codec.h"

#include <string>

#include "dispatch/state.h"
#include "model/debug_log.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "session/chat_display.h"
#include "session/state.h"

namespace session {

namespace {

constexpr int chatFirstByte = 16;
constexpr int chatCharacters = 100;
constexpr int tokenByte = 260;

int32_t SendWaiting(const Rings& rings) {
    return ((rings.sendWrite - rings.sendRead) % ringSize + ringSize) % ringSize;
}

}  // namespace

bool EncodeFrame(MessageInfo& info, FrameBytes& frame) {
    using platform::skipFailure;
    frame.fill(0);
    skipFailure([&] {
        frame[2] = static_cast<uint8_t>((info.itype / 256) & 0xFF);
        frame[3] = static_cast<uint8_t>(info.itype % 256 & 0xFF);
        frame[5] = info.flag2;
        frame[6] = info.seat;
        frame[7] = info.flag4;
    });
    for (int i = 0; i <= 3; ++i) {
        skipFailure([&] {
            const int16_t v = info.value(i);
            const auto wire = static_cast<uint16_t>(v);  // the 16-bit two's complement
            if (v < 0) info.value(i) = static_cast<int16_t>(v & 0x7FFF);
            frame[static_cast<std::size_t>(8 + 2 * i)] = static_cast<uint8_t>(wire >> 8);
            frame[static_cast<std::size_t>(9 + 2 * i)] = static_cast<uint8_t>(wire & 0xFF);
        });
    }
    if (frame[3] == MSG_CHAT) {
        if (state.chatText.empty()) return false;
        skipFailure([&] {
            std::size_t at = chatFirstByte;
            for (const std::string& ch : platform::utf8Characters(platform::leftCharacters(state.chatText, chatCharacters))) {
                const std::string bytes = platform::toGbk(ch);
                // A GBK character takes one or two bytes, so 100 of them end by
                // byte 215; the bound keeps the token bytes out of reach anyway.
                for (char b : bytes) {
                    if (at >= static_cast<std::size_t>(tokenByte)) break;
                    frame[at++] = static_cast<uint8_t>(b);
                }
            }
        });
        state.chatText.clear();
    }
    if (frame[3] == MSG_OPERATION) {
        frame[17] = state.opDetail;
        state.opDetail = 0;
    }
    skipFailure([&] {
        frame[tokenByte] = dispatch::state.sessionToken(0);
        frame[tokenByte + 1] = dispatch::state.sessionToken(1);
    });
    return true;
}

void QueueFrame(MessageInfo& info) {
    FrameBytes frame;
    if (!EncodeFrame(info, frame)) return;
    Rings& rings = state.rings;
    // Equal indexes mean an empty ring, so it holds one frame less than its
    // size; a frame that does not fit is refused rather than written over
    // frames that still wait to be sent.
    if (SendWaiting(rings) + frameSize > ringSize - 1) {
        platform::skipFailure([&] {
            model::WriteLog("send ring full, frame of type " + std::to_string(info.itype) + " not queued", 0);
        });
        return;
    }
    for (uint8_t b : frame) {
        rings.sendRing(rings.sendWrite) = b;
        rings.sendWrite = (rings.sendWrite + 1) % ringSize;
    }
    state.sendOn = true;
    state.sendTick = 0;
}

namespace {

void DecodeFrame(Rings& ring, int32_t r) {
    MessageInfo& rinfo = state.rinfo;
    for (int i = 0; i < frameSize; ++i) state.rawFrame(i) = ring.recvRing(r + i);
    const auto byte = [&](int i) -> uint8_t { return state.rawFrame(i); };

    rinfo.itype = byte(3);
    rinfo.flag2 = byte(5);
    rinfo.seat = byte(6) & 0x0F;
    rinfo.flag4 = byte(7);
    if (rinfo.itype == MSG_DEAL) {
        rinfo.count = byte(8);
        for (int i = 0; i <= 11; ++i) rinfo.value(i) = byte(16 + i);
    } else {
        for (int i = 0; i <= 3; ++i) {
            const uint8_t hi = byte(8 + 2 * i), lo = byte(9 + 2 * i);
            if (rinfo.itype == MSG_SHOW_HAND || rinfo.itype == MSG_SCORE_ITEMS)
                rinfo.value(i) = static_cast<int16_t>(static_cast<uint16_t>(hi << 8 | lo));
            else
                rinfo.value(i) = lo;
        }
        if (rinfo.itype == MSG_HAND_START) state.windPicId = static_cast<int16_t>(byte(16) + 344);
        if (rinfo.itype == MSG_FLOWER && rinfo.value(3) == 0 && rinfo.seat == model::state.table.custom(0).seatMask)
            rinfo.itype = MSG_OWN_FLOWER_PASSED;
    }
    if (rinfo.itype == MSG_GAME_START) {
        // The name is appended to, not replaced, and only the hand reset
        // empties it: a server that repeats the frame without ever starting
        // a hand must not grow it without end.
        std::string& name = state.seatNames(model::BitToIndex(rinfo.seat));
        for (int i = 16; i <= 31 && byte(i) != 0 && name.size() < seatNameLimit; ++i)
            name += static_cast<char>(byte(i));
    }
    if (rinfo.itype == MSG_CHAT) ShowChatFrame(rinfo, state.rawFrame);
}

}  // namespace

void ReadServerFrame(Rings& ring) {
    const int32_t r = ring.recvRead;
    // Whatever fails while decoding, the read index moves by exactly one
    // frame, so the next frame is read from its own first byte; rinfo keeps
    // what was decoded before the failure.
    try {
        DecodeFrame(ring, r);
    } catch (const std::exception&) {
    }
    ring.recvRead = (r + frameSize) % ringSize;
}

}  // namespace session
