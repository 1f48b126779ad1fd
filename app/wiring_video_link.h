#pragma once
// The wiring of the video relay link: the relay control's events, the own
// camera's frames and the panes' redraw timers.
namespace forms {
class MainForm;
}

namespace app {

void wireVideoLink(forms::MainForm& f);

}  // namespace app
