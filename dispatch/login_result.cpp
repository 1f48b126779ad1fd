// The login result and chat cases of the dispatcher.
#include <algorithm>
#include <cctype>
#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/state.h"
#include "model/hall_window.h"
#include "platform/failure.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/main_form.h"
#include "session/chat_display.h"
#include "session/hall_link.h"
#include "session/state.h"

namespace dispatch {

namespace {

constexpr int addressFirst = 16;
constexpr int addressLast = 115;  // at most 100 characters

std::string WebAddress(const platform::Array<uint8_t, 0, 271>& frame) {
    std::string address;
    for (int i = addressFirst; i <= addressLast && frame(i) != 0; ++i) address += static_cast<char>(frame(i));
    return address;
}

// The web panel opens only pages of the web: an address of any other kind
// (a local file, a script, anything the page could use to reach the player's
// machine) is refused like a page that fails to load.
bool IsWebAddress(const std::string& address) {
    std::string lower = address;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    const bool plain = std::all_of(address.begin(), address.end(),
                                   [](unsigned char c) { return c > 0x20 && c < 0x7F; });
    return scheme && plain;
}

void ShowTwoLines(const std::string& line0, const std::string& line1) {
    session::ClearSystemLines();
    forms::mainForm->Sysmsg(0).addItem(line0);
    if (!line1.empty()) forms::mainForm->Sysmsg(1).addItem(line1);
}

[[noreturn]] void Refused(const std::string& text) {
    session::NotifyHall(session::HM_CONNECT);
    ShowTwoLines(text, "");
    model::RestoreHallWindow();
    platform::endProgram();
}

}  // namespace

void OnLogin(session::MessageInfo& info) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    f.TimerKeepAlive.setEnabled(true);
    forms::frmOtherExit.unload();
    s.juNum = 0;
    s.beforeFirst = -1;
    s.linkActive = 0;

    if (info.value(3) == 1) {
        s.turnRunning = -1;
        ShowTwoLines("连接服务器成功！", "蹲庄、拉庄 底金 × 10   顶庄 底金 × 10");
        if (s.handStarted != 0) return;
        session::NotifyHall(session::HM_SEATED);
        s.turnTime = static_cast<int16_t>(info.value(1) & 15);
        if (s.robotMode != 0) s.turnTime = 1;
        s.f1After = s.rawFrame(9);
        s.webPanelUrl = WebAddress(s.rawFrame);
        if (s.webPanelUrl.empty()) return;
        // From here on a failing statement is skipped: the web panel is an
        // extra, never a reason to lose the login.
        if (!IsWebAddress(s.webPanelUrl)) {
            platform::skipFailure([&] { s.webFailed = -1; });
            platform::skipFailure([&] { f.WebBrowser1.setVisible(false); });
            return;
        }
        platform::skipFailure([&] { f.WebBrowser1.navigate(s.webPanelUrl); });
        platform::skipFailure([&] { f.WebBrowser1.setVisible(true); });
    } else if (info.value(3) == 2) {
        Refused("启动游戏失败，请重新在大厅就座后进入游戏！");
    } else {
        Refused("验证错误，请重新登陆游戏！");
    }
}

void OnChat(session::MessageInfo&) {
    // The text was shown when the frame was read; the table does not change.
}

}  // namespace dispatch
