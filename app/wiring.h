#pragma once
// Binds every form's events to the subsystems' handlers, in one place.

namespace app {

// Installs the wiring of each form slot; every new window is wired before its load handler runs.
void wireForms();
// The score board and the round history board alone (tests of the boards).
void wireBoards();
// Opens the main window (its load handler carries out start-up).
void startClient();

}  // namespace app
