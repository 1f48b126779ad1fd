#pragma once
// The video relay: the peer link that logs in to the relay on the game
// server's host, and the per-seat video state that leaving a table clears.
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "platform/controls.h"

namespace video {

struct State {
    // Per relative seat 1 to 3: own frames sent to the peer, whether the
    // user closed the seat's pane, whether the pane was shown, the last frame
    // received.
    platform::Array<int16_t, 1, 3> sendCount;
    platform::Array<bool, 1, 3> paneClosed;
    platform::Array<bool, 1, 3> paneShown;
    platform::Array<platform::Bytes, 1, 3> seatFrame;
    // -1 once the camera preview was started.
    int16_t cameraOn = 0;

    void reset() { *this = State{}; }
};

extern State state;

// Logs in to the relay at host:port for userCount peers under the name; the
// relay's answer comes later as an event.
void RelayLogin(const std::string& host, int32_t port, int16_t userCount, const std::string& name);
// Logs out of the relay.
void RelayLogout();
// Closes the peer link of relative seat 1 to 3.
void CloseLink(int16_t seat);

}  // namespace video
