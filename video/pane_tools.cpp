#include "video/pane_tools.h"

#include "model/image_resource.h"
#include "model/state.h"
#include "resources/forms/frm_video.h"
#include "resources/forms/main_form.h"
#include "video/album.h"
#include "video/popout.h"
#include "video/relay.h"

namespace video {

PaneToolsState paneTools;

namespace {

platform::Timer& paneTimer(forms::MainForm& f, int16_t seat) {
    switch (seat) {
    case 1: return f.Timer_Vshow1;
    case 2: return f.Timer_Vshow2;
    default: return f.Timer_Vshow3;
    }
}

// The own pane's tooltip box: text and width in table pixels at scale 1.
struct Tip {
    const char* text;
    float width;
};
constexpr Tip ownTips[4] = {{"像册", 28}, {"放大", 28}, {"拍照", 28}, {musicPluginName, 54}};

void showPicture(int16_t index, const std::string& id) {
    // A failed write keeps the icon's picture.
    model::LoadResPicture(forms::mainForm->ImCmd(index), id);
}

}  // namespace

std::string RestPicture(int16_t index) {
    const auto& t = model::state.pictures;
    if (index == 0) return "863";
    if (index <= 3) return t.picVideoCmd(index);
    switch (index % 4) {
    case 0: return t.picVideoCmd(0);
    case 1: return t.picVideoCmd(1);
    case 2: return t.picVideoCmd(2);
    default: return t.picVideoCmd(8);
    }
}

std::string HoverPicture(int16_t index) {
    const auto& t = model::state.pictures;
    if (index == 0) return "864";
    if (index <= 3) return t.picVideoCmd(index + 4);
    switch (index % 4) {
    case 0: return t.picVideoCmd(4);
    case 1: return t.picVideoCmd(5);
    case 2: return t.picVideoCmd(6);
    default: return t.picVideoCmd(9);
    }
}

void ImCmd_Click(int16_t index) {
    if (index < 0 || index > 15) return;
    const int16_t pane = static_cast<int16_t>(index / 4);
    switch (index % 4) {
    case 0:
        if (pane == 0) AlbumAction();
        else ClosePane(pane);
        break;
    case 1: ZoomPopOut(pane); break;
    case 2: Snapshot(pane); break;
    default:
        if (pane == 0) MusicPluginLauncher();
        // The add-friend icons of the other panes do nothing.
        break;
    }
}

void ZoomPopOut(int16_t seat) {
    if (PopOutShown(seat)) {
        // Unloaded, so the next opening starts from the normal size.
        ClosePopOut(seat);
        return;
    }
    forms::FrmVideo& w = PopOut(seat);
    w.show();
    w.setTopmost(true);
    forms::MainForm& m = *forms::mainForm;
    const float H = m.height(), W = m.width(), T = m.top(), L = m.left();
    const float h = w.height(), wd = w.width();
    const float top = seat == 0 ? (H - h) / 2 + T + 0.2f * H : (H - h) / 2 + T - 0.2f * H;
    const float shift[4] = {-0.2f * W, -0.25f * W, 0, 0.25f * W};
    w.setTop(top);
    w.setLeft((W - wd) / 2 + L + shift[seat]);
    state.zoomSeat = seat;
    m.Timer_Zoom.setEnabled(true);
}

void ClosePane(int16_t seat) {
    if (state.paneClosed(seat)) return;
    state.paneClosed(seat) = true;
    forms::MainForm& f = *forms::mainForm;
    f.PicLocal(seat).setVisible(false);
    f.vshow1(seat).setVisible(false);
    f.ImgKuang(seat).setVisible(false);
    // Hidden, not unloaded: it keeps its size and place for the next zoom.
    if (PopOutShown(seat)) HidePopOut(seat);
    f.ImgShow(seat).setVisible(true);
}

void ImgShow_Click(int16_t index) {
    if (index < 1 || index > 3) return;
    state.paneClosed(index) = false;
    forms::MainForm& f = *forms::mainForm;
    f.ImgKuang(index).setVisible(true);
    f.PicLocal(index).setVisible(true);
    f.vshow1(index).setVisible(true);
    // The viewer covers the re-open icon, which stays where it is.
    f.vshow1(index).zOrder(0);
    paneTimer(f, index).setEnabled(true);
}

void ImCmd_MouseMove(int16_t index) {
    if (index < 0 || index > 15) return;
    if (!paneTools.imCmdHover(index)) {
        paneTools.imCmdHover(index) = true;
        showPicture(index, HoverPicture(index));
    }
    if (index > 3) return;
    forms::MainForm& f = *forms::mainForm;
    const float sx = model::state.table.scaleX, sy = model::state.table.scaleY;
    platform::TextBox& tip = f.Tiplbl;
    platform::PictureBox& strip = f.PicLocal(0);
    const platform::Image& icon = f.ImCmd(index);
    tip.setWidth(ownTips[index].width * sx);
    tip.setText(ownTips[index].text);
    // The icons lie in the strip's own units; the box starts at the icon's
    // right edge, in the table's.
    const float toTable = f.Pic1.unitsPerPixel() / strip.unitsPerPixel();
    tip.setLeft(strip.left() + (icon.left() + icon.width()) * toTable);
    tip.setTop(strip.top() + 10 * sy);
    tip.setVisible(true);
    tip.zOrder(0);
}

void PicLocal_MouseMove() {
    forms::MainForm& f = *forms::mainForm;
    if (f.Tiplbl.visible()) f.Tiplbl.setVisible(false);
    const int16_t order[16] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 7, 11, 15};
    for (int16_t i : order) {
        if (!paneTools.imCmdHover(i)) continue;
        paneTools.imCmdHover(i) = false;
        showPicture(i, RestPicture(i));
    }
}

}  // namespace video
