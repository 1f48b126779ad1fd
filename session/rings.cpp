#include "session/rings.h"

#include <array>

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

}  // namespace session
