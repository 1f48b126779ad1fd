#pragma once
// The hover over the own hand: the own concealed tile under the pointer
// rises by 10 pixels and shows the pointing hand; it comes down when the
// pointer moves to another own tile or onto the bare table. The move over the
// bare table also ends the toolbar's hover pictures and the player card.
#include <cstdint>

namespace input {

// The pointer moves over MJ_Image(index).
void MJ_Image_MouseMove(int16_t index);
// The pointer moves over the bare table surface Pic1, at (x, y) in table
// pixels, in this order: the toolbar buttons get their normal pictures back,
// a raised tile the pointer has left comes down, and the player card closes.
void Pic1_MouseMove(float x, float y);

}  // namespace input
