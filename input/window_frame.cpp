#include "input/window_frame.h"

#include "input/toolbar.h"
#include "platform/keys.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/huifu.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/state.h"

namespace input {

namespace {

constexpr int normalPicture = 1;
constexpr int hoverPicture = 2;
constexpr int pressedPicture = 3;

// One piece of the skin: where it goes on the window and where it comes from.
struct SkinPiece {
    float x, y, width, height;
    float srcX, srcY, srcWidth, srcHeight;
};

void ShowButtonPicture(platform::ControlArray<platform::Image>& button, int picture) {
    button(0).setPicture(button(picture).pictureData());
}

// Both buttons back to normal, once after a hover.
void RestoreTitleButtons() {
    int16_t& normal = session::state.titleButtonsNormal;
    if (normal != 0) return;
    normal = -1;
    forms::MainForm& f = *forms::mainForm;
    ShowButtonPicture(f.ImgClose, normalPicture);
    ShowButtonPicture(f.ImgMin, normalPicture);
}

void Hover(platform::ControlArray<platform::Image>& button) {
    int16_t& normal = session::state.titleButtonsNormal;
    if (normal != -1) return;
    ShowButtonPicture(button, hoverPicture);
    normal = 0;
}

}  // namespace

void DrawWindowFrame() {
    forms::MainForm& f = *forms::mainForm;
    const float w = f.width();
    const float h = f.height();
    const SkinPiece pieces[] = {
        {0, 0, 120, 300, 0, 0, 120, 300},                     // top-left corner
        {120, 0, w - 240, 300, 120, 0, 120, 300},             // top edge
        {w - 120, 0, 120, 300, 570, 0, 120, 300},             // top-right corner
        {0, 300, 120, h - 420, 0, 300, 120, 2880},            // left edge
        {w - 120, 300, 120, h - 420, 570, 300, 120, 2880},    // right edge
        {0, h - 120, 120, 120, 0, 3180, 120, 120},            // bottom-left corner
        {120, h - 120, w - 240, 120, 120, 3180, 120, 120},    // bottom edge
        {w - 120, h - 120, 120, 120, 570, 3180, 120, 120},    // bottom-right corner
    };
    const platform::Bytes& skin = f.Skin.pictureData();
    for (const SkinPiece& p : pieces)
        f.paintPicture(skin, p.x, p.y, p.width, p.height, p.srcX, p.srcY, p.srcWidth, p.srcHeight);

    // The window's icon is the one its definition gives ImgIcon.
    if (f.ImgIcon.hasPicture()) {
        f.ImgIcon.setStretch(true);
        f.ImgIcon.move(50, 50, 240, 240);
    }
    platform::Image& close = f.ImgClose(0);
    close.move(f.scaleWidth() - close.width() - 70, 25);
    close.setPicture(f.ImgClose(normalPicture).pictureData());
    close.zOrder(0);
    platform::Image& minimise = f.ImgMin(0);
    minimise.move(close.left() - minimise.width() - 30, 25);
    minimise.setPicture(f.ImgMin(normalPicture).pictureData());
    minimise.zOrder(0);
    f.LbMove.move(290, 0, minimise.left() - 290, close.height() + 50);
    f.lcaption.move(300, 25);
    f.lcaption.setForeColor(platform::vbWhite);
}

void ImgClose_Click(int16_t index) {
    if (index == 0) AnNiu_Click(8);  // the toolbar's exit button
}

void ImgClose_MouseDown(int16_t index) {
    if (index == 0) ShowButtonPicture(forms::mainForm->ImgClose, pressedPicture);
}
void ImgClose_MouseMove(int16_t index) {
    if (index == 0) Hover(forms::mainForm->ImgClose);
}
void ImgClose_MouseUp(int16_t index) {
    if (index == 0) ShowButtonPicture(forms::mainForm->ImgClose, hoverPicture);
}

// Only the main window: the hall stays as it is (unlike the boss key).
void ImgMin_Click(int16_t index) {
    if (index == 0) forms::mainForm->setWindowState(platform::vbMinimized);
}
void ImgMin_MouseDown(int16_t index) {
    if (index == 0) ShowButtonPicture(forms::mainForm->ImgMin, pressedPicture);
}
void ImgMin_MouseMove(int16_t index) {
    if (index == 0) Hover(forms::mainForm->ImgMin);
}
void ImgMin_MouseUp(int16_t index) {
    if (index == 0) ShowButtonPicture(forms::mainForm->ImgMin, hoverPicture);
}

void LbMove_MouseDown(int button) {
    if (button != platform::vbLeftButton) return;
    forms::talk->hide();
    forms::huifu->hide();
    forms::scoreForm->hide();
    forms::heroForm->hide();
    forms::vosSet->hide();
    forms::MainForm& f = *forms::mainForm;
    f.LbMove.setMousePointer(platform::vbSizeAll);
    f.startDrag();
}

void LbMove_MouseMove() {
    forms::mainForm->LbMove.setMousePointer(platform::vbArrow);
    RestoreTitleButtons();
}

void Form_MouseMove() { RestoreTitleButtons(); }

}  // namespace input
