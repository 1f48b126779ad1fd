#pragma once
// The score board: the item and money lines of one hand, two lists per seat
// under the seat's name and avatar. Borderless; places and sizes in twips.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class ScoreForm : public platform::Form {
public:
    ScoreForm();

    // Element i belongs to relative seat i (0 own, 1 left, 2 top, 3 right).
    platform::ControlArray<platform::Label> ID;    // seat names
    platform::ControlArray<platform::Image> Tou;   // seat avatars
    // State(i): the item lines and totals of seat i; State(i + 4): its final line.
    platform::ControlArray<platform::ListBox> State;
    platform::ControlArray<platform::Image> Image1;  // the close images
};

inline platform::FormSlot<ScoreForm> scoreForm;

}  // namespace forms
