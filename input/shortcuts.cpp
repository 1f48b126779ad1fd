#include "input/shortcuts.h"

#include "chat/chat_windows.h"
#include "dispatch/state.h"
#include "input/state.h"
#include "model/hall_window.h"
#include "model/state.h"
#include "platform/keys.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/huifu.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/state.h"
#include "video/popout.h"

namespace input {

namespace {

constexpr int16_t keyAlt = platform::vbKeyMenu;
constexpr int16_t keyC = 67;

void BossKey() {
    session::State& s = session::state;
    // A second press while the table is hidden keeps the length saved by the first.
    if (s.bossKey == 0) state.turnTimeBeforeBoss = s.turnTime;
    s.bossKey = -1;
    forms::information->hide();
    forms::talk->hide();
    forms::vosSet->hide();
    forms::frmExit->hide();
    forms::heroForm->hide();
    forms::scoreForm->hide();
    s.turnTime = 0;
    forms::mainForm->setWindowState(platform::vbMinimized);  // runs Form_Resize at once
    model::MinimizeHallWindow();
}

// Esc: the exit dialog, centred on the main window, or hidden when it is up.
void ToggleExitDialog(bool toFront) {
    forms::FrmExit& dialog = *forms::frmExit;
    if (dialog.visible()) {
        dialog.hide();
        return;
    }
    const forms::MainForm& f = *forms::mainForm;
    dialog.move(f.left() + (f.width() - dialog.width()) / 2, f.top() + (f.height() - dialog.height()) / 2);
    dialog.Label2.setVisible(dispatch::state.inGame != 0 && session::state.watchMode == 0);
    dialog.show();
    if (toFront) dialog.activate();
}

// The key handling both table pictures share; false when the key was Esc.
bool TableKey(int16_t keyCode, bool fromPic2) {
    if (keyCode == platform::vbKeyF1) BossKey();
    if (keyCode == platform::vbKeyEscape) {
        ToggleExitDialog(fromPic2);
        return false;
    }
    if (AltThenC(keyCode)) chat::ShowTalkWindow();  // shown again when up, never hidden
    return true;
}

void HideSmallWindows() {
    forms::talk->hide();
    forms::huifu->hide();
    forms::scoreForm->hide();
    forms::heroForm->hide();
    forms::vosSet->hide();
    forms::frmExit->hide();
}

}  // namespace

void Pic1_KeyDown(int16_t& keyCode, int16_t /*shift*/) { TableKey(keyCode, false); }

void Pic2_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
    if (TableKey(keyCode, true)) forms::mainForm->Chat.setFocus();
}

void Chat_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
    if (keyCode == platform::vbKeyF1) BossKey();
}

bool AltThenC(int16_t keyCode) {
    auto& altKey = state.altKey;
    if (keyCode == keyAlt) {
        altKey(0) = 1;
    } else if (keyCode == keyC) {
        altKey(1) = 1;
    } else {
        altKey(0) = 0;
        altKey(1) = 0;
    }
    if (altKey(0) != 1 || altKey(1) != 1) return false;
    altKey(0) = 0;
    altKey(1) = 0;
    return true;
}

void Pic1_Click() { HideSmallWindows(); }
void Pic2_Click() { HideSmallWindows(); }

void Form_Resize() {
    forms::MainForm& f = *forms::mainForm;
    if (f.windowState() == platform::vbMinimized) {
        video::CloseShownPopOuts();
        return;
    }
    // In front of every normal window, without staying on top.
    f.setTopmost(true);
    f.setTopmost(false);
    session::State& s = session::state;
    if (s.bossKey != 0) {
        s.bossKey = 0;
        s.turnTime = state.turnTimeBeforeBoss;
    }
    model::MinimizeHallWindow();
    s.timeouts = 0;
}

}  // namespace input
