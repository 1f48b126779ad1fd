#include "input/toolbar.h"

#include <array>

#include "chat/chat_input.h"
#include "chat/chat_windows.h"
#include "chat/state.h"
#include "dispatch/state.h"
#include "display/score.h"
#include "layout/layout.h"
#include "layout/state.h"
#include "model/hall_window.h"
#include "model/image_resource.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/failure.h"
#include "platform/hall_link.h"
#include "platform/shell.h"
#include "platform/vb_math.h"
#include "resources/forms/frm_exit.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"
#include "resources/forms/talk.h"
#include "resources/forms/vos_set.h"
#include "session/frame_codec.h"
#include "session/leave_table.h"
#include "session/state.h"

namespace input {

namespace {

constexpr int16_t lastButton = 8;

const std::array<const char*, 9> toolTips = {
    "发送信息，快捷键为回车键",
    "点击打开聊天窗口",
    "点击开始新一局游戏",
    "游戏的基本设置",
    "最小化窗口，快捷键为F1",
    "可以查看当前牌局详细结果",
    "可以查看本次游戏的所有牌局详细结果",
    "点击这里了解游戏规则",
    "退出游戏",
};

// The ready button shows its start face until the first ready since the
// login was accepted.
bool StartFace() { return session::state.juNum < 1 && session::state.beforeFirst != 0; }

int NormalPicture(int button) {
    if (button <= 1) return 2 * button;
    if (button == 2) return StartFace() ? 4 : 6;
    return 2 * button + 2;
}

void ShowButtonPicture(int button, int element) {
    model::LoadResPicture(forms::mainForm->AnNiu(button), model::state.pictures.picButton(element));
}

std::string TrimSpaces(const std::string& text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// Centred over the table and topmost: the window's size stays, its place is
// worked out in whole pixels.
void CentreOverTable(platform::Form& window) {
    forms::MainForm& f = *forms::mainForm;
    const int32_t x = platform::clng(f.left() / 15 + (f.Pic1.width() / 15 - window.width() / 15) / 2);
    const int32_t y = platform::clng(f.top() / 15 + (f.Pic1.height() / 15 - window.height() / 15) / 2);
    window.setTopmost(true);
    window.move(static_cast<float>(x) * 15, static_cast<float>(y) * 15);
}

// 0: the chat box as one message, with no flood guard, unlike Enter. A
// watcher sends no chat; a box that is empty or blank, or holds only the
// whisper prefix, keeps its text.
void SendChatBox() {
    if (session::state.watchMode != 0) return;
    forms::MainForm& f = *forms::mainForm;
    session::MessageInfo info = chat::ChatRecord();
    std::string& chatText = session::state.chatText;
    chatText = f.Chat.text();
    // A box that holds only the whisper prefix (which ends in a blank) has
    // nothing to say, as with Enter.
    if (chatText.empty() || TrimSpaces(chatText) == TrimSpaces(chat::state.whisperPrefix)) return;
    if (chat::WhisperIn(chatText)) {
        info.value(1) = chat::state.whisperSeat;
        chatText = chat::WhisperText(chat::AfterPrefix(chatText));
    } else {
        chatText = chat::OpenText(chatText);
    }
    chat::state.whisperPrefix.clear();
    f.Chat.setText("");
    session::QueueFrame(info);
}

// The player chose to leave after this game: back to the hall instead of
// the next hand; nothing goes to the server.
void LeaveInsteadOfReady() {
    forms::MainForm& f = *forms::mainForm;
    session::state.readySent = 0;
    session::EndTableSession();
    model::ResetHandState();
    layout::ResetTableView();
    f.Label3.setVisible(false);
    if (platform::hall::findWindow(model::state.hall.hallTitle) != 0) {
        f.setWindowState(platform::vbMinimized);
        model::RestoreHallWindow();
    } else {
        platform::endProgram();
    }
}

// 2: ready for the next hand, once per hand. The table is cleared and both
// rings emptied only once per hand, so a button armed again after its ready
// (a new player's information) sends the message again without a reset.
void Ready() {
    forms::heroForm->hide();
    forms::scoreForm->hide();
    if (session::state.leaveAfter != 0) {
        LeaveInsteadOfReady();
        return;
    }
    if (session::state.btnDone(2)) return;

    forms::MainForm& f = *forms::mainForm;
    session::state.beforeFirst = 0;
    ShowButtonPicture(2, 6);
    f.OK(0).setVisible(true);
    f.OK(0).zOrder(0);
    f.Label3.setVisible(false);
    session::state.readyCountOn = false;
    f.Time_Img.setVisible(false);
    f.Number.setVisible(false);
    session::state.btnDone(2) = true;
    if (session::state.readySent == 0) {
        layout::ClearTable();
        layout::ResetTableView();
        model::ResetHandStateAndRings();
        session::state.readySent = -1;
    }
    session::MessageInfo info;
    info.itype = session::MSG_CONTINUE;
    info.seat = model::state.table.custom(0).seatMask;
    info.value(3) = 1;
    session::QueueFrame(info);
}

// 3: the sound settings, near the lower right corner of the table; not topmost.
void SoundSettings() {
    forms::VosSet& dialog = *forms::vosSet;
    if (dialog.visible()) {
        dialog.hide();
        return;
    }
    dialog.show();
    const forms::MainForm& f = *forms::mainForm;
    dialog.move(f.left() + f.Pic1.left() + f.Pic1.width() - dialog.width() * 1.1f,
                f.top() + f.Pic1.top() + f.Pic1.height() - dialog.height() * 1.35f);
}

void Minimise() {
    forms::mainForm->setWindowState(platform::vbMinimized);
    forms::heroForm->hide();
    forms::scoreForm->hide();
    forms::talk->hide();
    forms::vosSet->hide();
}

// 5: during a hand the board shows the hand before it.
void ThisHandsResult() {
    forms::ScoreForm& board = *forms::scoreForm;
    CentreOverTable(board);
    if (board.visible()) {
        board.hide();
        return;
    }
    const int16_t hand = static_cast<int16_t>(session::state.juNum - (session::state.handOpen != 0 ? 1 : 0));
    display::LoadRoundResult(hand);
    board.show();
}

// 6: the round history; the detail board always ends hidden.
void AllResults() {
    forms::HeroForm& history = *forms::heroForm;
    CentreOverTable(history);
    if (history.visible())
        history.hide();
    else
        history.show();
    CentreOverTable(*forms::scoreForm);
    forms::scoreForm->hide();
}

void ExitDialog() {
    forms::FrmExit& dialog = *forms::frmExit;
    if (dialog.visible()) {
        dialog.hide();
        return;
    }
    dialog.Label2.setVisible(dispatch::state.inGame != 0 && session::state.watchMode == 0);
    dialog.show();
    CentreOverTable(dialog);
}

}  // namespace

void AnNiu_Click(int16_t index) {
    switch (index) {
    case 0: SendChatBox(); break;
    case 1: chat::Lbchat_Click(); break;
    case 2: Ready(); break;
    case 3: SoundSettings(); break;
    case 4: Minimise(); break;
    case 5: ThisHandsResult(); break;
    case 6: AllResults(); break;
    case 7: platform::shellOpen(std::string(gameCentreSite) + rulesPagePath); break;
    case 8: ExitDialog(); break;
    default: break;
    }
}

void AnNiu_MouseMove(int16_t index) {
    if (index < 0 || index > lastButton) return;
    if (layout::state.btnHover(index) == 0) {
        layout::state.btnHover(index) = -1;
        ShowButtonPicture(index, NormalPicture(index) + 1);
    }
    forms::mainForm->AnNiu(index).setToolTipText(toolTips[static_cast<std::size_t>(index)]);
}

void RestoreToolbarButtons() {
    for (int i = 0; i <= lastButton; ++i) {
        if (layout::state.btnHover(i) == 0) continue;
        layout::state.btnHover(i) = 0;
        ShowButtonPicture(i, NormalPicture(i));
    }
}

}  // namespace input
