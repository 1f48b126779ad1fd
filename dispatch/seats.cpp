#include "dispatch/seats.h"

#include "layout/layout.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "platform/date_time.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace dispatch {

std::string FrameName(const platform::Array<uint8_t, 0, 271>& frame, int first, int last) {
    std::string name;
    for (int i = first; i <= last && frame(i) != 0; ++i) name += static_cast<char>(frame(i));
    return name;
}

void ClearSeat(int16_t r) {
    forms::MainForm& f = *forms::mainForm;
    f.OK(r).setVisible(false);
    f.Tou(r).clearPicture();
    f.Nid(r).setCaption("");
    f.Cash(r).setCaption("");
    f.Level(r).setCaption("");
    model::state.table.custom(r).name.clear();
    session::ClearShownPlayer(session::state.player(r));
}

void ResetWhenOthersReady() {
    forms::MainForm& f = *forms::mainForm;
    if (!(f.OK(1).visible() && f.OK(2).visible() && f.OK(3).visible()) || session::state.handStarted <= 0) return;
    model::LoadResPicture(f.AnNiu(2), model::state.pictures.picButton(6));
    ClearTableForNextHand();
}

void ClearTableForNextHand() {
    layout::ClearTable();
    layout::ResetTableView();
    model::ResetHandState();
    session::state.readySent = -1;
}

void PlaceOverTable(platform::Form& board) {
    forms::MainForm& f = *forms::mainForm;
    board.move(f.left() + (f.Pic1.width() - board.width()) / 2, f.top() + (f.Pic1.height() - board.height()) / 2);
}

void ShowOtherExit(const std::string& text) {
    forms::MainForm& f = *forms::mainForm;
    forms::FrmOtherExit& d = *forms::frmOtherExit;
    d.Label1.setCaption(text);
    d.setTopmost(true);
    d.setTop(f.top() + (f.height() - d.height()) / 2);
    d.setLeft(f.left() + (f.width() - d.width()) / 2);
    d.show();
}

std::string PadRight(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string ClockText() {
    const platform::DateTime t = platform::now();
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

}  // namespace dispatch
