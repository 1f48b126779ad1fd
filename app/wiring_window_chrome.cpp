#include "app/wiring_window_chrome.h"

#include "input/player_card.h"
#include "input/shortcuts.h"
#include "input/sound_settings.h"
#include "input/web_panel.h"
#include "input/window_frame.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "resources/forms/vos_set.h"

namespace app {

void wireWindowChrome(forms::MainForm& f) {
    f.onResize = input::Form_Resize;
    f.onMouseMove = [](int, int, float, float) { input::Form_MouseMove(); };

    f.Pic1.onKeyDown = [](int16_t& key, int shift) { input::Pic1_KeyDown(key, static_cast<int16_t>(shift)); };
    f.Pic2.onKeyDown = [](int16_t& key, int shift) { input::Pic2_KeyDown(key, static_cast<int16_t>(shift)); };
    f.Chat.onKeyDown = [](int16_t& key, int shift) { input::Chat_KeyDown(key, static_cast<int16_t>(shift)); };
    f.Pic1.onClick = input::Pic1_Click;
    f.Pic2.onClick = input::Pic2_Click;

    f.ImgClose.onClick = [](int i) { input::ImgClose_Click(static_cast<int16_t>(i)); };
    f.ImgClose.onMouseDown = [](int i, int, int, float, float) { input::ImgClose_MouseDown(static_cast<int16_t>(i)); };
    f.ImgClose.onMouseMove = [](int i, int, int, float, float) { input::ImgClose_MouseMove(static_cast<int16_t>(i)); };
    f.ImgClose.onMouseUp = [](int i, int, int, float, float) { input::ImgClose_MouseUp(static_cast<int16_t>(i)); };
    f.ImgMin.onClick = [](int i) { input::ImgMin_Click(static_cast<int16_t>(i)); };
    f.ImgMin.onMouseDown = [](int i, int, int, float, float) { input::ImgMin_MouseDown(static_cast<int16_t>(i)); };
    f.ImgMin.onMouseMove = [](int i, int, int, float, float) { input::ImgMin_MouseMove(static_cast<int16_t>(i)); };
    f.ImgMin.onMouseUp = [](int i, int, int, float, float) { input::ImgMin_MouseUp(static_cast<int16_t>(i)); };
    f.LbMove.onMouseDown = [](int button, int, float, float) { input::LbMove_MouseDown(button); };
    f.LbMove.onMouseMove = [](int, int, float, float) { input::LbMove_MouseMove(); };

    f.Tou.onMouseMove = [](int i, int, int, float, float) { input::Tou_MouseMove(static_cast<int16_t>(i)); };
    f.vshow1.onMouseMove = [](int i, int, int, float, float) { input::vshow1_MouseMove(static_cast<int16_t>(i)); };

    f.WebBrowser1.onDocumentComplete = input::WebBrowser1_DocumentComplete;
    f.WebBrowser1.onNavigateError = input::WebBrowser1_NavigateError;
}

void wireChromeWindows() {
    forms::information.wire = [](forms::Information& card) { card.onLoad = input::Information_Form_Load; };
    forms::vosSet.wire = [](forms::VosSet& d) {
        d.onLoad = input::VosSet_Form_Load;
        d.Command2.onClick = [](int i) { input::VosSet_Command2_Click(static_cast<int16_t>(i)); };
        d.Command1.onClick = [](int i) { input::VosSet_Command1_Click(static_cast<int16_t>(i)); };
    };
}

}  // namespace app
