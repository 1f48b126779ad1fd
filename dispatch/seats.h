#pragma once
// Small steps the end-of-hand and seating cases share: reading a login name
// from a frame, emptying a seat, the ready marks' reset of the table, and
// placing the boards and the other-exit dialog over the main window.
#include <cstdint>
#include <string>

#include "platform/array.h"
#include "platform/forms.h"

namespace dispatch {

// The characters of the frame bytes first to last up to the first zero byte,
// one byte each (login names are plain ANSI).
std::string FrameName(const platform::Array<uint8_t, 0, 271>& frame, int first, int last);

// Empties relative seat r (1 to 3): its ready mark and avatar, its name, coin
// and title labels, its login name and its player record's shown fields (the
// account, the name tag, the voice fields and the user id stay).
void ClearSeat(int16_t r);

// When the three other seats are all marked ready during a later hand, the
// table waits for the next one: the ready button shows its sent picture, the
// table is cleared and the ready message counts as sent.
void ResetWhenOthersReady();
// The last hand's table goes, as the own ready message clears it, and the
// ready counts as sent: the hand start of a watcher or of a player whose
// ready never went, the seating that fills the table, the others' marks.
void ClearTableForNextHand();

// A board over the table surface, as the score sheet places it.
void PlaceOverTable(platform::Form& board);
// The other-exit dialog with the text, topmost and centred over the main
// window, shown.
void ShowOtherExit(const std::string& text);

// The text filled with blanks to width characters; a longer text unchanged.
std::string PadRight(const std::string& text, std::size_t width);

// "H:M:S" of the local time now, without leading zeros.
std::string ClockText();

}  // namespace dispatch
