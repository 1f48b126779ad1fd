#pragma once
// The chat window: the table's chat history list.
#include "platform/controls.h"
#include "platform/forms.h"

namespace forms {

class Talk : public platform::Form {
public:
    Talk();

    platform::ListBox Text1;  // the chat history, 46 display columns a line
    platform::Label Label1;   // close: hides the window
};

inline platform::FormSlot<Talk> talk;

}  // namespace forms
