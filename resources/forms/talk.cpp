#include "resources/forms/talk.h"

#include "resources/forms/form_parts.h"

namespace forms {

Talk::Talk() : platform::Form("Talk"), Text1(*this, "Text1"), Label1(*this, "Label1") {
    setBorderless(true);
    move(0, 0, 5250, 3600);
    setScaleMode(platform::vbPixels);
    Text1.move(5, 5, 340, 230);
    Text1.setBackColor(0x203018);
    Text1.setForeColor(platform::vbYellow);
    parts::closeCross(Label1, 0x203018);
}

}  // namespace forms
