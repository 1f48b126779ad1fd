#include "resources/forms/frm_reconnect.h"

namespace forms {

FrmReconnect::FrmReconnect()
    : platform::Form("frmReconnect"), TimerReconnect(*this, "TimerReconnect", 1000), TimerCount(*this, "TimerCount", 3000) {
    setBorderless(true);
    move(0, 0, 3600, 1200);
}

}  // namespace forms
