#include "resources/forms/huifu.h"

#include "resources/forms/form_parts.h"

namespace forms {

Huifu::Huifu() : platform::Form("huifu"), List1(*this, "List1"), List2(*this, "List2"), Label1(*this, "Label1") {
    setBorderless(true);
    move(0, 0, 5250, 3600);
    setScaleMode(platform::vbPixels);
    for (platform::ListBox* list : {&List1, &List2}) {
        list->move(5, 5, 340, 230);
        list->setBackColor(0x203018);
        list->setForeColor(platform::vbYellow);
        list->setFontName("华文新魏");
        list->setFontSize(11);
        list->setToolTipText("双击后发送你想说的话");
    }
    List2.setVisible(false);
    parts::closeCross(Label1, 0x203018);
}

}  // namespace forms
