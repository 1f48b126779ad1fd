#pragma once
// The video panes' events on the main window (the pane icons, their strips,
// the re-open icons, the pop-out redraw timer) and the pop-out windows'
// own events.

namespace forms {
class MainForm;
class FrmVideo;
}  // namespace forms

namespace app {

// Binds the pane tools' events; part of the main window's wiring.
void wireVideoPanes(forms::MainForm& f);
// Installs the wiring of the four pop-out video windows.
void wirePopOutWindows();

}  // namespace app
