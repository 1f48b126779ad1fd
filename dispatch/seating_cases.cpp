// The people at the table: a player who left, the table the server closed,
// and the ready marks.
#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/seats.h"
#include "dispatch/state.h"
#include "model/state.h"
#include "model/waits.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "resources/forms/main_form.h"
#include "session/leave_table.h"
#include "session/state.h"
#include "video/relay.h"

namespace dispatch {

namespace {

constexpr int nameFirst = 16, nameLast = 31;
constexpr int textFirst = 16, textLast = 215;

// The remote video pane of seat i hidden and its sending state started afresh.
void ClosePane(int16_t i) {
    forms::MainForm& f = *forms::mainForm;
    f.vshow1(i).setVisible(false);
    f.PicLocal(i).setVisible(false);
    f.ImgKuang(i).setVisible(false);
    f.ImgShow(i).setVisible(false);
    video::state.paneShown(i) = false;
    video::state.paneClosed(i) = false;
    video::state.sendCount(i) = 0;
}

}  // namespace

void OnPlayerLeft(session::MessageInfo&) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    const std::string name = FrameName(s.rawFrame, nameFirst, nameLast);
    // An empty name names nobody, not even an own seat that has no name yet.
    if (!name.empty() && name == model::state.table.custom(0).name) platform::endProgram();
    s.readyCountOn = false;
    for (int16_t i = 1; i <= 3; ++i) {
        if (name.empty() || model::state.table.custom(i).name != name) continue;
        s.readySent = 0;
        --s.otherPlayers;
        const std::string nick = s.player(i).nick;
        ClearSeat(i);
        f.Sysmsg(0).clear();
        f.Sysmsg(0).addItem(nick + "退出了游戏 " + ClockText());
        ClosePane(i);
        // The relay's link of the seat goes with its player.
        video::CloseLink(i);
    }
    if (s.watchMode != 0) {
        platform::messageBox("有用户退出，旁观结束！");
        platform::endProgram();
    }
}

void OnTableClosed(session::MessageInfo&) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    s.linkWatchOn = false;
    s.readyCountOn = false;
    state.inGame = 0;
    model::SleepSeconds(2);
    s.lossHandled = -1;
    std::string gbk;
    for (int i = textFirst; i <= textLast && s.rawFrame(i) != 0; ++i) gbk += static_cast<char>(s.rawFrame(i));
    const std::string text = platform::fromGbk(gbk);
    for (int i = 0; i <= 3; ++i) f.Tou(i).clearPicture();
    ShowOtherExit(text);
    session::LeaveTable();
}

void OnPlayerReady(session::MessageInfo& info) {
    forms::MainForm& f = *forms::mainForm;
    const std::string name = FrameName(session::state.rawFrame, nameFirst, nameLast);
    if (info.value(3) == 1)
        for (int i = 0; i <= 3; ++i)
            if (!f.Nid(i).caption().empty() && model::state.table.custom(i).name == name) {
                f.OK(i).setVisible(true);
                f.OK(i).zOrder(0);
            }
    ResetWhenOthersReady();
}

}  // namespace dispatch
