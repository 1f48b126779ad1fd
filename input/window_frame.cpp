#include "input/window_frame.h"

namespace input {

// The painted frame comes with the window chrome; until then the window
// keeps the frame its definition gives it.
void DrawWindowFrame() {}

}  // namespace input
