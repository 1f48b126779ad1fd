#pragma once
// The quick-phrase window: two lists of phrases from "chat.ini" beside the
// program, one shown at a time; a double click sends a phrase.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class Huifu : public platform::Form {
public:
    Huifu();

    platform::ListBox List1;  // plain phrases
    platform::ListBox List2;  // phrases with a voice
    platform::Label Label1;   // close: hides the window
};

inline platform::FormSlot<Huifu> huifu;

}  // namespace forms
