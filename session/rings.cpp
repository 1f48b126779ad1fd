#include "session/rings.h"

#include <array>

#include "session/frame_codec.h"

namespace session {

int32_t RecvWaiting(const Rings& rings) {
    return ((rings.recvWrite - rings.recvRead) % ringSize + ringSize) % ringSize;
}

void DropWaitingFrames(Rings& rings) {
    // Whole frames are read from recvRead on, so what is left over after the
    // last whole frame is the head of the frame still arriving.
    const int32_t partial = RecvWaiting(rings) % frameSize;
    const int32_t from = ((rings.recvWrite - partial) % ringSize + ringSize) % ringSize;
    std::array<uint8_t, frameSize> head{};
    for (int32_t i = 0; i < partial; ++i) head[static_cast<std::size_t>(i)] = rings.recvRing((from + i) % ringSize);
    for (int32_t i = 0; i < partial; ++i) rings.recvRing(i) = head[static_cast<std::size_t>(i)];
    rings.recvRead = 0;
    rings.recvWrite = partial;
    rings.sendRead = 0;
    rings.sendWrite = 0;
}

void DropPartialFrame(Rings& rings) {
    const int32_t partial = RecvWaiting(rings) % frameSize;
    rings.recvWrite = ((rings.recvWrite - partial) % ringSize + ringSize) % ringSize;
}

bool LastWaitingToken(const Rings& rings, uint8_t (&token)[2]) {
    bool found = false;
    for (int32_t k = 0; k < RecvWaiting(rings) / frameSize; ++k) {
        const int32_t at = rings.recvRead + k * frameSize;
        if (rings.recvRing((at + 3) % ringSize) == MSG_RECONNECT_RESULT) continue;
        token[0] = rings.recvRing((at + 260) % ringSize);
        token[1] = rings.recvRing((at + 261) % ringSize);
        found = true;
    }
    return found;
}

}  // namespace session
