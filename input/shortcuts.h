#pragma once
// The table's keys and the main window's minimise and restore:
//   F1        the boss key: hides the small windows, minimises the client and
//             the hall, and lets the automatic player answer every turn at
//             once until the window is restored
//   Esc       shows or hides the exit dialog
//   Alt, C    (in either order, no other key between) shows the chat window
// A click on the table closes the small windows.
#include <cstdint>

namespace input {

// The key handler of the table surface Pic1. The turn countdown presses F1
// (112) through it after too many time-outs in a row.
void Pic1_KeyDown(int16_t& keyCode, int16_t shift);
// The same on the second table picture, which then also brings the exit
// dialog to the front and, for every key but Esc, gives the chat box the focus.
void Pic2_KeyDown(int16_t& keyCode, int16_t shift);
// The chat box handles only the boss key here; its other keys are its own.
void Chat_KeyDown(int16_t& keyCode, int16_t shift);
// One key of the Alt then C pair, shared by the table's keys and the chat
// window's list: Alt (18) and C (67) each mark their half, any other key
// clears both. True when this key completed the pair, which is then cleared.
bool AltThenC(int16_t keyCode);
// Clicks on the two table pictures.
void Pic1_Click();
void Pic2_Click();
// The main window's state changed: minimised closes the pop-out video
// windows; anything else brings it to the front, ends the boss key's mode,
// minimises the hall and clears the count of time-outs.
void Form_Resize();

}  // namespace input
