#pragma once
// The quit dialog: confirm leaves the table and returns to the hall.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class FrmExit : public platform::Form {
public:
    FrmExit();

    platform::Label Label1;     // "您真的要退出吗？"
    platform::Label Label2;     // the warning, shown only during a hand to a player
    platform::Image pbCloseMe;  // confirm
    platform::Image pbCancel;   // cancel
};

inline platform::FormSlot<FrmExit> frmExit;

}  // namespace forms
