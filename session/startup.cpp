#include "session/startup.h"

#include <cmath>
#include <cstdlib>

#include "input/window_frame.h"
#include "layout/layout.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/single_instance.h"
#include "platform/vb_math.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/frm_other_exit.h"
#include "resources/forms/frm_reconnect.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/huifu.h"
#include "resources/forms/information.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/hall_link.h"
#include "session/proxy.h"
#include "session/state.h"
#include "video/popout.h"
#include "video/relay.h"

namespace session {

namespace {

constexpr const char* defaultHallTitle = "Vantor山庄";
constexpr int nameFirst = 16;
constexpr int nameLength = frameSize - nameFirst;  // the credential then covers its tail
constexpr int keyFirst = 32;
constexpr int keyLength = 260 - keyFirst;  // up to the session token
constexpr int32_t highestPort = 65535;
constexpr int relayPort = 8888;

std::string Trim(const std::string& text) {
    const std::size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    const std::size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number that starts at `at`: a sign, digits with
// an optional point and fraction (or a point and a fraction), and an
// exponent if one follows whole. 0 when no number starts there.
std::size_t NumberLength(const std::string& text, std::size_t at) {
    const std::size_t n = text.size();
    std::size_t i = at;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < n && IsDigit(text[i])) ++i;
        return i - from;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() > 0) {
        if (i < n && text[i] == '.') {
            ++i;
            digits();
        }
    } else if (i < n && text[i] == '.') {
        ++i;
        if (digits() == 0) return 0;
    } else {
        return 0;
    }
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t mantissaEnd = i++;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) i = mantissaEnd;  // a bare "e" is not part of the number
    }
    return i - at;
}

std::size_t SkipBlanks(const std::string& text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    return at;
}

// A numeric field: blanks around a decimal number (sign, fraction and
// exponent allowed); anything else is a type mismatch.
double ToNumber(const std::string& field) {
    const std::size_t start = SkipBlanks(field, 0);
    const std::size_t length = NumberLength(field, start);
    if (length == 0 || SkipBlanks(field, start + length) != field.size())
        platform::fail(platform::FailureKind::TypeMismatch, "not a number: " + field);
    return std::strtod(field.c_str(), nullptr);
}

// A numeric field as a 16-bit integer, rounded half to even; a number that
// does not fit is an overflow.
int16_t ToInteger(const std::string& field) { return platform::cint(ToNumber(field)); }

// A port field, rounded as ToInteger does, from lowest to 65535: every TCP
// port (a hall hands out ports above 32767 as readily as below). Any other
// number is an overflow.
int32_t ToPort(const std::string& field, int32_t lowest) {
    const int32_t port = platform::clng(ToNumber(field));
    if (port < lowest || port > highestPort) platform::fail(platform::FailureKind::Overflow, "not a port: " + field);
    return port;
}

// The number at the start of a text, after blanks (0 when there is none).
double LeadingNumber(const std::string& text) {
    const std::size_t start = SkipBlanks(text, 0);
    const std::size_t length = NumberLength(text, start);
    return length == 0 ? 0 : std::strtod(text.substr(start, length).c_str(), nullptr);
}

void SetTableTitle(const std::string& title) {
    platform::Label& location = forms::mainForm->Location;
    if (model::state.table.scaleX < 1.0f) location.setFontSize(10);
    if (platform::characterCount(title) > 10) location.setFontSize(location.fontSize() - 2);
    location.setCaption(title);
}

void WriteField(FrameBytes& frame, int first, int room, const std::string& text) {
    const auto characters = platform::utf8Characters(text);
    if (characters.size() > static_cast<std::size_t>(room))
        platform::fail(platform::FailureKind::Subscript, "login field longer than " + std::to_string(room));
    int at = first;
    for (const std::string& ch : characters) {
        const std::string code = platform::toGbk(ch);
        if (code.size() != 1 || (code == "?" && ch != "?"))
            platform::fail(platform::FailureKind::Overflow, "a login character that takes two bytes");
        frame[static_cast<std::size_t>(at++)] = static_cast<uint8_t>(code[0]);
    }
}

void ClearTasks() {
    state.sendOn = state.recvOn = state.loginOn = state.blinkOn = false;
    state.linkWatchOn = state.turnCountOn = state.readyCountOn = false;
    state.linkWatchTick = 0;
    state.bubbleOn = 0;
}

void StartUp() {
    forms::MainForm& f = *forms::mainForm;
    if (platform::previousInstanceRunning()) {
        platform::messageBox("Dorvana麻将游戏已经运行！", "警告", platform::MB_OK);
        model::RestoreHallWindow();
        platform::endProgram();
    }
    // While this copy holds the folder's lock no other copy runs from it: a
    // scratch file of another process is what a copy killed in the middle of
    // a save left behind. Without the lock (a lock file that cannot be made,
    // a folder whose file system refuses locks) another copy may be saving
    // there right now, and its scratch files stay.
    if (platform::instanceLockHeld()) platform::profile::removeLeftScratchFiles(platform::appPath());
    // No hall title is known yet: this restores nothing.
    model::RestoreHallWindow();
    state.beforeFirst = -1;
    state.robotMode = 0;
    state.turnTime = 8;
    state.titleButtonsNormal = -1;

    FitToScreen();

    state.webFailed = 0;
    ClearTasks();
    state.linkActive = 0;

    state.musicOn = state.effectToggle = -1;
    model::state.sound.soundOn = -1;
    model::InitSoundFiles();
    if (model::state.sound.soundOn == -1) {
        model::InitSound();
        model::StopWave();
        model::PlayWave(model::state.sound.soundFile(1), 1);
        model::SetWaveVolume(3000);
    }
    state.readySent = 0;
    state.idleRuns = 0;
    state.chatBlink = 0;
    state.otherPlayers = 0;
    state.handStarted = 0;

    model::InitPicIds();
    layout::LayoutTable();

    state.juNum = 0;
    state.handOpen = 0;
    state.lastInd = -1;
    state.blinkPrev = -1;

    const std::string line = Trim(platform::commandLine());
    if (line.empty()) {
        platform::messageBox("本游戏需从游戏大厅中启动！", "警告", platform::MB_OK);
        platform::endProgram();
    }
    ReadCommandLine(line);

    video::RelayLogin(state.gameServer.host, relayPort, 3, model::state.table.custom(0).name);

    f.Sysmsg(0).clear();
    f.Sysmsg(0).addItem("正在连接服务器...");

    f.TimerBong.setEnabled(false);
    state.tunnelUp = -1;
    state.loginFrame = BuildLoginFrame(model::state.table.custom(0).name, state.loginKey);

    ConnectGameServer();
    f.show();

    if (state.robotMode != 0) {
        // ReadCommandLine has switched robot mode on and kept field 12.
        f.setCaption(state.robotCaption);
        state.turnTime = 1;
    } else {
        model::state.hall.hallTitle = defaultHallTitle;
    }

    layout::LayoutTablePanels();

    model::state.table.custom(0).seatMask = 0;
    state.leaveSlow = 0;
    state.leaveAfter = 0;
    if (state.watchMode != 0) state.juNum = 0;
    model::state.log.logBanner = 0;

    state.oldWndProc = f.setWindowProc(HallWindowProc);
    f.TimerHallWatch.setEnabled(true);
}

}  // namespace

void ConnectGameServer() {
    forms::MainForm& f = *forms::mainForm;
    if (state.proxyType == 0) {
        f.Winsock1.remoteHost = state.gameServer.host;
        f.Winsock1.remotePort = state.gameServer.port;
        state.loginPending = true;
        f.Winsock1.connect();
        f.TimerBong.setEnabled(true);
        state.loginOn = true;
        state.loginTick = 0;
    } else if (state.proxyType == 5) {
        state.loginOn = false;
        ConnectProxy(f.Winsock1);
    }
}

void ReadCommandLine(const std::string& line) {
    state.watchMode = line.back() != '$' ? -1 : 0;
    std::string rest = line;
    for (int field = 1; field <= 13; ++field) {
        const std::size_t end = rest.find('$');
        if (end == std::string::npos) break;
        const std::string value = rest.substr(0, end);
        rest = rest.substr(end + 1);
        switch (field) {
        case 1: model::state.table.custom(0).name = value; break;
        case 2: state.loginKey = value; break;
        case 3: state.gameServer.host = value; break;
        case 4: state.gameServer.port = ToPort(value, 1); break;
        case 5:
            SetTableTitle(value);
            if (state.watchMode != 0) state.player(0).userId = LeadingNumber(rest);
            break;
        case 6: state.proxyType = ToInteger(value); break;
        case 7: state.proxyServer.host = value; break;
        // A direct connection's line carries 0 here.
        case 8: state.proxyServer.port = ToPort(value, 0); break;
        case 9:
            state.proxyUser = value;
            state.proxyUserLength = platform::narrowByte(static_cast<int64_t>(platform::characterCount(value)));
            break;
        case 10:
            state.proxyPassword = value;
            state.proxyPasswordLength = platform::narrowByte(static_cast<int64_t>(platform::characterCount(value)));
            break;
        case 11:
            if (LeadingNumber(value) == 1) state.robotMode = -1;
            break;
        case 12: model::state.hall.hallTitle = value; break;
        case 13: state.robotCaption = value; break;
        }
    }
}

FrameBytes BuildLoginFrame(const std::string& name, const std::string& key) {
    FrameBytes frame{};
    frame[2] = 0;
    frame[3] = static_cast<uint8_t>(MSG_LOGIN);
    WriteField(frame, nameFirst, nameLength, name);
    WriteField(frame, keyFirst, keyLength, key);
    return frame;
}

void FitToScreen() {
    forms::MainForm& f = *forms::mainForm;
    const platform::ScreenSize screen = platform::screenSize();
    const float screenWidth = static_cast<float>(screen.width * platform::twipsPerPixel);
    const float screenHeight = static_cast<float>(screen.height * platform::twipsPerPixel);

    if (screen.height > 768) {
        f.setHeight(11940);
        f.setTop(0);
        input::DrawWindowFrame();
        f.Pic1.setHeight(f.height() - 420);
        f.Pic1.setTop(300);
    } else {
        f.setHeight(screenHeight);
        f.setTop(0);
        f.Pic1.setHeight(f.height());
        f.Pic1.setTop(0);
    }
    if (screen.width > 1024) {
        f.setWidth(15600);
        f.setLeft(0);
        input::DrawWindowFrame();
        f.Pic1.setWidth(f.width() - 240);
        f.Pic1.setLeft(120);
    } else {
        f.setWidth(screenWidth);
        f.setLeft(0);
        f.Pic1.setWidth(f.width());
        f.Pic1.setLeft(0);
    }

    model::Table& table = model::state.table;
    if (screen.height >= 768 && screen.width >= 1024) {
        table.scaleX = table.scaleY = 1.0f;
    } else {
        table.scaleY = 600.0f / 768.0f;
        table.scaleX = 800.0f / 1024.0f;
        f.Pic1.clearPicture();
        if (f.Pic2.hasPicture()) f.Pic1.setPicture(f.Pic2.pictureData());
        f.Pic1.zOrder(1);
        f.Host.move(6, 192);
        f.Zhuang.move(45, 192);
        f.Sysmsg(0).setFontSize(8);
        f.Sysmsg(1).setFontSize(8);
    }
}

void Form_Load() {
    try {
        StartUp();
    } catch (const std::exception&) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

void Form_Unload(int& /*cancel*/) {
    forms::MainForm& f = *forms::mainForm;
    f.setWindowProc(state.oldWndProc);
    if (state.musicOn != 0) platform::skipFailure([] { model::StopMusic(); });
    if (model::state.sound.soundOn != 0) platform::skipFailure([] { model::StopWave(); });
    video::RelayLogout();
    if (video::state.cameraOn == -1) {
        f.vcap1.stopCapture();
        f.vcap1.close();
    }
    // Every other window that is open; one that is not is left alone.
    for (int16_t seat = 0; seat <= 3; ++seat) video::ClosePopOut(seat);
    if (forms::frmExit.loaded()) forms::frmExit.unload();
    if (forms::frmOtherExit.loaded()) forms::frmOtherExit.unload();
    if (forms::frmReconnect.loaded()) forms::frmReconnect.unload();
    if (forms::heroForm.loaded()) forms::heroForm.unload();
    if (forms::huifu.loaded()) forms::huifu.unload();
    if (forms::information.loaded()) forms::information.unload();
    if (forms::scoreForm.loaded()) forms::scoreForm.unload();
    if (forms::talk.loaded()) forms::talk.unload();
    if (forms::vosSet.loaded()) forms::vosSet.unload();
    platform::endProgram();
}

}  // namespace session
