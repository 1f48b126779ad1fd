#pragma once
// The 50 ms scheduler: one timer whose every run takes a fixed list of tasks
// in order. Each task has an on/off flag that others arm (setting its run
// counter to 0 as well) and a counter of runs; it works in a run when its
// flag is on and its counter has reached its period:
//
//   send pump         sendOn       every run       one frame from the send ring to the socket
//   receive pump      recvOn       2 runs          idle watchdog; one frame to the dispatcher
//   login             loginOn      4 runs (200 ms) tell the hall; send the login frame once connected
//   blink             blinkOn      8 runs          the last discard and the chat button
//   turn countdown    turnCountOn  1 s of clock    one step (only while turnRunning)
//   ready countdown   readyCountOn 1 s of clock    one step (only while turnRunning)
//   connection watch  linkWatchOn  every run       react to a lost socket, or to a silent one
//   bubble expiry     bubbleOn     40 runs (2 s)   hide the speech bubble
//
// A statement that fails inside a run is skipped and the run goes on. The
// timer is off while a run is under way, so a wait that handles events in
// the middle of a dispatched frame never starts a second run.
//
// A path that dies without closing (beyond a proxy or a forwarder, which
// keeps the client's own connection up and answers its keep-alive probes)
// brings nothing more and shows no loss. So during a hand a link that has
// brought nothing for silenceLimit seconds of game time counts as lost: the
// connection watch closes it and the silent reconnect takes over, as for a
// link the server closed. Between hands the server may rightly say nothing
// for as long as it likes (the score board, a table waiting for the ready
// messages), and its silence is not held against the link. The idle
// watchdog stays for a server that is really gone: its 300 s without a
// frame run on through the reconnects, which bring none.

namespace session {

// How long a hand's link may bring nothing before it counts as lost, in
// seconds of game time (so the time scale shortens it as every other wait).
// The server is silent to a seat in a hand at most for two of its waits in a
// row (another seat's claim offer, then the next seat's turn; each wait lies
// beyond the client's 8 s countdown, 15 s at the stand-in server), and every
// move of play goes to every seat: 60 s is twice that, and still a fifth of
// the idle watchdog's 300 s.
inline constexpr double silenceLimit = 60;

// The timer's event: one run.
void TimerBong_Timer();

// Bytes came in on the link, or a new link was opened: its silence starts
// again from nothing.
void LinkHeard();

}  // namespace session
