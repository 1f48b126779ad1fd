#include "app/wiring_video.h"

#include "resources/forms/frm_video.h"
#include "resources/forms/main_form.h"
#include "video/pane_tools.h"
#include "video/popout.h"

namespace app {

namespace {

void wirePopOut(forms::FrmVideo& w) {
    w.onLoad = [&w] { video::PopOut_Form_Load(w); };
    w.onMouseDown = [&w](int button, int, float, float) { video::PopOut_Form_MouseDown(w, button); };
    w.ImgCmd.onClick = [&w](int i) { video::PopOut_ImgCmd_Click(w, static_cast<int16_t>(i)); };
}

}  // namespace

void wireVideoPanes(forms::MainForm& f) {
    f.ImCmd.onClick = [](int i) { video::ImCmd_Click(static_cast<int16_t>(i)); };
    f.ImCmd.onMouseMove = [](int i, int, int, float, float) { video::ImCmd_MouseMove(static_cast<int16_t>(i)); };
    f.PicLocal.onMouseMove = [](int, int, int, float, float) { video::PicLocal_MouseMove(); };
    f.ImgShow.onClick = [](int i) { video::ImgShow_Click(static_cast<int16_t>(i)); };
    f.Timer_Zoom.onTimer = video::Timer_Zoom_Timer;
}

void wirePopOutWindows() {
    forms::frm_Local.wire = [](forms::FrmVideo& w) { wirePopOut(w); };
    forms::frm_Remote1.wire = [](forms::FrmVideo& w) { wirePopOut(w); };
    forms::frm_Remote2.wire = [](forms::FrmVideo& w) { wirePopOut(w); };
    forms::frm_Remote3.wire = [](forms::FrmVideo& w) { wirePopOut(w); };
}

}  // namespace app
