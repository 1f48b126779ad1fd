#pragma once
// Builds the 272-byte frames a test sends to the client as the game server
// would: type in bytes 2-3, flags in 5 and 7, the seat mask in byte 6,
// value(0) to value(3) as 16-bit big-endian numbers in bytes 8 to 15, payload
// bytes from 16 on and the session token in bytes 260 and 261.
//
//   auto frame = testsupport::FrameBuilder(18).value(3, 1).bytes();
//   auto chat = testsupport::FrameBuilder(19).seat(2).text(16, "你好").token(7, 9).bytes();
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

using Bytes = std::vector<uint8_t>;
constexpr int frameBytes = 272;

class FrameBuilder {
public:
    explicit FrameBuilder(int type);

    FrameBuilder& seat(uint8_t mask);
    FrameBuilder& flags(uint8_t flag2, uint8_t flag4);
    // value(i), i 0 to 3, as the 16-bit two's complement, high byte first.
    FrameBuilder& value(int i, int v);
    FrameBuilder& values(int v0, int v1, int v2, int v3);
    // Raw bytes from the offset on (a payload, or any header byte).
    FrameBuilder& at(int offset, std::initializer_list<uint8_t> bytes);
    FrameBuilder& at(int offset, const Bytes& bytes);
    // A UTF-8 text written as GBK from the offset on.
    FrameBuilder& text(int offset, const std::string& utf8);
    FrameBuilder& token(uint8_t first, uint8_t second);

    const Bytes& bytes() const { return frame_; }
    operator const Bytes&() const { return frame_; }

private:
    Bytes frame_;
};

// Several frames back to back.
Bytes Concat(std::initializer_list<Bytes> frames);

// The bytes of a frame as "00 00 00 10 ..." (for readable failure messages).
std::string Hex(const Bytes& bytes, std::size_t from = 0, std::size_t count = frameBytes);

// Puts the bytes into the client's receive ring as the socket's arrival
// event does (the ring's write index moves on, wrapping at its end).
void PutInReceiveRing(const Bytes& bytes);

}  // namespace testsupport
