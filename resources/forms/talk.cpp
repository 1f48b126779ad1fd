#include "resources/forms/talk.h"

namespace forms {

Talk::Talk() : platform::Form("Talk"), Text1(*this, "Text1"), Label1(*this, "Label1") {
    setBorderless(true);
    move(0, 0, 5250, 3600);
    setScaleMode(platform::vbPixels);
    Text1.move(5, 5, 340, 230);
    Text1.setBackColor(0x203018);
    Text1.setForeColor(platform::vbYellow);
    Label1.move(331, 6, 14, 14);
    Label1.setAlignment(2);
    Label1.setBackColor(0x203018);
    Label1.setForeColor(platform::vbWhite);
    Label1.setCaption("×");
    Label1.zOrder(0);
}

}  // namespace forms
