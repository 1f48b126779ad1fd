#pragma once
// The video relay: the peer link that logs in to the relay on the game
// server's host, and the per-seat video state that leaving a table clears.
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "platform/controls.h"

namespace video {

struct State {
    // Per relay slot 1 to 3: own frames counted for a peer at the reduced rate.
    platform::Array<int16_t, 1, 3> sendCount;
    // Per relative seat 1 to 3: whether the user closed the seat's pane,
    // whether a received frame made the pane visible.
    platform::Array<bool, 1, 3> paneClosed;
    platform::Array<bool, 1, 3> paneShown;
    // The last frame per relative seat: 0 is the own camera's, 1 to 3 the
    // peers'. Kept as received, never decoded.
    platform::Array<platform::Bytes, 0, 3> seatFrame;
    // The request pass after the first relay login has run; never cleared.
    bool videoAsked = false;
    // The seat whose pop-out window was last opened or resized.
    int16_t zoomSeat = 0;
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
