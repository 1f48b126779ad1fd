#pragma once
// The video relay's wire protocol, shared by the peer link (platform),
// the relay (tools/video-relay) and the tests. Plain C++, no Qt: every
// message is a 4-byte big-endian length, then that many bytes: one type
// byte and the body. tools/video-relay/README.md describes each message.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace relay {

using Bytes = std::vector<uint8_t>;

// Peer to relay.
constexpr uint8_t kLogin = 0x01;    // u8 slot count, name
constexpr uint8_t kRequest = 0x02;  // u8 slot, name of the user whose stream is asked for
constexpr uint8_t kClose = 0x03;    // u8 slot
constexpr uint8_t kFormat = 0x04;   // u8 slot, bytes (both directions)
constexpr uint8_t kParam = 0x05;    // u8 slot, i32 (both directions)
constexpr uint8_t kFrame = 0x06;    // u8 slot, frame bytes (both directions)
constexpr uint8_t kAck = 0x07;      // u8 slot: one frame of that slot taken
constexpr uint8_t kPing = 0x08;     // empty: the peer is there; answered with a pong
constexpr uint8_t kRelease = 0x09;  // u8 slot, name: close the slot's link if it is still with that user
// Relay to peer.
constexpr uint8_t kState = 0x81;         // u8 login state
constexpr uint8_t kSlot = 0x82;          // u8 slot, u8 link state, name
constexpr uint8_t kVideoRequest = 0x83;  // u8 slot, u8 code
constexpr uint8_t kPong = 0x84;          // empty: the answer to a ping

// Login states.
constexpr uint8_t kLoggedIn = 2;
constexpr uint8_t kRefused = 3;  // the name is in use, or empty
// Link states of a slot.
constexpr uint8_t kFree = 0;
constexpr uint8_t kWaiting = 1;   // asked for a user who is not logged in yet, or has no free slot yet
constexpr uint8_t kReduced = 12;  // the receiver lags: frames at the reduced rate
constexpr uint8_t kFull = 15;     // the receiver keeps up: every frame
// Video request codes.
constexpr uint8_t kAskFresh = 15;  // a new link
constexpr uint8_t kAskAgain = 14;  // asked again on a link that was up

constexpr std::size_t kMaxSlots = 8;
constexpr std::size_t kMaxName = 64;
// The largest frame a link carries: a camera frame (a JPEG of at most
// 640 x 480) needs a fraction of it. Messages are at most a frame with its
// slot and type, and a peer that announces more is cut off.
constexpr std::size_t kMaxFrame = 256u << 10;
constexpr std::size_t kMaxMessage = kMaxFrame + 16;

// Keep-alive: a path that died in silence (a Wi-Fi drop, a NAT that forgot
// the connection) shows no error for many minutes. A logged-in peer pings
// the relay every kPingEvery ms and the relay answers at once; the peer
// ends a connection that brought nothing for kPeerSilence ms, and the relay
// one whose peer sent nothing for kRelaySilence ms (shorter, so that the
// name is free again before the peer's next login).
constexpr int kPingEvery = 5000;
constexpr int kPeerSilence = 20000;
constexpr int kRelaySilence = 15000;

struct Message {
    uint8_t type = 0;
    Bytes body;
};

inline void put32(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

inline uint32_t get32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// One whole message: length, type, body.
inline Bytes encode(uint8_t type, const Bytes& body) {
    Bytes out;
    out.reserve(5 + body.size());
    put32(out, static_cast<uint32_t>(body.size() + 1));
    out.push_back(type);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline Bytes slotBody(uint8_t slot, const Bytes& rest = {}) {
    Bytes b;
    b.reserve(1 + rest.size());
    b.push_back(slot);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline Bytes int32Bytes(int32_t v) {
    Bytes b;
    put32(b, static_cast<uint32_t>(v));
    return b;
}

// Takes whole messages from the front of a receive buffer.
class Reader {
public:
    void append(const uint8_t* data, std::size_t n) { buffer_.insert(buffer_.end(), data, data + n); }
    // The next whole message; nothing while it is incomplete. A length of 0
    // or above kMaxMessage makes the stream bad for good.
    std::optional<Message> next() {
        if (bad_) return std::nullopt;
        const std::size_t avail = buffer_.size() - start_;
        if (avail < 4) return std::nullopt;
        const uint32_t length = get32(buffer_.data() + start_);
        if (length == 0 || length > kMaxMessage) {
            bad_ = true;
            return std::nullopt;
        }
        if (avail < 4 + std::size_t{length}) return std::nullopt;
        Message m;
        m.type = buffer_[start_ + 4];
        m.body.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 5),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(start_ + 4 + length));
        start_ += 4 + length;
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
            // A large message's room is given back once it is taken.
            if (buffer_.capacity() > kKeptRoom) Bytes().swap(buffer_);
        } else if (start_ > kKeptRoom) {
            buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
            start_ = 0;
        }
        return m;
    }
    bool bad() const { return bad_; }
    void clear() {
        Bytes().swap(buffer_);
        start_ = 0;
        bad_ = false;
    }
    // Bytes received and not yet taken as whole messages.
    std::size_t pending() const { return buffer_.size() - start_; }
    // The length the next message announces, 0 while fewer than 4 bytes wait.
    std::size_t announced() const { return pending() < 4 ? 0 : get32(buffer_.data() + start_); }

private:
    static constexpr std::size_t kKeptRoom = 64u << 10;
    Bytes buffer_;
    std::size_t start_ = 0;
    bool bad_ = false;
};

}  // namespace relay
