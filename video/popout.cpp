#include "video/popout.h"

namespace video {

// The pop-out windows come with the pane tools; until then there is no window
// to draw into, hide or unload.
void DrawInPopOut(int16_t /*seat*/, const platform::Bytes& /*frame*/) {}
void HidePopOut(int16_t /*seat*/) {}
void UnloadPopOut(int16_t /*seat*/) {}

}  // namespace video
