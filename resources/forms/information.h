#pragma once
// The player card: a small window with one player's profile, shown while
// the mouse rests on a seat's avatar or video pane.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class Information : public platform::Form {
public:
    Information();

    // The row headers: nickname, sex, location, points, credit, logins,
    // disconnects, wins, losses.
    platform::Label Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9;
    // The values, one per row, in the same order.
    platform::ControlArray<platform::Label> Inf;
};

inline platform::FormSlot<Information> information;

}  // namespace forms
