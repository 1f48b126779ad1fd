#pragma once
// Table chat input: the chat box MainForm.Chat, whispers chosen by a click on
// an avatar, the 800 ms flood guard, and the pieces every sender of a chat
// message shares (the Enter key, the toolbar's send button, the quick
// phrases).
//
// A message reads own nickname & "说道: " & text, or, as a whisper, own
// nickname & "对" & target nickname & "说: " & text with the target's seat
// mask in value(1). The whisper prefix "你对" & target nickname & "说: "
// stands at the front of the chat box from the avatar click until a message
// is sent or a Backspace inside the prefix removes it whole.
#include <cstdint>
#include <string>

#include "session/frame_codec.h"

namespace chat {

// Every key typed into the chat box. Enter sends the box as a message
// (never for a watcher; at most one message per 800 ms, a faster one is
// refused with a notice in the chat history); Backspace inside the whisper
// prefix marks the prefix for removal. A history of more than 100 lines is
// emptied first.
void Chat_KeyPress(int16_t& keyAscii);
// Every change of the chat box: after a Backspace inside the prefix, the
// whole prefix goes and the whisper is cancelled, keeping the text after it.
void Chat_Change();
// A click on the avatar of relative seat index (1 to 3) while the session is
// live: that player becomes the whisper target; typed text stays.
void Tou_Click(int index);
// The flood guard's 800 ms are over.
void TimerChat_Timer();

// The record of a chat message: type 19, the own seat mask, the rest 0.
session::MessageInfo ChatRecord();
// True when a whisper target is set and its prefix occurs in the text.
bool WhisperIn(const std::string& text);
// The text without as many characters from its start as the prefix has.
std::string AfterPrefix(const std::string& text);
// The whisper's text: own nickname & the prefix without its first
// character & body.
std::string WhisperText(const std::string& body);
// The ordinary message's text: own nickname & "说道: " & body.
std::string OpenText(const std::string& body);

}  // namespace chat
