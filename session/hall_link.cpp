#include "session/hall_link.h"

#include "model/state.h"
#include "platform/hall_link.h"

namespace session {

void NotifyHall(int32_t code) {
    platform::hall::WindowHandle hall = platform::hall::findWindow(model::state.hall.hallTitle);
    if (hall != 0) platform::hall::postMessage(hall, static_cast<uint32_t>(code), 0, 0);
}

}  // namespace session
