#pragma once
// Placing the main window's controls, clearing the table, the four walls and
// the hand-start animations.
#include <cstdint>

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
// Empties the table of a hand's pictures.
void ClearTable();
// Hides what a hand showed and lays the 144 tiles out as the four walls.
void ResetTableView();

// The hand-start animations.
void AnimateSeatDraw(int16_t windIndex);
void ShowCompass();
void AnimateWallBuilding();
void AnimateDiceRoll(int16_t dealerSeat, const platform::Array<int16_t, 0, 3>& dice);

}  // namespace layout
