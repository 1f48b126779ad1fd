#include "input/shortcuts.h"

namespace input {

// The shortcuts come with the window chrome; until then a key does nothing.
void Pic1_KeyDown(int16_t& /*keyCode*/, int16_t /*shift*/) {}

}  // namespace input
