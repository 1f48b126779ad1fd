#pragma once
// The hover over the own hand: the own concealed tile under the pointer
// rises by 10 pixels and shows the pointing hand; it comes down when the
// pointer moves to another own tile or onto the bare table.
#include <cstdint>

namespace input {

// The pointer moves over MJ_Image(index).
void MJ_Image_MouseMove(int16_t index);
// The pointer moves over the bare table surface Pic1, at (x, y) in table
// pixels: a raised tile the pointer has left comes down.
void Pic1_MouseMove(float x, float y);

}  // namespace input
