#pragma once
// The dialog of a game that ended for others' reasons (the server closed the
// table): return to the hall, or stay at the table until the ready button.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class FrmOtherExit : public platform::Form {
public:
    FrmOtherExit();

    platform::Label Label1;     // the server's text
    platform::Image imgOK;      // return to the hall
    platform::Image imgCancel;  // stay at the table
};

inline platform::FormSlot<FrmOtherExit> frmOtherExit;

}  // namespace forms
