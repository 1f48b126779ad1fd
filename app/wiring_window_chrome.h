#pragma once
// The window chrome's events: the table's keys and clicks, the main window's
// resize, the painted frame's buttons and drag strip, the player card, the
// web panel and the sound settings dialog.

namespace forms {
class MainForm;
}

namespace app {

// Binds the main window's chrome events; part of the main window's wiring.
void wireWindowChrome(forms::MainForm& f);
// Installs the wiring of the player card and the sound settings dialog.
void wireChromeWindows();

}  // namespace app
