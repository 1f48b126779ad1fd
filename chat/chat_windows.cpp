#include "chat/chat_windows.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "chat/chat_input.h"
#include "chat/state.h"
#include "input/shortcuts.h"
#include "model/ini_file.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "platform/application.h"
#include "platform/failure.h"
#include "platform/vb_math.h"
#include "resources/forms/huifu.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"

namespace chat {

namespace {

constexpr int windowAlpha = 200;
constexpr int32_t fullVolume = 3000;

// The number at the start of a text, as the phrase counts are read: leading
// spaces, a sign, digits and a fraction; anything else counts as 0.
double LeadingNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    std::string number;
    if (text[i] == '+' || text[i] == '-') number += text[i++];
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

// Adds the phrases "1" to "num" of the section to the list; every failing
// step is skipped. The count is a 16-bit number: one that does not fit
// leaves the list empty. It never exceeds the section's keys other than
// "num": a file cannot hold more phrases than it has lines.
void FillPhrases(const model::classIniFile& ini, const std::string& section, platform::ListBox& list) {
    int16_t count = 0;
    platform::skipFailure([&] { count = platform::cint(LeadingNumber(ini.GetIniKey(section, "num"))); });
    std::size_t keys = 0;
    platform::skipFailure([&] { keys = ini.CountIniKeys(section); });
    const int most = keys > 0 ? static_cast<int>(std::min<std::size_t>(keys - 1, 32767)) : 0;
    if (count > most) count = static_cast<int16_t>(most);
    for (int i = 1; i <= count; ++i)
        platform::skipFailure([&] { list.addItem(ini.GetIniKey(section, std::to_string(i))); });
}

std::string SelectedText(const platform::ListBox& list) {
    const int row = list.listIndex();
    return row >= 0 && row < list.listCount() ? list.list(row) : std::string();
}

// Steps shared by both lists: the message text from the phrase, whispered
// when the chat box holds the prefix; the box emptied and the message queued.
void SendPhrase(session::MessageInfo& info, const std::string& phrase) {
    using platform::skipFailure;
    forms::MainForm& f = *forms::mainForm;
    std::string& chatText = session::state.chatText;
    skipFailure([&] { chatText = f.Chat.text(); });
    skipFailure([&] {
        if (WhisperIn(chatText)) {
            info.value(1) = state.whisperSeat;
            chatText = WhisperText(phrase);
        } else {
            chatText = OpenText(phrase);
        }
    });
    skipFailure([&] { f.Chat.setText(""); });
    state.whisperPrefix.clear();
    skipFailure([&] { session::QueueFrame(info); });
}

void CloseAndBackToChat() {
    platform::skipFailure([] { forms::huifu->hide(); });
    platform::skipFailure([] { forms::mainForm->Chat.setFocus(); });
}

void TogglePhraseList(int which) {
    if (forms::talk->visible()) forms::talk->hide();
    forms::Huifu& w = *forms::huifu;
    platform::ListBox& mine = which == 1 ? w.List1 : w.List2;
    platform::ListBox& other = which == 1 ? w.List2 : w.List1;
    if (!w.visible()) {
        w.show();
        w.setTopmost(true);
        PlaceChatWindow(w);
        mine.setVisible(true);
        other.setVisible(false);
    } else if (mine.visible()) {
        w.hide();
    } else {
        mine.setVisible(true);
        other.setVisible(false);
    }
}

}  // namespace

void PlaceChatWindow(platform::Form& window) {
    forms::MainForm& f = *forms::mainForm;
    const platform::PictureBox& table = f.Pic1;
    if (model::state.table.scaleY < 1.0f) {
        window.move(table.left() + f.left() + 0.22f * f.width(), table.top() + f.top() + 0.6f * f.height());
    } else {
        window.move(table.left() + f.left() + 0.3f * table.width(), table.top() + f.top() + 0.66f * table.height());
    }
}

void ShowNewestHistoryLine() {
    platform::ListBox& history = forms::talk->Text1;
    for (int over = history.listCount() - historyLimit; over > 0; --over) history.removeItem(0);
    history.setTopIndex(history.listCount() - 1);
}

void ShowTalkWindow() {
    forms::Talk& talk = *forms::talk;
    talk.show();
    talk.setTopmost(true);
    PlaceChatWindow(talk);
}

void Lbchat_Click() {
    if (forms::talk->visible())
        forms::talk->hide();
    else
        ShowTalkWindow();
}

void imgword1_Click() { TogglePhraseList(1); }
void imgword2_Click() { TogglePhraseList(2); }

void Talk_Form_Load() {
    forms::Talk& talk = *forms::talk;
    talk.setAlpha(windowAlpha);
    const forms::MainForm& f = *forms::mainForm;
    talk.setTop(0.66f * f.height());
    talk.setLeft(0.3f * f.width());
}

void Talk_Label1_Click() { forms::talk->hide(); }

void Talk_Text1_KeyDown(int16_t& keyCode, int /*shift*/) {
    if (input::AltThenC(keyCode)) forms::talk->hide();
}

void huifu_Form_Load() {
    forms::Huifu& w = *forms::huifu;
    platform::skipFailure([&] { w.setAlpha(windowAlpha); });
    const std::string file = platform::appPath() + "/chat.ini";
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    const model::IniBatch batch;  // the file is read once for both lists
    model::classIniFile ini;
    ini.INIFileName = file;
    FillPhrases(ini, "Phrase1", w.List1);
    FillPhrases(ini, "Phrase2", w.List2);
}

void huifu_Label1_Click() { forms::huifu->hide(); }

// A watcher sends no chat: the phrase lists do nothing for one.
void huifu_List1_DblClick() {
    if (session::state.watchMode != 0) return;
    session::MessageInfo info = ChatRecord();
    std::string phrase;
    platform::skipFailure([&] { phrase = SelectedText(forms::huifu->List1); });
    SendPhrase(info, phrase);
    CloseAndBackToChat();
}

void huifu_List2_DblClick() {
    using platform::skipFailure;
    if (session::state.watchMode != 0) return;
    session::MessageInfo info = ChatRecord();
    info.value(2) = model::quickPhraseCode;
    platform::ListBox& list = forms::huifu->List2;
    if (list.listCount() == 0) return;
    const int16_t number = static_cast<int16_t>(list.listIndex() + 1);
    info.value(0) = 1;
    info.value(3) = number;
    std::string phrase;
    skipFailure([&] { phrase = SelectedText(list); });
    SendPhrase(info, phrase);

    // A name the player's texts would lead out of the voice folder is no
    // name: nothing plays.
    const session::PlayerInfo& me = session::state.player(0);
    const std::string name = model::VoiceFileName(me.voiceA, me.voiceB, me.sex, me.voiceDigit,
                                                  model::PhraseVoiceSuffix(model::quickPhraseCode, number));
    skipFailure([] { model::StopWave(); });
    skipFailure([&] { model::PlayWave(name.empty() ? std::string() : model::state.sound.voiceDir + name, 0); });
    skipFailure([] { model::SetWaveVolume(fullVolume); });
    CloseAndBackToChat();
}

}  // namespace chat
