#include "session/scheduler.h"

#include <algorithm>
#include <string>

#include "autoplay/autoplay.h"
#include "dispatch/dispatcher.h"
#include "dispatch/state.h"
#include "input/shortcuts.h"
#include "layout/layout.h"
#include "model/debug_log.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/forms.h"
#include "platform/hall_link.h"
#include "resources/forms/main_form.h"
#include "session/chat_display.h"
#include "session/hall_link.h"
#include "session/leave_table.h"
#include "session/reconnect.h"
#include "session/state.h"

namespace session {

namespace {

using platform::skipFailure;

constexpr int16_t recvPeriod = 2;
constexpr int16_t loginPeriod = 4;
constexpr int16_t blinkPeriod = 8;
constexpr int16_t countdownPeriod = 20;
constexpr int16_t bubblePeriod = 40;
constexpr int32_t idleLimit = 3000;  // receive-task runs: about 300 s without a frame
// A run that comes more than this many game seconds after the one before
// adds only this much to the link's silence: the rest the client itself
// stood still (a blocking pause, a process the machine starved or stopped,
// a suspend), and what the server sent meanwhile waits unread in the
// system's buffers, taken in as soon as the client runs again.
constexpr double stoodStillAfter = 1.0;
constexpr uint32_t green = 0xFF00;
constexpr uint32_t red = 0xFF;

int32_t Waiting(int32_t write, int32_t read) {
    return ((write - read) % ringSize + ringSize) % ringSize;
}

bool HallWindowThere() {
    return platform::hall::findWindow(model::state.hall.hallTitle) != 0;
}

// The lost-session path back to the hall: the table is left and the client
// waits, minimised, for the hall's next connect.
void ReturnToHall() {
    skipFailure([] { forms::mainForm->setWindowState(platform::vbMinimized); });
    skipFailure([] { model::RestoreHallWindow(); });
    state.readySent = 0;
    skipFailure([] { EndTableSession(); });
    skipFailure([] { model::ResetHandState(); });
    skipFailure([] { layout::ResetTableView(); });
}

void ShowCountdown(bool warnBySound) {
    forms::MainForm& f = *forms::mainForm;
    if (state.timeLeft >= 0) skipFailure([&] { f.Number.setCaption(std::to_string(state.timeLeft)); });
    if (state.timeLeft > 5) {
        skipFailure([&] { f.Number.setForeColor(green); });
    } else {
        if (warnBySound && model::state.sound.soundOn == -1) {
            skipFailure([] { model::PlayWave(model::state.sound.soundFile(6), 0); });
            skipFailure([] { model::SetWaveVolume(3000); });
        }
        skipFailure([&] { f.Number.setForeColor(red); });
    }
}

void SendPump() {
    Rings& r = state.rings;
    if (Waiting(r.sendWrite, r.sendRead) < frameSize) {
        state.sendOn = false;
    } else if (forms::mainForm->Winsock1.state() == platform::sckConnected && !state.loginPending) {
        platform::Bytes frame(frameSize);
        for (int i = 0; i < frameSize; ++i) {
            frame[static_cast<std::size_t>(i)] = r.sendRing(r.sendRead);
            r.sendRead = (r.sendRead + 1) % ringSize;
        }
        skipFailure([&] { forms::mainForm->Winsock1.sendData(frame); });
        ++state.framesPumped;
    }
    state.sendTick = 0;
}

void ReceivePump() {
    const bool inGame = dispatch::state.inGame != 0;
    if (inGame) {
        state.idleRuns += 1;
        if (state.idleRuns >= idleLimit) {
            if (HallWindowThere()) {
                ReturnToHall();
                // Ending the session clears the message lines: the reason
                // goes in after, so the player learns why the table went.
                skipFailure([] { forms::mainForm->Sysmsg(0).clear(); });
                skipFailure([] { forms::mainForm->Sysmsg(0).addItem("已经与服务器断开连接，请重新入座！"); });
            } else {
                platform::endProgram();
            }
            state.idleRuns = 0;
        }
    }
    Rings& r = state.rings;
    if (RecvWaiting(r) >= frameSize) {
        skipFailure([&] { ReadServerFrame(r); });
        if (dispatch::state.inGame != 0) state.idleRuns = 0;
        skipFailure([] { dispatch::HandleServerCommand(state.rinfo); });
    }
    state.recvTick = RecvWaiting(r) < frameSize ? 0 : 1;
}

void LoginTask() {
    NotifyHall(HM_CONNECT);
    platform::SocketControl& socket = forms::mainForm->Winsock1;
    if (socket.state() == platform::sckConnected) {
        state.linkActive = -1;
        NotifyHall(HM_SEATED);
        skipFailure([&] { socket.sendData(platform::Bytes(state.loginFrame.begin(), state.loginFrame.end())); });
        state.loginPending = false;
        LinkHeard();
        state.linkWatchOn = true;
        state.linkWatchTick = 0;
        state.loginOn = false;
    }
    state.loginTick = 0;
}

void ShowToolbarPicture(int index, int picture) {
    model::LoadResPicture(forms::mainForm->AnNiu(index), model::state.pictures.picButton(picture));
}

void BlinkTask() {
    forms::MainForm& f = *forms::mainForm;
    if (state.blinkCount > 0) {
        state.blinkCount -= 1;
        if (state.blinkPrev >= 0 && state.blinkPrev != state.lastInd)
            skipFailure([&] { f.MJ_Image(state.blinkPrev).setVisible(true); });
        if (state.lastInd >= 0)
            skipFailure([&] { f.MJ_Image(state.lastInd).setVisible(!f.MJ_Image(state.lastInd).visible()); });
        state.blinkPrev = state.lastInd;
    }
    if (state.blinkCount <= 0 && state.lastInd >= 0)
        skipFailure([&] { f.MJ_Image(state.lastInd).setVisible(true); });

    if (state.chatBlink > 0) {
        state.chatBlink -= 1;
        skipFailure([] { ShowToolbarPicture(1, state.chatBlink % 2 == 0 ? 3 : 2); });
    }
    if (state.chatBlink <= 0) skipFailure([] { ShowToolbarPicture(1, 2); });
    state.blinkTick = 0;
}

void TurnCountdown() {
    forms::MainForm& f = *forms::mainForm;
    state.turnMark = platform::clockSeconds();
    if (state.timeLeft <= 0) {
        if (state.watchMode != 0) {
            // A watcher never plays: its countdown for the watched seat
            // ends, and what that seat does comes from the server.
            skipFailure([&] { f.Time_Img.setVisible(false); });
            skipFailure([&] { f.Number.setVisible(false); });
            state.timeLeft = state.turnTime;
            state.turnCountOn = false;
        } else if (state.claimState < 2) {
            state.claimState = 3;
            if (state.bossKey == 0) {
                state.timeouts += 1;
                if (state.f1After > 0 && state.timeouts >= state.f1After) {
                    skipFailure([] {
                        int16_t key = 112;
                        input::Pic1_KeyDown(key, 0);
                    });
                }
            }
            skipFailure([&] { f.Time_Img.setVisible(false); });
            skipFailure([&] { f.Number.setVisible(false); });
            state.timeLeft = state.turnTime;
            state.turnCountOn = false;
            if (model::state.table.custom(0).concealedCount > 0) {
                if (state.robotMode == 0) skipFailure([] { autoplay::AutoPlaySimple(); });
                else if (state.autoFollow == 0) skipFailure([] { autoplay::AutoPlaySmart(); });
                else skipFailure([] { autoplay::AutoPlaySimple(); });
            }
        }
    } else {
        state.timeLeft -= 1;
        ShowCountdown(true);
    }
    state.turnCountTick = 0;
}

void ReadyCountdown() {
    forms::MainForm& f = *forms::mainForm;
    state.readyMark = platform::clockSeconds();
    if (state.timeLeft <= 0) {
        skipFailure([&] { f.Number.setVisible(false); });
        skipFailure([&] { f.Time_Img.setVisible(false); });
        // The ready button counts as pressed once the ready message is
        // queued, also when a ready-mark reset has set readySent before: a
        // later click would send a ready the server refuses mid-hand.
        skipFailure([] { ShowToolbarPicture(2, 6); });
        state.btnDone(2) = true;
        if (state.readySent == 0) {
            skipFailure([] { layout::ClearTable(); });
            skipFailure([] { layout::ResetTableView(); });
            skipFailure([] { model::ResetHandStateAndRings(); });
            state.readySent = -1;
        }
        MessageInfo info;
        info.itype = MSG_CONTINUE;
        info.seat = model::state.table.custom(0).seatMask;
        info.value(3) = 1;
        skipFailure([&] { QueueFrame(info); });
        state.readyCountOn = false;
    } else {
        state.timeLeft -= 1;
        ShowCountdown(false);
    }
    state.readyCountTick = 0;
}

// The link's silence since its last bytes, run by run; see stoodStillAfter.
void CountSilence() {
    const double now = platform::clockSeconds();
    if (state.lastRunClock >= 0 && now > state.lastRunClock)
        state.silentSeconds += std::min(now - state.lastRunClock, stoodStillAfter);
    state.lastRunClock = now;
}

void ConnectionWatch() {
    platform::SocketControl& socket = forms::mainForm->Winsock1;
    // A hand's link that has brought nothing for longer than any wait of
    // the game is dead somewhere beyond the socket, which still says
    // connected: it is closed (whatever it might still bring is never
    // taken) and counts as lost.
    if (dispatch::state.inGame != 0 && state.silentSeconds >= silenceLimit &&
        socket.state() == platform::sckConnected) {
        const std::string text = "no bytes from the server for " + std::to_string(static_cast<int>(state.silentSeconds)) +
                                 " s in a hand: the link counts as lost";
        skipFailure([&] { model::WriteLog(text, 0); });
        skipFailure([&] { socket.close(); });
        state.silentSeconds = 0;
    }
    if (socket.state() != platform::sckConnected) {
        if (!HallWindowThere()) platform::endProgram();
        if (dispatch::state.inGame != 0) {
            state.turnRunning = 0;
            state.linkWatchOn = false;
            state.linkWatchTick = 0;
            // The reconnect window's hidden attempts start (afresh, also
            // after an earlier round stopped).
            skipFailure(StartReconnect);
        } else {
            if (state.lossHandled == 0) ReturnToHall();
            state.readyCountOn = false;
            dispatch::state.inGame = 0;
        }
    }
    state.linkWatchTick = 0;
}

void BubbleExpiry() {
    forms::MainForm& f = *forms::mainForm;
    skipFailure([&] { f.Speak(state.bubbleSeat).setVisible(false); });
    skipFailure([&] { f.tsSpeak(state.bubbleSeat).setVisible(false); });
    skipFailure([&] { f.Words.setVisible(false); });
    state.bubbleTick = 0;
}

// After each task's turn its counter goes back to 0 once it has reached the
// period, due or not, so an idle counter cycles instead of growing.
void Cycle(int16_t& tick, int16_t period) {
    if (tick >= period) tick = 0;
}

}  // namespace

void LinkHeard() { state.silentSeconds = 0; }

void TimerBong_Timer() {
    platform::Timer& timer = forms::mainForm->TimerBong;
    timer.setEnabled(false);

    for (int16_t* tick : {&state.sendTick, &state.recvTick, &state.loginTick, &state.blinkTick,
                          &state.linkWatchTick, &state.turnCountTick, &state.readyCountTick, &state.bubbleTick})
        *tick = static_cast<int16_t>(*tick + 1);

    CountSilence();

    if (state.sendOn && state.sendTick >= 1) skipFailure(SendPump);
    Cycle(state.sendTick, 1);

    if (state.recvOn && state.recvTick >= recvPeriod) skipFailure(ReceivePump);
    Cycle(state.recvTick, recvPeriod);

    if (state.loginOn && state.loginTick >= loginPeriod) skipFailure(LoginTask);
    Cycle(state.loginTick, loginPeriod);

    if (state.blinkOn && state.blinkTick >= blinkPeriod) skipFailure(BlinkTask);
    Cycle(state.blinkTick, blinkPeriod);

    const double now = platform::clockSeconds();
    if (state.turnCountOn && state.turnRunning != 0 && now - state.turnMark >= 1.0) skipFailure(TurnCountdown);
    Cycle(state.turnCountTick, countdownPeriod);

    if (state.readyCountOn && state.turnRunning != 0 && platform::clockSeconds() - state.readyMark >= 1.0)
        skipFailure(ReadyCountdown);
    Cycle(state.readyCountTick, countdownPeriod);

    if (state.linkWatchOn && state.linkWatchTick >= 1) skipFailure(ConnectionWatch);
    Cycle(state.linkWatchTick, 1);

    if (state.bubbleOn != 0 && state.bubbleTick >= bubblePeriod) skipFailure(BubbleExpiry);
    Cycle(state.bubbleTick, bubblePeriod);

    timer.setEnabled(true);
}

}  // namespace session
