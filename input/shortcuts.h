#pragma once
// The table's keys: Esc for the exit dialog, F1 the boss key, Alt+C the chat window.
#include <cstdint>

namespace input {

// The key handler of the table surface Pic1. The turn countdown presses F1
// (112) through it after too many time-outs in a row.
void Pic1_KeyDown(int16_t& keyCode, int16_t shift);

}  // namespace input
