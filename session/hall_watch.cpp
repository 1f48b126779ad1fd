#include "session/hall_watch.h"

#include "dispatch/state.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/hall_link.h"

namespace session {

void TimerHallWatch_Timer() {
    if (dispatch::state.inGame != 0) return;
    if (platform::hall::findWindow(model::state.hall.hallTitle) == 0) platform::endProgram();
}

}  // namespace session
