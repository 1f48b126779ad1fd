#include "chat/chat_input.h"

#include "chat/chat_windows.h"
#include "chat/state.h"
#include "model/state.h"
#include "platform/failure.h"
#include "platform/gbk.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"

namespace chat {

namespace {

constexpr int16_t keyEnter = 13;
constexpr int16_t keyBackspace = 8;
constexpr int clearedAbove = 100;  // typed into the box, a longer history is emptied
const std::string tooFast = "（发送消息太快！）";

// Spaces at both ends removed (only spaces, as the chat box's blanks).
std::string TrimSpaces(const std::string& text) {
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(' ') - from + 1);
}

// The text without its first count characters.
std::string DropCharacters(const std::string& text, std::size_t count) {
    std::string rest;
    std::size_t i = 0;
    for (const std::string& ch : platform::utf8Characters(text))
        if (i++ >= count) rest += ch;
    return rest;
}

int PrefixLength() { return static_cast<int>(platform::characterCount(state.whisperPrefix)); }

void SendFromChatBox(forms::MainForm& f) {
    state.chatArmed = 0;
    f.TimerChat.setEnabled(true);
    session::MessageInfo info = ChatRecord();
    std::string& chatText = session::state.chatText;
    chatText = f.Chat.text();
    f.Chat.setText("");
    // A blank box, or one holding only the whisper prefix, sends nothing;
    // the guard has started all the same.
    if (chatText.empty() || TrimSpaces(chatText) == TrimSpaces(state.whisperPrefix)) return;
    if (WhisperIn(chatText)) {
        info.value(1) = state.whisperSeat;
        chatText = WhisperText(AfterPrefix(chatText));
    } else {
        chatText = OpenText(chatText);
    }
    state.whisperPrefix.clear();
    session::QueueFrame(info);
}

}  // namespace

session::MessageInfo ChatRecord() {
    session::MessageInfo info;
    info.itype = session::MSG_CHAT;
    info.seat = model::state.table.custom(0).seatMask;
    return info;
}

bool WhisperIn(const std::string& text) {
    return !state.whisperPrefix.empty() && text.find(state.whisperPrefix) != std::string::npos;
}

std::string AfterPrefix(const std::string& text) { return DropCharacters(text, PrefixLength()); }

std::string WhisperText(const std::string& body) {
    return session::state.player(0).nick + DropCharacters(state.whisperPrefix, 1) + body;
}

std::string OpenText(const std::string& body) { return session::state.player(0).nick + "说道: " + body; }

void Chat_KeyPress(int16_t& keyAscii) {
    forms::MainForm& f = *forms::mainForm;
    platform::ListBox& history = forms::talk->Text1;
    if (history.listCount() > clearedAbove) history.clear();

    if (keyAscii == keyEnter && session::state.watchMode == 0) {
        if (state.chatArmed == -1) {
            SendFromChatBox(f);
        } else if (!f.Chat.text().empty()) {
            history.addItem(tooFast);
            ShowNewestHistoryLine();
        }
    }
    if (keyAscii == keyBackspace && !state.whisperPrefix.empty()) {
        state.backspaceText = f.Chat.text();
        if (f.Chat.selStart() <= PrefixLength()) state.cutPrefix = -1;
    }
}

void Chat_Change() {
    if (state.cutPrefix == 0) return;
    state.cutPrefix = 0;
    forms::MainForm& f = *forms::mainForm;
    const std::string kept = DropCharacters(state.backspaceText, PrefixLength());
    state.whisperPrefix.clear();
    state.whisperTail.clear();
    state.whisperSeat = 0;
    f.Chat.setText(kept);
    f.Chat.setSelStart(static_cast<int>(platform::characterCount(kept)));
}

void Tou_Click(int index) {
    if (session::state.turnRunning == 0) return;
    if (index < 1 || index > 3) return;
    const std::string& nick = session::state.player(index).nick;
    if (nick.empty()) return;

    forms::MainForm& f = *forms::mainForm;
    const std::string prefix = "你对" + nick + "说: ";
    state.whisperTail = f.Chat.text();
    state.whisperSeat = model::state.table.custom(index).seatMask;
    if (!f.Chat.text().empty() && state.whisperTail.find(state.whisperPrefix) != std::string::npos)
        state.whisperTail = AfterPrefix(state.whisperTail);
    state.whisperPrefix = prefix;
    f.Chat.setText(state.whisperPrefix + state.whisperTail);
    f.Chat.setSelStart(static_cast<int>(platform::characterCount(f.Chat.text())));
    f.Chat.setFocus();
}

void TimerChat_Timer() {
    forms::mainForm->TimerChat.setEnabled(false);
    state.chatArmed = -1;
}

}  // namespace chat
