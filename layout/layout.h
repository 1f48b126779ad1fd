#pragma once
// Placing the main window's controls, clearing the table, the four walls and
// the hand-start animations.
//
// Every layout constant is a pixel of the full 1024 x 768 table; a left, a
// width or a horizontal offset is multiplied by scaleX, a top, a height or a
// vertical offset by scaleY (both 0.78125 in the small layout). Controls take
// the product with its fraction; values kept in 16-bit variables (tile sizes,
// seat origins) are rounded half to even.
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace layout {

// Creates and places every fixed control of the table; once, at start-up,
// after the layout scale and the picture tables are set.
void LayoutTable();
// Places the seats' name, coin and title labels and the table title.
void LayoutPlayerInfo();
// Places the panels around the table and starts the camera preview; once,
// after the window is shown.
void LayoutTablePanels();
// Puts a text into the two system message lines: into line 0 while both are
// empty, into line 1 while only line 1 is, otherwise line 1's text moves up
// to line 0 and the new text takes line 1.
void PostSysmsg(const std::string& text);
// Empties the table of a hand's pictures and tile codes.
void ClearTable();
// Hides what a hand showed, sets the wall tile sizes, lays the 144 tiles out
// as the four walls (hidden), sets the seat origins and places the flowers.
void ResetTableView();

// The hand-start animations.
// The own seat wind (index 0 North to 3 East) turned up on one of four backs.
void AnimateSeatDraw(int16_t windIndex);
// The compass of the own seat.
void ShowCompass();
// The four walls grow column by column; then the hall hears that a hand
// starts and the remaining per-hand values are reset.
void AnimateWallBuilding();
// Two rolls of the two dice: dice 0 and 1, then 2 and 3. A 0 in the
// caller's array becomes 1.
void AnimateDiceRoll(int16_t dealerSeat, platform::Array<int16_t, 0, 3>& dice);

}  // namespace layout
