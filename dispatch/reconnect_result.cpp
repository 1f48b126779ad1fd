#include "dispatch/dispatcher.h"
#include "input/requests.h"
#include "model/hall_window.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace dispatch {

// The server's answer to a reconnect request. Only byte 15 counts: 1 takes
// the client back into its hand, where the table stands as it was; any other
// value ends the program. The frame's token is not kept (see
// HandleServerCommand).
void OnReconnectResult(session::MessageInfo& /*info*/) {
    if (session::state.rawFrame(15) == 1) {
        forms::MainForm& f = *forms::mainForm;
        f.Sysmsg(0).clear();
        f.Sysmsg(1).clear();
        f.Sysmsg(0).addItem("正在重连服务器，请等待...！");
        session::state.turnRunning = -1;
        session::state.leaveSlow = -1;
        // The server has answered the request that reopened the session:
        // the hall's leave request is no longer told "reconnecting".
        session::state.linkActive = 0;
        // The server asks again after it what it still waits for from the seat.
        input::NoteLinkTakenBack();
    } else {
        platform::messageBox("重连服务器失败，退出后请重新入座！", "", platform::MB_OK);
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

}  // namespace dispatch
