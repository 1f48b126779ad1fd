#include "session/reconnect.h"

#include "dispatch/state.h"
#include "model/hall_window.h"
#include "platform/failure.h"
#include "platform/message_box.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/main_form.h"
#include "session/proxy.h"
#include "session/rings.h"
#include "session/state.h"

namespace session {

using platform::skipFailure;

void StartReconnect() {
    if (!forms::frmReconnect.loaded()) {
        forms::frmReconnect.get();
        return;
    }
    // A round still counting down or attempting goes on: a link that one
    // of its attempts opened and lost again counts as that attempt, so a
    // server that is never reached still ends the round after 16 attempts.
    forms::FrmReconnect& w = *forms::frmReconnect;
    if (w.TimerReconnect.enabled() || w.TimerCount.enabled()) return;
    frmReconnect_Form_Load();
}

void frmReconnect_Form_Load() {
    forms::FrmReconnect& w = *forms::frmReconnect;
    state.reconnectTries = 0;
    state.reconnectCountdown = 1;
    w.TimerReconnect.setEnabled(true);
    w.TimerCount.setEnabled(false);
}

void frmReconnect_TimerReconnect_Timer() {
    forms::FrmReconnect& w = *forms::frmReconnect;
    state.reconnectCountdown = static_cast<int16_t>(state.reconnectCountdown - 1);
    if (state.reconnectCountdown < 1) {
        w.TimerReconnect.setEnabled(false);
        state.reconnectCountdown = 1;
        w.TimerCount.setEnabled(true);
        w.hide();
    }
}

void frmReconnect_TimerCount_Timer() {
    // The previous attempt is still waiting for the proxy (this tick runs
    // inside its wait): no second attempt on top of it.
    if (state.proxyConnecting) return;
    forms::FrmReconnect& w = *forms::frmReconnect;
    if (forms::mainForm->Winsock1.state() == platform::sckConnected) {
        w.TimerCount.setEnabled(false);
        forms::frmReconnect.unload();
    } else if (state.reconnectTries >= reconnectLimit) {
        w.TimerCount.setEnabled(false);
        platform::messageBox(reconnectFailedText, "", platform::MB_OK);
        model::RestoreHallWindow();
        platform::endProgram();
    } else if (dispatch::state.inGame != 0) {
        state.reconnectTries = static_cast<int16_t>(state.reconnectTries + 1);
        ReconnectToServer(state.loginFrame);
    } else {
        w.TimerCount.setEnabled(false);
    }
}

void ReconnectToServer(FrameBytes& frame) {
    forms::MainForm& f = *forms::mainForm;
    skipFailure([&] { f.Sysmsg(0).clear(); });
    skipFailure([&] { f.Sysmsg(1).clear(); });
    skipFailure([&] { f.Sysmsg(0).addItem(reconnectingText); });

    // The request names the last frame taken in, so that the server can
    // send again whatever came after it and was lost with the link: frames
    // still waiting in the receive ring were taken in and are carried out
    // in their turn, and a frame cut off halfway was not.
    DropPartialFrame(state.rings);
    state.pumpedBeforeReconnect = state.framesPumped;
    uint8_t token[2] = {dispatch::state.sessionToken(0), dispatch::state.sessionToken(1)};
    LastWaitingToken(state.rings, token);
    frame[3] = static_cast<uint8_t>(MSG_RECONNECT);
    frame[260] = token[0];
    frame[261] = token[1];

    state.tunnelUp = -1;
    skipFailure([&] { f.Winsock1.close(); });
    if (state.proxyType == 0) {
        skipFailure([&] {
            f.Winsock1.remoteHost = state.gameServer.host;
            f.Winsock1.remotePort = state.gameServer.port;
            state.loginPending = true;
            f.Winsock1.connect();
        });
        state.loginOn = true;
        state.loginTick = 0;
    } else if (state.proxyType == 5) {
        state.loginOn = false;
        ConnectProxy(f.Winsock1);
    }
}

}  // namespace session
