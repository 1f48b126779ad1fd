#include "resources/forms/frm_exit.h"

#include "resources/forms/form_parts.h"

namespace forms {

FrmExit::FrmExit()
    : platform::Form("frmExit"),
      Label1(*this, "Label1"),
      Label2(*this, "Label2"),
      pbCloseMe(*this, "pbCloseMe"),
      pbCancel(*this, "pbCancel") {
    setBorderless(true);
    setScaleMode(platform::vbPixels);
    move(0, 0, 4500, 2250);
    setBackColor(0x3A2A1A);
    Label1.move(40, 30, 220, 20);
    Label1.setBackStyle(0);
    Label1.setForeColor(platform::vbWhite);
    Label1.setFontSize(11);
    Label1.setCaption("您真的要退出吗？");
    Label2.move(40, 60, 220, 20);
    Label2.setBackStyle(0);
    Label2.setForeColor(platform::vbYellow);
    Label2.setCaption("游戏正在进行，逃跑会扣分！");
    Label2.setVisible(false);
    parts::pictureButton(pbCloseMe, 50, 100, 65, 30);
    parts::pictureButton(pbCancel, 185, 100, 65, 30);
}

}  // namespace forms
