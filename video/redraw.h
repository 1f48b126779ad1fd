#pragma once
// The panes' one-shot redraw timers: a short while after a seat's pane was
// shown or re-opened they draw the seat's last frame in it again.
#include <cstdint>

#include "platform/controls.h"

namespace video {

// Timer_Vshow1 to Timer_Vshow3 of the main window, by seat 1 to 3.
platform::Timer& PaneTimer(int16_t seat);
// A pane timer fired: disarms it and, while the pane's icon strip shows,
// draws the seat's stored frame in the pane's viewer twice.
void Timer_Vshow_Timer(int16_t seat);

}  // namespace video
