#include "resources/forms/frm_other_exit.h"

#include "resources/forms/form_parts.h"

namespace forms {

FrmOtherExit::FrmOtherExit()
    : platform::Form("frmOtherExit"),
      Label1(*this, "Label1"),
      imgOK(*this, "imgOK"),
      imgCancel(*this, "imgCancel") {
    setBorderless(true);
    setScaleMode(platform::vbPixels);
    move(0, 0, 4800, 2400);
    setBackColor(0x3A2A1A);
    Label1.move(20, 20, 280, 70);
    Label1.setBackStyle(0);
    Label1.setForeColor(platform::vbWhite);
    Label1.setWordWrap(true);
    parts::pictureButton(imgOK, 55, 110, 70, 30);
    parts::pictureButton(imgCancel, 195, 110, 70, 30);
}

}  // namespace forms
