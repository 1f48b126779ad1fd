#pragma once
// Every client folder's state back to its start values, as a new client
// process has them, so no test sees what an earlier test left behind.
#include "dispatch/state.h"
#include "display/state.h"
#include "input/state.h"
#include "layout/state.h"
#include "model/state.h"
#include "session/state.h"
#include "video/pane_tools.h"
#include "video/relay.h"

namespace testsupport {

inline void ResetFolderStates() {
    model::state.reset();
    layout::state.reset();
    session::state.reset();
    display::state.reset();
    dispatch::state.reset();
    input::state.reset();
    video::state.reset();
    video::paneTools.reset();
}

}  // namespace testsupport
