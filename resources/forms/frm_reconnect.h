#pragma once
// The reconnect window: loaded hidden when the connection is lost during a
// hand and never shown; its two timers drive the silent attempts.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class FrmReconnect : public platform::Form {
public:
    FrmReconnect();

    platform::Timer TimerReconnect;  // 1 s: the countdown to the first attempt
    platform::Timer TimerCount;      // 3 s: one attempt a tick
};

inline platform::FormSlot<FrmReconnect> frmReconnect;

}  // namespace forms
