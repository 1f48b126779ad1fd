#pragma once
// The claim buttons Operation(0..4) (chow, pung, kong, win, pass) and the
// pass with the right mouse button on the table surfaces. The dispatcher
// shows and offers the buttons at each turn message to the own seat; a
// click answers the offer once.
#include <cstdint>

namespace input {

// A click on claim button index (0 chow, 1 pung, 2 kong, 3 win, 4 pass).
void Operation_Click(int16_t index);
// A mouse button released over the table surface Pic1 or Pic2; the right
// button passes while the claim buttons are up.
void Pic1_MouseUp(int button);
void Pic2_MouseUp(int button);

}  // namespace input
