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
//   connection watch  linkWatchOn  every run       react to a lost socket
//   bubble expiry     bubbleOn     40 runs (2 s)   hide the speech bubble
//
// A statement that fails inside a run is skipped and the run goes on. The
// timer is off while a run is under way, so a wait that handles events in
// the middle of a dispatched frame never starts a second run.

namespace session {

// The timer's event: one run.
void TimerBong_Timer();

}  // namespace session
