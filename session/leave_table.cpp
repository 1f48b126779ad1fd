#include "session/leave_table.h"

#include <filesystem>

#include "dispatch/state.h"
#include "layout/layout.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/waits.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/hall_link.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "session/chat_display.h"
#include "session/state.h"
#include "video/popout.h"
#include "video/relay.h"

namespace session {

namespace {

// How long EndTableSession waits for a closed socket to report closed
// before it drops the connection: a dead peer never holds the client.
constexpr double closeWaitSeconds = 1.5;
constexpr int dialogAlpha = 200;

// Runs f on the elements lo..hi of a control array that exist.
template <class Array, class F>
void ForLoaded(Array& array, int lo, int hi, F&& f) {
    for (int i = lo; i <= hi; ++i)
        if (array.exists(i)) f(array(i));
}

void TasksOff() {
    state.sendOn = false;
    state.recvOn = false;
    state.loginOn = false;
    state.blinkOn = false;
    state.linkWatchOn = false;
    state.linkWatchTick = 0;
    state.turnCountOn = false;
    state.readyCountOn = false;
    state.bubbleOn = 0;
}

// The round history and round detail boards are emptied and hidden, so they
// neither stand over the hall nor carry this table's totals to the next. A
// board that was never opened is empty and hidden already.
void ClearBoards() {
    if (forms::heroForm.loaded()) {
        forms::HeroForm& history = *forms::heroForm;
        ForLoaded(history.Tou, 0, 3, [](platform::Image& c) { c.clearPicture(); });
        ForLoaded(history.ID, 0, 3, [](platform::Label& c) { c.setCaption(""); });
        history.Num.clear();
        ForLoaded(history.Grade, 0, 3, [](platform::ListBox& c) { c.clear(); });
        ForLoaded(history.sumScore, 0, 3, [](platform::Label& c) { c.setCaption(""); });
        history.hide();
    }
    if (forms::scoreForm.loaded()) {
        forms::ScoreForm& board = *forms::scoreForm;
        ForLoaded(board.Tou, 0, 3, [](platform::Image& c) { c.clearPicture(); });
        ForLoaded(board.ID, 0, 3, [](platform::Label& c) { c.setCaption(""); });
        ForLoaded(board.State, 0, 7, [](platform::ListBox& c) { c.clear(); });
        board.hide();
    }
}

// Back to the hall after a confirmed leave; a hall that is gone ends the client.
void BackToHall() {
    if (platform::hall::findWindow(model::state.hall.hallTitle) != 0) {
        forms::mainForm->setWindowState(platform::vbMinimized);
        model::RestoreHallWindow();
    } else {
        platform::endProgram();
    }
}

void LeaveAndReset() {
    state.readySent = 0;
    EndTableSession();
    model::ResetHandState();
    layout::ResetTableView();
}

// The two leave dialogs show at the same translucency with the same confirm
// and cancel pictures; only their button width differs.
void DressDialog(platform::Form& d, platform::Image& confirm, platform::Image& cancel, int buttonWidth) {
    d.setAlpha(dialogAlpha);
    confirm.move(confirm.left(), confirm.top(), buttonWidth, 30);
    cancel.move(cancel.left(), cancel.top(), buttonWidth, 30);
    model::LoadResPicture(confirm, model::state.pictures.picDialog(0));
    model::LoadResPicture(cancel, model::state.pictures.picDialog(2));
}

}  // namespace

FrameBytes LeaveFrame() {
    FrameBytes frame{};
    frame[3] = static_cast<uint8_t>(MSG_CONTINUE);
    frame[6] = model::state.table.custom(0).seatMask;
    return frame;
}

void LeaveTable() {
    forms::MainForm& f = *forms::mainForm;
    const FrameBytes frame = LeaveFrame();
    for (int i = 1; i <= 3; ++i) {
        video::state.sendCount(i) = 0;
        video::state.paneClosed(i) = false;
        video::state.paneShown(i) = false;
        ForLoaded(f.PicLocal, i, i, [](auto& c) { c.setVisible(false); });
        ForLoaded(f.ImgShow, i, i, [](auto& c) { c.setVisible(false); });
        ForLoaded(f.ImgKuang, i, i, [](auto& c) { c.setVisible(false); });
        ForLoaded(f.vshow1, i, i, [](auto& c) { c.setVisible(false); });
        video::CloseLink(static_cast<int16_t>(i));
        model::state.table.custom(i).name.clear();
        video::UnloadPopOut(static_cast<int16_t>(i));
    }
    for (int i = 1; i <= 3; ++i) video::state.seatFrame(i).clear();
    if (f.Winsock1.state() == platform::sckConnected)
        f.Winsock1.sendData(platform::Bytes(frame.begin(), frame.end()));
    TasksOff();
    f.TimerBong.setEnabled(false);
    f.TimerKeepAlive.setEnabled(false);
    model::WaitSeconds(state.leaveSlow != 0 ? 0.8f : 0.4f);
}

void EndTableSession() {
    forms::MainForm& f = *forms::mainForm;
    dispatch::state.inGame = 0;
    state.btnDone(2) = true;
    TasksOff();
    f.TimerBong.setEnabled(false);
    f.TimerKeepAlive.setEnabled(false);
    ClearSystemLines();

    f.Winsock1.close();
    state.linkActive = 0;
    const double until = platform::clockSeconds() + closeWaitSeconds;
    while (f.Winsock1.state() == platform::sckConnected && platform::clockSeconds() < until)
        platform::processEvents();
    if (f.Winsock1.state() == platform::sckConnected) f.Winsock1.close();

    for (int i = 0; i <= 3; ++i) {
        ForLoaded(f.Tou, i, i, [](platform::Image& c) { c.clearPicture(); });
        ForLoaded(f.Nid, i, i, [](platform::Label& c) { c.setCaption(""); });
        ForLoaded(f.Cash, i, i, [](platform::Label& c) { c.setCaption(""); });
        ForLoaded(f.Level, i, i, [](platform::Label& c) { c.setCaption(""); });
        model::SeatHand& seat = model::state.table.custom(i);
        seat.name.clear();
        seat.seatMask = 0;
        ClearShownPlayer(state.player(i));
    }
    ClearBoards();
    ForLoaded(f.OK, 0, 3, [](platform::Image& c) { c.setVisible(false); });
    ForLoaded(f.Speak, 0, 2, [](platform::Image& c) { c.setVisible(false); });
    ForLoaded(f.tsSpeak, 0, 2, [](platform::Image& c) { c.setVisible(false); });
    f.Words.setVisible(false);
    forms::talk->Text1.clear();

    state.rings.recvRead = state.rings.recvWrite = 0;
    state.rings.sendRead = state.rings.sendWrite = 0;
    state.otherPlayers = 0;
    dispatch::state.inGame = 0;

    f.VQ_Image.setVisible(false);
    ForLoaded(f.imgKoupai, 0, 1, [](platform::Image& c) { c.setVisible(false); });
    f.Label3.setCaption("");
    state.timeouts = 0;
    state.beforeFirst = -1;

    const std::filesystem::path results = std::filesystem::path(platform::appPath()) / "info.vq";
    std::error_code ignored;
    if (std::filesystem::exists(results, ignored)) std::filesystem::remove(results, ignored);

    state.readySent = 0;
    state.juNum = 0;
    f.setWindowState(platform::vbMinimized);
    f.imgCircle.clearPicture();
}

void frmExit_Form_Load() {
    forms::FrmExit& d = *forms::frmExit;
    DressDialog(d, d.pbCloseMe, d.pbCancel, 65);
    d.Label2.setVisible(dispatch::state.inGame != 0 && state.watchMode == 0);
}

void frmExit_pbCloseMe_Click() {
    if (forms::mainForm->Winsock1.state() == platform::sckConnected) {
        state.linkWatchOn = false;
        state.linkWatchTick = 0;
        LeaveTable();
    }
    LeaveAndReset();
    forms::frmExit.unload();
    BackToHall();
}

void frmExit_pbCancel_Click() {
    forms::frmExit.unload();
}

void frmOtherExit_Form_Load() {
    forms::FrmOtherExit& d = *forms::frmOtherExit;
    DressDialog(d, d.imgOK, d.imgCancel, 70);
    state.leaveAfter = -1;
}

void frmOtherExit_imgOK_Click() {
    LeaveAndReset();
    forms::frmOtherExit.unload();
    BackToHall();
}

void frmOtherExit_imgCancel_Click() {
    state.leaveAfter = -1;
    dispatch::state.inGame = 0;
    state.linkWatchOn = false;
    forms::frmOtherExit.unload();
}

}  // namespace session
