#include "video/redraw.h"

#include "resources/forms/main_form.h"
#include "video/relay.h"

namespace video {

platform::Timer& PaneTimer(int16_t seat) {
    forms::MainForm& f = *forms::mainForm;
    switch (seat) {
    case 1: return f.Timer_Vshow1;
    case 2: return f.Timer_Vshow2;
    case 3: return f.Timer_Vshow3;
    default: platform::fail(platform::FailureKind::Subscript, "no pane timer for seat " + std::to_string(seat));
    }
}

void Timer_Vshow_Timer(int16_t seat) {
    forms::MainForm& f = *forms::mainForm;
    PaneTimer(seat).setEnabled(false);
    if (!f.PicLocal(seat).visible()) return;
    // The second call makes sure the viewer, shown a moment ago, has the
    // picture once it has its final size.
    f.vshow1(seat).showFrame(state.seatFrame(seat));
    f.vshow1(seat).showFrame(state.seatFrame(seat));
}

}  // namespace video
