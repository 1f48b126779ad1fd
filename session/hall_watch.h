#pragma once
// The client lives only as long as its hall: the hall watch ends a client
// whose hall window has gone (killed, or ended by the player) once no hand
// is in progress. During a hand the client plays on, so the player keeps the
// game; the scheduler's own watches end it when the link is lost too.
namespace session {

// Every interval of the main window's TimerHallWatch, switched on at start-up
// and never off: when no hand is in progress and no window has the hall's
// title, the program ends.
void TimerHallWatch_Timer();

}  // namespace session
