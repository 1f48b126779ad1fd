#pragma once
// The module state of the session folder: one struct, one global instance,
// reset by tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "platform/hall_link.h"
#include "session/frame_codec.h"
#include "session/player_info.h"
#include "session/rings.h"

namespace session {

// A host and port pair. The port is a TCP port, 1 to 65535 (0 where none
// is given, as in a direct connection's proxy field).
struct HostPort {
    std::string host;
    int32_t port = 0;
};

// The most a seat's name gathers from game-start frames: four frames' worth,
// far beyond any login name, so that a server repeating the frame cannot
// grow it for ever.
constexpr std::size_t seatNameLimit = 64;

struct State {
    // The receive and send rings with their indexes; they live for the
    // whole run, only the indexes are reset.
    Rings rings;
    // Frames the send pump has handed to the socket in this run, and how
    // many of them it had when the last reconnect attempt began: a frame
    // handed over before that went on a link that has since been lost (and
    // maybe with it), any later one on the link that replaced it.
    uint64_t framesPumped = 0;
    uint64_t pumpedBeforeReconnect = 0;
    // The players' login names of the current game by absolute seat index,
    // filled by the frame decoding from the game-start frames.
    platform::Array<std::string, 0, 3> seatNames;

    // --- The frame codec.
    MessageInfo rinfo;                          // the frame just received, decoded
    platform::Array<uint8_t, 0, 271> rawFrame;  // the same frame, raw
    std::string chatText;  // text for the next chat frame; emptied when it is queued
    uint8_t opDetail = 0;  // byte 17 of the next operation frame; 0 after each use
    int16_t windPicId = 0; // picture id of the hand's wind: byte 16 of the hand start + 344

    // --- The player records by relative seat.
    platform::Array<PlayerInfo, 0, 3> player;
    // A watcher's four player-information frames as they came (a slot whose
    // byte 3 is 0 is free); filled once per run, never emptied.
    platform::Array<FrameBytes, 0, 3> playerFrames{};
    // The dealer's seat mask and the two dice of a watcher's table snapshot.
    uint8_t snapDealer = 0;
    platform::Array<int16_t, 0, 1> snapDice;

    // --- Start-up: the command line and what it feeds.
    HostPort gameServer;
    HostPort proxyServer;
    int16_t proxyType = 0;       // 0 direct, 5 SOCKS5, any other value no connection
    std::string loginKey;        // the hall credential (kept for the music plug-in)
    std::string proxyUser, proxyPassword;
    uint8_t proxyUserLength = 0, proxyPasswordLength = 0;
    std::string robotCaption;
    FrameBytes loginFrame{};     // built once at start-up, sent raw once connected
    int16_t tunnelUp = -1;       // -1: received bytes are game data; 0: the proxy handshake runs
    // A new link is opening and its login (or reconnect request) has not
    // gone out yet: the send pump holds the send ring until it has, so a
    // frame queued while the link was down never reaches the server before
    // the frame that tells it who is talking.
    bool loginPending = false;

    // --- The SOCKS5 handshake (session/proxy.h).
    // 0 connected (and after a failure), 1/3/5 a request to send, 2/4/6
    // waiting for its reply, 7 the tunnel is up.
    uint8_t proxyState = 0;
    // The proxy's replies as received; a reply always starts at byte 0, and
    // what follows a judged reply moves down to take its place.
    platform::Array<uint8_t, 0, 1023> proxyBuf;
    int32_t proxyWrite = 0;      // bytes held in proxyBuf
    bool proxyConnecting = false;  // ConnectProxy is waiting for the proxy to accept

    // --- The silent reconnect (session/reconnect.h).
    int16_t reconnectCountdown = 1;  // seconds before the first attempt
    int16_t reconnectTries = 0;      // attempts made, at most 16
    platform::hall::WindowProc oldWndProc;  // the main window's own procedure, behind HallWindowProc
    int16_t musicOn = 0;
    int16_t effectToggle = 0;
    int16_t titleButtonsNormal = 0;

    // --- The scheduler's tasks: on/off flags and run counters.
    bool sendOn = false;
    int16_t sendTick = 0;
    bool recvOn = false;
    int16_t recvTick = 0;
    bool loginOn = false;
    int16_t loginTick = 0;
    bool blinkOn = false;
    int16_t blinkTick = 0;
    bool turnCountOn = false;
    int16_t turnCountTick = 0;
    bool readyCountOn = false;
    int16_t readyCountTick = 0;
    bool linkWatchOn = false;
    int16_t linkWatchTick = 0;
    int16_t bubbleOn = 0;
    int16_t bubbleTick = 0;
    int16_t bubbleSeat = 0;      // relative seat whose bubble the expiry hides
    double turnMark = 0;         // clock time of the turn countdown's previous step
    double readyMark = 0;        // the same for the ready countdown
    int32_t idleRuns = 0;        // receive-task runs during a hand since the last frame
    // Game seconds the link has brought nothing since its last bytes (or
    // since it was opened), time the client itself stood still left out;
    // and the clock of the scheduler's previous run, -1 before the first.
    double silentSeconds = 0;
    double lastRunClock = -1;
    int16_t chatBlink = 0;       // remaining blink steps of the chat button
    int16_t blinkCount = 0;      // remaining blink steps of the last discard
    int16_t blinkPrev = -1;      // the tile image the blink lit last
    int16_t lastInd = -1;        // tile image of the pending discard, -1 none

    // --- The countdowns.
    int16_t timeLeft = 0;        // seconds left on the shared countdown display
    int16_t claimState = 0;      // 2 or more once a claim button was pressed this turn
    int16_t timeouts = 0;        // turn time-outs in a row
    int16_t f1After = 0;         // time-outs before the automatic boss key; 0 never
    int16_t bossKey = 0;         // -1 once the boss key hid the table
    int16_t autoFollow = 0;      // -1 while automatic play keeps playing

    // --- Session flags (-1 true, 0 false).
    int16_t turnRunning = 0;     // the session is live: countdowns and input act
    int16_t turnTime = 8;        // turn countdown length in seconds
    int16_t robotMode = 0;
    int16_t watchMode = 0;
    int16_t readySent = 0;       // the ready message counts as sent for this hand
    int16_t leaveAfter = 0;      // leave the table after this hand
    int16_t leaveSlow = 0;       // LeaveTable waits 0.8 s instead of 0.4 s
    int16_t lossHandled = 0;     // the connection watch no longer returns to the hall
    int16_t linkActive = 0;      // between opening the connection and the login reply
    int16_t beforeFirst = -1;    // no ready message since the login
    int16_t otherPlayers = 0;
    int16_t juNum = 0;           // hand number of the session
    int16_t handStarted = 0;     // 1 once a hand has started in this run
    int16_t handOpen = 0;
    int16_t webFailed = 0;
    std::string webPanelUrl;
    platform::Array<bool, 0, 19> btnDone;  // per toolbar button: already pressed this hand

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace session
