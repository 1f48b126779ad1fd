#pragma once
// The pop-out video windows, one per relative seat (0 the own camera, 1 to 3
// the peers), as the relay's handlers and the table's seating and leaving
// reach them.
#include <cstdint>

#include "platform/controls.h"

namespace video {

// When the seat's pop-out window is shown: draws the frame in its viewer,
// makes the viewer visible and brings it to the front. Otherwise nothing.
void DrawInPopOut(int16_t seat, const platform::Bytes& frame);
// Hides the seat's pop-out window if it exists; it stays loaded.
void HidePopOut(int16_t seat);
// Hides and unloads the seat's pop-out window if it exists.
void UnloadPopOut(int16_t seat);

}  // namespace video
