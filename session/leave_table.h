#pragma once
// Leaving the table: LeaveTable tells the server the player goes and stops
// the scheduler; EndTableSession ends the session on the client and leaves
// it minimised, waiting for the hall's next connect. The quit dialog frmExit
// and the dialog of a table the server closed, frmOtherExit, lead there.
#include "session/frame_codec.h"

namespace session {

// The leave frame: type 16 with the own seat mask, value(3) 0, no token.
FrameBytes LeaveFrame();

// Sends the leave frame straight on the socket when it is connected, closes
// the seats' video links and panes, turns every scheduler task and both
// timers off, then waits 0.4 s (0.8 s after a reconnect) handling events.
void LeaveTable();
// Closes the socket (waiting at most a moment for it to report closed, then
// dropping it), clears the seats, the player records' shown fields, the
// message lines, the chat history and the rings, deletes the results file,
// resets the session counters and minimises the main window.
void EndTableSession();

// The quit dialog's events.
void frmExit_Form_Load();
void frmExit_pbCloseMe_Click();
void frmExit_pbCancel_Click();
// The other-exit dialog's events.
void frmOtherExit_Form_Load();
void frmOtherExit_imgOK_Click();
void frmOtherExit_imgCancel_Click();

}  // namespace session
