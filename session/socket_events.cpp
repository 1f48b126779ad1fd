#include "session/socket_events.h"

#include "model/hall_window.h"
#include "model/state.h"
#include "platform/failure.h"
#include "resources/forms/main_form.h"
#include "session/proxy.h"
#include "session/scheduler.h"
#include "session/state.h"

namespace session {

void AppendToReceiveRing(const platform::Bytes& bytes) {
    Rings& r = state.rings;
    for (uint8_t b : bytes) {
        r.recvRing(r.recvWrite) = b;
        r.recvWrite = (r.recvWrite + 1) % ringSize;
        if (r.recvWrite == r.recvRead) {
            model::RestoreHallWindow();
            platform::endProgram();
        }
    }
    state.recvOn = true;
    state.recvTick = 0;
}

void Winsock1_DataArrival(long /*bytesTotal*/) {
    const platform::Bytes chunk = forms::mainForm->Winsock1.getData();
    if (!chunk.empty()) LinkHeard();
    if (state.tunnelUp == 0) {
        ProxyDataArrival(chunk);
        return;
    }
    AppendToReceiveRing(chunk);
}

void Winsock1_Close() {
    forms::mainForm->Winsock1.close();
}

void TimerKeepAlive_Timer() {
    MessageInfo info;
    info.itype = MSG_KEEPALIVE;
    info.seat = model::state.table.custom(0).seatMask;
    QueueFrame(info);
}

}  // namespace session
