#include "resources/forms/talk.h"

namespace forms {

Talk::Talk() : platform::Form("Talk"), Text1(*this, "Text1") {
    setBorderless(true);
    move(0, 0, 5250, 3600);
    setScaleMode(platform::vbPixels);
    Text1.move(5, 5, 340, 230);
    Text1.setBackColor(0x203018);
    Text1.setForeColor(platform::vbYellow);
}

}  // namespace forms
