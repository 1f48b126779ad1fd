#pragma once
// The round history board: one row per hand, the hand numbers in one list and
// each seat's amount in its own, each seat's running total below.
// Borderless; places and sizes in twips.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class HeroForm : public platform::Form {
public:
    HeroForm();

    platform::Label Label1;                          // the hint
    platform::ControlArray<platform::Image> Tou;     // seat avatars
    platform::ControlArray<platform::Label> ID;      // seat names
    platform::ListBox Num;                           // hand numbers, one row per hand
    platform::ControlArray<platform::ListBox> Grade; // amount of seat i per hand
    platform::Label Label2;                          // "输赢总分："
    platform::ControlArray<platform::Label> sumScore;  // running total of seat i
    platform::ControlArray<platform::Image> Image1;  // the close images
};

inline platform::FormSlot<HeroForm> heroForm;

}  // namespace forms
