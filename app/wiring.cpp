#include "app/wiring.h"

#include "app/wiring_chat.h"
#include "app/wiring_video.h"
#include "app/wiring_video_link.h"
#include "app/wiring_window_chrome.h"
#include "display/score.h"
#include "input/wiring.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/hall_watch.h"
#include "session/leave_table.h"
#include "session/reconnect.h"
#include "session/scheduler.h"
#include "session/socket_events.h"
#include "session/startup.h"

namespace app {

namespace {

void wireScoreBoard(forms::ScoreForm& f) {
    f.onLoad = [&f] { display::ScoreFormLoad(f); };
    f.onMouseDown = [&f](int, int, float, float) { f.startDrag(); };
    f.Image1.onClick = [](int) { display::ScoreCloseClick(); };
}

void wireHistoryBoard(forms::HeroForm& f) {
    f.onLoad = [&f] { display::HeroFormLoad(f); };
    auto drag = [&f](int, int, float, float) { f.startDrag(); };
    f.onMouseDown = drag;
    f.Label1.onMouseDown = drag;
    f.ID.onMouseDown = [&f](int, int, int, float, float) { f.startDrag(); };
    f.Tou.onMouseDown = [&f](int, int, int, float, float) { f.startDrag(); };
    f.Image1.onClick = [](int) { display::HeroCloseClick(); };
    f.Grade.onMouseDown = [](int seat, int, int, float, float) { display::HeroGradeMouseDown(seat); };
    f.Num.onMouseDown = [](int, int, float, float) { display::HeroNumMouseDown(); };
    f.Grade.onDblClick = [](int seat) { display::HeroGradeDblClick(seat); };
    f.Num.onDblClick = [] { display::HeroNumDblClick(); };
}

void wireMainForm(forms::MainForm& f) {
    f.onLoad = session::Form_Load;
    f.onUnload = session::Form_Unload;
    f.TimerBong.onTimer = session::TimerBong_Timer;
    f.TimerKeepAlive.onTimer = session::TimerKeepAlive_Timer;
    f.TimerHallWatch.onTimer = session::TimerHallWatch_Timer;
    f.Winsock1.onDataArrival = session::Winsock1_DataArrival;
    f.Winsock1.onClose = session::Winsock1_Close;
    input::WireTableInput(f);
    wireWindowChrome(f);
    wireChatAndToolbar(f);
    wireVideoPanes(f);
    wireVideoLink(f);
}

void wireExitDialogs() {
    forms::frmExit.wire = [](forms::FrmExit& d) {
        d.onLoad = session::frmExit_Form_Load;
        d.pbCloseMe.onClick = session::frmExit_pbCloseMe_Click;
        d.pbCancel.onClick = session::frmExit_pbCancel_Click;
    };
    forms::frmOtherExit.wire = [](forms::FrmOtherExit& d) {
        d.onLoad = session::frmOtherExit_Form_Load;
        d.imgOK.onClick = session::frmOtherExit_imgOK_Click;
        d.imgCancel.onClick = session::frmOtherExit_imgCancel_Click;
    };
}

void wireReconnect(forms::FrmReconnect& w) {
    w.onLoad = session::frmReconnect_Form_Load;
    w.TimerReconnect.onTimer = session::frmReconnect_TimerReconnect_Timer;
    w.TimerCount.onTimer = session::frmReconnect_TimerCount_Timer;
}

}  // namespace

void wireBoards() {
    forms::scoreForm.wire = wireScoreBoard;
    forms::heroForm.wire = wireHistoryBoard;
}

void wireForms() {
    forms::mainForm.wire = wireMainForm;
    wireExitDialogs();
    wireBoards();
    wireChromeWindows();
    wireChatWindows();
    wirePopOutWindows();
    forms::frmReconnect.wire = wireReconnect;
}

void startClient() {
    // The first touch creates the main window; its load handler is the whole start-up.
    forms::mainForm.get();
}

}  // namespace app
