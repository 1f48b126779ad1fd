#pragma once
// The video relay link: the login to the relay on the game server's host,
// the requests for the other seats' streams, the answers to theirs, the
// exchange of frames, and the per-seat video state that the panes, the
// redraw timers and the pop-out windows share.
#include <cstdint>
#include <string>
#include <vector>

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

    // The relay login, kept for logging in again after the relay was lost:
    // the name, the pause before the next attempt (0 while logged in), and
    // whether the next login runs the request pass again.
    std::string relayName;
    int32_t reloginPause = 0;
    bool passAgain = false;
    // Per relative seat 1 to 3: peer frames dropped since the last log line
    // about them, and the clock when that line was written (0 never).
    platform::Array<int32_t, 1, 3> framesDropped;
    platform::Array<double, 1, 3> dropLogged;
    // Names whose stream requests were refused and logged (a few at most).
    std::vector<std::string> refusedNames;
    // Per relay slot 1 to 3: the name whose stream request was refused in
    // the slot while its link is kept (a player whose seating frame comes
    // late gets frames once seated), and the clock when it was refused.
    platform::Array<std::string, 1, 3> refusedIn;
    platform::Array<double, 1, 3> refusedAt;

    void reset() { *this = State{}; }
};

extern State state;

// Logs in to the relay at host:port for userCount peers under the name; the
// relay's answer comes later as P2PSocket1_StateChanged.
void RelayLogin(const std::string& host, int32_t port, int16_t userCount, const std::string& name);
// Logs out of the relay.
void RelayLogout();
// Closes the peer link of the relay slot (1 to the slot count).
void CloseLink(int16_t slot);
// Gives back every slot whose peer is the named user, naming him (nothing
// for an empty name).
void CloseLinksOf(const std::string& name);
// Asks for the stream of the player just seated at relative seat r, once the
// request pass after the login has run; before that the pass asks for them.
void RequestSeatVideo(int16_t r);

// The pauses between attempts to log in again after the relay was lost:
// the first, and the longest the pauses grow to.
constexpr int32_t firstReloginPause = 3000;
constexpr int32_t longestReloginPause = 30000;
// Each pause is drawn between itself and a quarter more (this divisor).
constexpr int32_t reloginJitterShare = 4;

// The relay login timer: while the client sits at the table, logs in to the
// relay again.
void Timer_Relay_Timer();

// How long a refused stream request's link is kept for a player whose
// seating may come late, in seconds: once every seat has its player it is
// given back at once.
constexpr double refusedGrace = 15;

// The refused-link timer: gives back the links that can no longer be a
// late player's.
void Timer_Refused_Timer();

// The relay control's events.
void P2PSocket1_StateChanged(int16_t relayState);
void P2PSocket1_VideoRequest(int16_t slot, int16_t code);
void P2PSocket1_DataArrival(int16_t slot, const platform::Bytes& frame);
// The own camera's event.
void vcap1_FrameCaptured(const platform::Bytes& frame);

}  // namespace video
