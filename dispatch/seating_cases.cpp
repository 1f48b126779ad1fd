// The people at the table: player information and seating, a player who
// left, the table the server closed, and the ready marks.
#include <string>

#include "dispatch/dispatcher.h"
#include "dispatch/encodings.h"
#include "dispatch/seats.h"
#include "dispatch/state.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/waits.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "session/leave_table.h"
#include "session/seating.h"
#include "session/state.h"
#include "video/popout.h"
#include "video/relay.h"

namespace dispatch {

namespace {

constexpr int nameFirst = 16, nameLast = 31;
constexpr int textFirst = 16, textLast = 215;
constexpr int accountFirst = 168, accountLast = 183;
constexpr int readyByte = 208;
constexpr uint8_t ownRecord = 15;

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

// The own camera's preview over the own avatar, when it is not running yet.
void StartCameraPreview() {
    forms::MainForm& f = *forms::mainForm;
    platform::VideoCapture& camera = f.vcap1;
    camera.setVisible(false);
    camera.open();
    camera.setTop(f.Tou(0).top());
    camera.setLeft(f.Tou(0).left());
    camera.setWidth(f.Tou(0).width());
    camera.setHeight(f.Tou(0).height() - 10 * model::state.table.scaleX);
    camera.setCaptureSettingC(true);
    camera.setCaptureSettingB(true);
    camera.setStreamParam(2);
    camera.setCaptureSettingA(false);
    if (camera.startCapture() == 0) {
        video::state.cameraOn = -1;
        f.PicLocal(0).setVisible(true);
        camera.setVisible(true);
        camera.zOrder(0);
    } else {
        video::state.cameraOn = 0;
        camera.setVisible(false);
        layout::PostSysmsg("您没有视频设备或您的视频源正在使用。");
    }
}

// A watcher keeps the four frames; the fourth seats the whole table. False
// while the frame is only kept (or dropped: a watcher's table is seated once).
bool KeepWatcherFrame() {
    session::State& s = session::state;
    for (int i = 0; i <= 3; ++i) {
        session::FrameBytes& slot = s.playerFrames(i);
        if (slot[3] != 0) continue;
        for (int b = 0; b < session::frameBytes; ++b) slot[static_cast<std::size_t>(b)] = s.rawFrame(b);
        if (i < 3) return false;
        session::SeatPlayers();
        return true;
    }
    return false;
}

// The seat field 0: another player's record, placed by login name at the
// first free seat. -1 when the frame places nobody: the player sits there
// already, or every place is taken by others (the own seat is never given
// away).
int16_t PlaceByName(const std::string& name) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    int16_t r = 1;
    if (s.otherPlayers > 0) {
        for (int16_t i = 1; i <= 3; ++i)
            if (!f.Nid(i).caption().empty() && model::state.table.custom(i).name == name) return -1;
        r = -1;
        for (int16_t i = 1; i <= 3 && r < 0; ++i)
            if (f.Nid(i).caption().empty()) r = i;
        if (r < 0) return -1;
    }
    model::state.table.custom(r).name = name;
    video::RequestSeatVideo(r);
    if (++s.otherPlayers == 3) {
        f.setWindowState(platform::vbNormal);
        model::MinimizeHallWindow();
        f.activate();
    }
    return r;
}

// The remote panes start hidden again for the seated game.
void ResetRemotePanes() {
    forms::MainForm& f = *forms::mainForm;
    for (int16_t k = 1; k <= 3; ++k) {
        video::state.paneClosed(k) = false;
        video::state.paneShown(k) = false;
        f.PicLocal(k).setVisible(false);
        f.ImgShow(k).setVisible(false);
        f.ImgKuang(k).setVisible(false);
        f.vshow1(k).setVisible(false);
        video::UnloadPopOut(k);
    }
}

// The avatar, name, coin and title of seat r on the table and on both boards.
void ShowSeat(int16_t r) {
    forms::MainForm& f = *forms::mainForm;
    const session::PlayerInfo& p = session::state.player(r);
    const std::string& picture = model::state.pictures.picAvatar(session::AvatarIndex(p.avatar));
    model::LoadResPicture(f.Tou(r), picture);
    f.Nid(r).setCaption("[" + p.tag + "] " + p.nick);
    f.Cash(r).setCaption(session::CoinsText(p.coins) + "金币");
    f.Level(r).setCaption(p.title);
    forms::scoreForm->ID(r).setCaption(p.nick);
    model::LoadResPicture(forms::scoreForm->Tou(r), picture);
    forms::heroForm->ID(r).setCaption(p.nick);
    model::LoadResPicture(forms::heroForm->Tou(r), picture);
}

}  // namespace

void OnPlayerInfo(session::MessageInfo& info) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    info.seat &= 0x0F;
    s.leaveAfter = 0;
    if (s.watchMode != 0 && !KeepWatcherFrame()) return;
    // A seat field that names no seat is no record of this table.
    const uint8_t field = info.seat;
    if (field != ownRecord && field != 0 && field != 1 && field != 2 && field != 4 && field != 8) return;
    const std::string name = FrameName(s.rawFrame, accountFirst, accountLast);
    int16_t& gameStartSeen = layout::state.gameStartSeen;
    if (gameStartSeen == -1) ++state.seatMsgCount;

    const uint8_t own = model::state.table.custom(0).seatMask;
    int16_t r = 0;
    bool seatIt = true;
    if (field == ownRecord) {
        s.btnDone(2) = false;
    } else if (field != 0) {
        ResetRemotePanes();
        // The own seat's seated record is only counted.
        if (field == own)
            seatIt = false;
        else
            r = RelativeSeat(own, field);
    } else {
        r = PlaceByName(name);
        if (r < 0) return;
    }

    if (seatIt) {
        model::state.table.custom(r).name = name;
        if (r == 0 && video::state.cameraOn == 0) StartCameraPreview();
        if (s.rawFrame(readyByte) == 1) {
            f.OK(r).setVisible(true);
            f.OK(r).zOrder(0);
        }
        session::DecodePlayerInfo(s.player(r), s.rawFrame);
        ResetWhenOthersReady();
        ShowSeat(r);
        if (s.otherPlayers == 3 && s.readySent == 0) {
            ClearTableForNextHand();
            f.Sysmsg(0).clear();
            f.Sysmsg(0).addItem("游戏将在15秒内开始");
        }
    }

    if (gameStartSeen == -1 && state.seatMsgCount == 4) {
        gameStartSeen = 0;
        state.seatMsgCount = 5;
        layout::AnimateSeatDraw(model::BitToIndex(own));
        layout::ShowCompass();
        s.btnDone(5) = false;
        s.btnDone(6) = false;
        AssignVoices();
    }
}

void OnPlayerLeft(session::MessageInfo&) {
    session::State& s = session::state;
    forms::MainForm& f = *forms::mainForm;
    const std::string name = FrameName(s.rawFrame, nameFirst, nameLast);
    // An empty name names nobody, not even an own seat that has no name yet.
    // The own name ends the client at once, once the hall the seating
    // minimised is back.
    if (!name.empty() && name == model::state.table.custom(0).name) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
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
        video::HidePopOut(i);
    }
    // The leaver's links go, in whichever relay slots they are: slots are
    // not seats.
    video::CloseLinksOf(name);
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
