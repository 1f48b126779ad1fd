#pragma once
// The two small windows that float over the table: the chat history Talk
// (every chat and system line received, and the flood-guard notice) and the
// quick phrases huifu, read from "chat.ini" beside the program:
//
//   [Phrase1]          plain phrases
//   num=<count>
//   1=<phrase> ...
//   [Phrase2]          phrases with a voice: phrase n plays
//   num=<count>        v<dialect><voice set><sex><digit>a<n>.wav
//   1=<phrase> ...     for the sender and, through the message, for the others
//
// The file is read once, when huifu is first created.
#include <cstdint>

namespace platform {
class Form;
}

namespace chat {

// The most lines the chat history keeps: once it holds more, the oldest go.
// A received message takes one to five lines of 46 columns, so this is at
// least 400 messages, hours of a talkative table and far more than anyone
// scrolls back through in a window of some fifteen lines, while the list
// stays about half a megabyte and a new line costs the same however long
// the evening has been.
constexpr int historyLimit = 2000;

// After lines were added to the chat history: drops its oldest lines beyond
// historyLimit, then scrolls it so that its last line is the top line shown.
void ShowNewestHistoryLine();

// Places Talk or huifu over the table: 66 % down and 30 % across the table
// area, or in the small layout 60 % down and 22 % across the main window.
void PlaceChatWindow(platform::Form& window);
// Shows Talk, topmost, at its place (the chat label and button, Alt then C).
void ShowTalkWindow();

// The chat label on the table: shows or hides Talk.
void Lbchat_Click();
// The two phrase icons: open huifu on its first or second list, switch to
// that list, or close huifu when that list is already shown.
void imgword1_Click();
void imgword2_Click();

// Talk's events.
void Talk_Form_Load();
void Talk_Label1_Click();
// Alt then C on the history list closes the window, as the same pair opens
// it from the table.
void Talk_Text1_KeyDown(int16_t& keyCode, int shift);

// huifu's events.
void huifu_Form_Load();
void huifu_Label1_Click();
// A double click sends the chosen phrase as a message (a whisper when the
// chat box holds the whisper prefix); whatever else the box held is dropped.
// A watcher sends nothing.
void huifu_List1_DblClick();
// The same with a phrase of the second list, which also carries the phrase's
// number for the others' voices and plays the voice here.
void huifu_List2_DblClick();

}  // namespace chat
