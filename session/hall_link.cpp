#include "session/hall_link.h"

#include "dispatch/state.h"
#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/hall_link.h"
#include "resources/forms/main_form.h"
#include "session/leave_table.h"
#include "session/startup.h"
#include "session/state.h"

namespace session {

void NotifyHall(int32_t code) {
    platform::hall::WindowHandle hall = platform::hall::findWindow(model::state.hall.hallTitle);
    if (hall != 0) platform::hall::postMessage(hall, static_cast<uint32_t>(code), 0, 0);
}

}  // namespace session

namespace session {

namespace {

void Post(platform::hall::WindowHandle hall, int32_t code) {
    platform::hall::postMessage(hall, static_cast<uint32_t>(code), 0, 0);
}

// Leaving on the hall's request: the connection watch goes off first so the
// coming close is not taken for a lost connection.
void LeaveIfConnected() {
    if (forms::mainForm->Winsock1.state() != platform::sckConnected) return;
    state.linkWatchOn = false;
    state.linkWatchTick = 0;
    LeaveTable();
}

void ConnectAgain() {
    forms::MainForm& f = *forms::mainForm;
    state.tunnelUp = -1;
    state.linkActive = -1;
    // A silent reconnect may have turned the stored frame into a reconnect
    // request; a new connection logs in.
    state.loginFrame[3] = static_cast<uint8_t>(MSG_LOGIN);
    if (state.proxyType == 0 && f.Winsock1.state() != platform::sckClosed) f.Winsock1.close();
    ConnectGameServer();
    state.btnDone(2) = false;
    platform::skipFailure([&] { model::LoadResPicture(f.AnNiu(2), model::state.pictures.picButton(4)); });
    f.Time_Img.setVisible(false);
    f.Number.setVisible(false);
}

}  // namespace

int32_t HallWindowProc(platform::hall::WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
    const std::string& title = model::state.hall.hallTitle;
    switch (static_cast<int32_t>(msg)) {
    case HM_BUSY: {
        const auto hall = platform::hall::findWindow(title);
        if (hall != 0) Post(hall, dispatch::state.inGame != 0 ? HM_BUSY : HM_FREE);
        return 0;
    }
    case HM_SEATED: {
        const auto hall = platform::hall::findWindow(title);
        if (hall == 0) return 0;
        if (state.linkActive != 0) {
            Post(hall, HM_RECONNECTING);
        } else if (dispatch::state.inGame != 0) {
            Post(hall, HM_BUSY);
        } else {
            LeaveIfConnected();
            EndTableSession();
            layout::ResetTableView();
            Post(hall, HM_FREE);
        }
        return 0;
    }
    case HM_FREE: {
        LeaveIfConnected();
        EndTableSession();
        NotifyHall(HM_FREE);
        return 0;
    }
    case HM_CONNECT:
        ConnectAgain();
        return 0;
    default:
        return platform::hall::callWindowProc(state.oldWndProc, hwnd, msg, wParam, lParam);
    }
}

}  // namespace session
