#include "session/chat_display.h"

#include "chat/chat_windows.h"
#include "chat/filter_chat.h"
#include "layout/layout.h"
#include "model/sound.h"
#include "model/state.h"
#include "model/voice_names.h"
#include "model/waits.h"
#include "platform/gbk.h"
#include "resources/forms/main_form.h"
#include "resources/forms/talk.h"
#include "session/state.h"

namespace session {

namespace {

constexpr int textFirst = 16;
constexpr int textLast = 215;
constexpr int16_t historyColumns = 46;
constexpr std::size_t lineCharacters = 45;

// The chat text up to its first NUL, as GBK bytes. A lead byte on the
// field's last byte has no second byte inside the field: the half character
// is dropped rather than completed with a byte of the next field (a sender
// that writes whole characters never puts one there).
std::string ChatBytes(const platform::Array<uint8_t, 0, 271>& frame) {
    std::string bytes;
    for (int i = textFirst; i <= textLast;) {
        const uint8_t b = frame(i);
        if (b == 0) break;
        if (b >= 0x80 && i == textLast) break;
        bytes += static_cast<char>(b);
        if (b >= 0x80) {
            bytes += static_cast<char>(frame(i + 1));
            i += 2;
        } else {
            i += 1;
        }
    }
    return bytes;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void ClearSystemLines() {
    forms::mainForm->Sysmsg(0).clear();
    forms::mainForm->Sysmsg(1).clear();
}

void ShowChatFrame(MessageInfo& rinfo, const platform::Array<uint8_t, 0, 271>& frame) {
    std::string text = platform::fromGbk(ChatBytes(frame));

    const int own = model::BitToIndex(model::state.table.custom(0).seatMask);
    const int sender = (own + 4 - model::BitToIndex(rinfo.seat)) % 4;
    rinfo.seat = static_cast<uint8_t>(sender);

    if (rinfo.value(0) == 1 && sender != 0) {
        const PlayerInfo& p = state.player(sender);
        // A name the frame's texts would lead out of the voice folder is no name: nothing plays.
        const std::string name = model::VoiceFileName(p.voiceA, p.voiceB, p.sex, p.voiceDigit,
                                                      model::PhraseVoiceSuffix(rinfo.value(2), rinfo.value(3)));
        model::StopWave();
        model::PlayWave(name.empty() ? std::string() : model::state.sound.voiceDir + name, 0);
        model::SetWaveVolume(3000);
    }

    const PlayerInfo& me = state.player(0);
    text = ReplaceAll(text, "[" + me.tag + "]" + me.nick, "你");
    if (platform::leftCharacters(text, 4) != "系统提示" && !me.nick.empty()) {
        const std::size_t at = text.find(me.nick);
        if (at != std::string::npos) text.replace(at, me.nick.size(), "你");
    }
    text = chat::FilterChat(text);

    platform::ListBox& history = forms::talk->Text1;
    model::AddWrappedLines(history, text, historyColumns);
    chat::ShowNewestHistoryLine();

    layout::PostSysmsg(platform::leftCharacters(text, lineCharacters));
    if (sender != 0) state.chatBlink = 8;
}

}  // namespace session
