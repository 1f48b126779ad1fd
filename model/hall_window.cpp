#include "model/hall_window.h"

#include "model/state.h"
#include "platform/failure.h"
#include "platform/hall_link.h"

namespace model {

namespace {

void SendHallCommand(int32_t command) {
    const std::string& title = state.hall.hallTitle;
    if (title.empty()) return;
    platform::hall::WindowHandle hall = platform::hall::findWindow(title);
    if (hall == 0) platform::endProgram();
    if (!platform::hall::sendMessage(hall, platform::hall::WM_SYSCOMMAND, command, 0)) platform::endProgram();
}

}  // namespace

void RestoreHallWindow() { SendHallCommand(platform::hall::SC_RESTORE); }

void MinimizeHallWindow() { SendHallCommand(platform::hall::SC_MINIMIZE); }

}  // namespace model
