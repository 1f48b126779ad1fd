#pragma once
// The local player's press on a tile image: the discard of an own concealed
// tile during the own turn, the pass with the right button on any other
// image while the claim buttons are up, and after a win the reveal of the
// other seats' concealed kongs and of the wall's next tiles.
#include <cstdint>

namespace input {

// A mouse press on MJ_Image(index) with the button (1 left, 2 right, 4
// middle).
void MJ_Image_MouseDown(int16_t index, int button);

// The end-of-hand reveal of a pressed image; does nothing until a seat has
// won the hand.
void RevealTile(int16_t index);

}  // namespace input
