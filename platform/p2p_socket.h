#pragma once
// The peer-link control of the video component: it logs in to the video
// relay under the own name, keeps the relay's numbered slots (the peer each
// holds and the link state of each), asks peers for their streams, and
// carries the camera's format, parameter and frames to them. Events arrive
// on the user-interface thread. The relay's protocol is in
// tools/video-relay/README.md.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/controls.h"

namespace platform {

// Login states reported by onStateChanged.
constexpr int16_t p2pDisconnected = 0;  // not connected, or the connection was lost
constexpr int16_t p2pConnecting = 1;
constexpr int16_t p2pLoggedIn = 2;
constexpr int16_t p2pRefused = 3;  // the relay refused the name

class P2PSocket : public Control {
public:
    P2PSocket(Container& container, std::string name);
    ~P2PSocket() override;

    // Set before login. The port given here is the relay's unless the
    // environment names another in DORVANA_VIDEO_PORT (tests and local
    // tables run several relays side by side).
    std::string serverHost;
    int32_t serverPort = 0;
    int16_t userCount() const { return userCount_; }
    // 1 to 8 slots; the slots are numbered 1 to the count.
    void setUserCount(int16_t count);

    // Connects and logs in under the name; the outcome comes as
    // onStateChanged (2 logged in). A login while connected starts afresh.
    // Every outcome is reported after login has returned: one that fails at
    // once (no route) comes as onStateChanged 0 from the event loop.
    void login(const std::string& name);
    void logout();

    // Asks the user for its stream in the slot. The slot holds the name at
    // once, in state 1, until the relay answers.
    void requestVideo(int16_t slot, const std::string& userName);
    // Drops the slot's link; the slot is free at once.
    void closeLink(int16_t slot);
    // Gives the slot's link back: the relay closes it only if it is still
    // with the peer the slot names here (the slot may have been linked anew
    // meanwhile, by a request of this side's that the relay has taken and
    // not yet reported). The slot is free at once.
    void releaseLink(int16_t slot);
    // The camera's format and parameter and one frame, to the slot's peer.
    // A slot out of range, or no connection, sends nothing.
    void sendFormat(int16_t slot, const Bytes& format);
    void sendParam(int16_t slot, int32_t param);
    void sendFrame(int16_t slot, const Bytes& frame);

    // Below 1: free; 1 to 9: linking; 10 to 14: frames flow at the reduced
    // rate; 15: every frame. 0 for a slot out of range.
    int16_t userState(int16_t slot) const;
    // The peer's login name ("" for a free slot or a slot out of range).
    std::string userName(int16_t slot) const;

    // A peer's frame; a frame above relay::kMaxFrame (256 KiB) is dropped and
    // never reported.
    std::function<void(int16_t slot, const Bytes& frame)> onDataArrival;
    std::function<void(int16_t state)> onStateChanged;
    // A peer asks for the own stream in the slot (codes 14 and 15).
    std::function<void(int16_t slot, int16_t code)> onVideoRequest;

    // Whether the last loss (onStateChanged 0) came of the program standing
    // still (a suspend, a stall) until the relay had heard nothing from it
    // for as long as the relay waits (relay::kRelaySilence): the relay has
    // dropped the name, and a new login may go at once. A new login clears
    // it, so the loss of that login never reads as standing still.
    bool lostStandingStill() const;

    // The relay port the link uses for a given one: DORVANA_VIDEO_PORT when
    // it names a port, else the port given.
    static int32_t relayPort(int32_t given);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    int16_t userCount_ = 0;
};

}  // namespace platform
