#include "tests/support/frame_builder.h"

#include <cstdio>
#include <stdexcept>

#include "platform/gbk.h"
#include "session/state.h"

namespace testsupport {

FrameBuilder::FrameBuilder(int type) : frame_(frameBytes, 0) {
    frame_[2] = static_cast<uint8_t>((type >> 8) & 0xFF);
    frame_[3] = static_cast<uint8_t>(type & 0xFF);
}

FrameBuilder& FrameBuilder::seat(uint8_t mask) {
    frame_[6] = mask;
    return *this;
}

FrameBuilder& FrameBuilder::flags(uint8_t flag2, uint8_t flag4) {
    frame_[5] = flag2;
    frame_[7] = flag4;
    return *this;
}

FrameBuilder& FrameBuilder::value(int i, int v) {
    if (i < 0 || i > 3) throw std::out_of_range("value index");
    const auto wire = static_cast<uint16_t>(static_cast<int16_t>(v));
    frame_[static_cast<std::size_t>(8 + 2 * i)] = static_cast<uint8_t>(wire >> 8);
    frame_[static_cast<std::size_t>(9 + 2 * i)] = static_cast<uint8_t>(wire & 0xFF);
    return *this;
}

FrameBuilder& FrameBuilder::values(int v0, int v1, int v2, int v3) {
    return value(0, v0).value(1, v1).value(2, v2).value(3, v3);
}

FrameBuilder& FrameBuilder::at(int offset, std::initializer_list<uint8_t> bytes) {
    return at(offset, Bytes(bytes));
}

FrameBuilder& FrameBuilder::at(int offset, const Bytes& bytes) {
    if (offset < 0 || offset + bytes.size() > frame_.size()) throw std::out_of_range("frame bytes");
    for (std::size_t i = 0; i < bytes.size(); ++i) frame_[static_cast<std::size_t>(offset) + i] = bytes[i];
    return *this;
}

FrameBuilder& FrameBuilder::text(int offset, const std::string& utf8) {
    const std::string gbk = platform::toGbk(utf8);
    return at(offset, Bytes(gbk.begin(), gbk.end()));
}

FrameBuilder& FrameBuilder::token(uint8_t first, uint8_t second) {
    frame_[260] = first;
    frame_[261] = second;
    return *this;
}

Bytes Concat(std::initializer_list<Bytes> frames) {
    Bytes all;
    for (const Bytes& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

std::string Hex(const Bytes& bytes, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < bytes.size() && i < from + count; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", bytes[i]);
        if (!out.empty()) out += ' ';
        out += b;
    }
    return out;
}

void PutInReceiveRing(const Bytes& bytes) {
    session::Rings& r = session::state.rings;
    for (uint8_t b : bytes) {
        r.recvRing(r.recvWrite) = b;
        r.recvWrite = (r.recvWrite + 1) % session::ringSize;
    }
}

}  // namespace testsupport
