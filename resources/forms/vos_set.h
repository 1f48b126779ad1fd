#pragma once
// The sound settings dialog: four rows (background music, system sounds,
// effects and voices, dialect), each with a toggle, and OK and Cancel. Its
// controls are placed in pixels.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class VosSet : public platform::Form {
public:
    VosSet();

    platform::ControlArray<platform::Image> Image1;    // the row labels, 0 to 3
    platform::ControlArray<platform::Image> Command2;  // the toggles; 1 to 3 are made at load
    platform::ControlArray<platform::Image> Command1;  // 0 OK, 1 Cancel
};

inline platform::FormSlot<VosSet> vosSet;

}  // namespace forms
