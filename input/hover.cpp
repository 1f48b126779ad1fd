#include "input/hover.h"

#include "input/toolbar.h"
#include "model/state.h"
#include "platform/controls.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "session/state.h"

namespace input {

namespace {

// Tiles rise only during a hand (the ready button spent) and never for a watcher.
bool HoverOn() { return session::state.btnDone(2) && session::state.watchMode == 0; }

void SetPointer(platform::Image& img, int pointer) {
    if (img.mousePointer() != pointer) img.setMousePointer(pointer);
}

}  // namespace

void MJ_Image_MouseMove(int16_t index) {
    forms::MainForm& f = *forms::mainForm;
    model::SeatHand& me = model::state.table.custom(0);
    platform::Image& img = f.MJ_Image(index);
    const float raised = static_cast<float>(me.handY - 10);
    if (img.top() < raised || !HoverOn() || model::HandHasImage(index) == 0) {
        SetPointer(img, platform::vbDefault);
        return;
    }
    SetPointer(img, platform::vbCustom);
    if (img.top() != me.handY) return;
    for (int i = me.firstConcealed; i <= me.firstConcealed + me.concealedCount - 1; ++i) {
        const int16_t other = me.mj(i).ind;
        if (other >= 0 && f.MJ_Image(other).top() == raised) f.MJ_Image(other).setTop(me.handY);
    }
    img.setTop(raised);
}

namespace {

// A raised tile the pointer has left for the bare table comes down; the strip
// the raised tile uncovered still counts as the tile.
void LowerLeftTile(float x, float y) {
    forms::MainForm& f = *forms::mainForm;
    model::SeatHand& me = model::state.table.custom(0);
    if (me.firstConcealed + me.concealedCount - 1 > 20) me.concealedCount = static_cast<int16_t>(21 - me.firstConcealed);
    if (!HoverOn()) return;
    const float raised = static_cast<float>(me.handY - 10);
    for (int i = me.firstConcealed; i <= me.firstConcealed + me.concealedCount - 1; ++i) {
        const int16_t ind = me.mj(i).ind;
        if (ind < 0) continue;
        platform::Image& img = f.MJ_Image(ind);
        if (img.top() != raised) continue;
        const bool under = img.left() < x && x < img.left() + img.width() && img.top() < y &&
                           y < img.top() + img.height() + 10;
        if (!under) {
            img.setTop(me.handY);
            break;
        }
    }
}

}  // namespace

void Pic1_MouseMove(float x, float y) {
    RestoreToolbarButtons();
    LowerLeftTile(x, y);
    platform::Form& card = *forms::information;
    if (card.visible()) card.hide();
}

}  // namespace input
