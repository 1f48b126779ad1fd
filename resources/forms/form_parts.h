#pragma once
// Pieces several small windows are built from alike.
#include <cstdint>

#include "platform/controls.h"

namespace forms::parts {

// A picture button: stretched to its box, with the hand pointer.
inline void pictureButton(platform::Image& b, int left, int top, int width, int height) {
    b.setStretch(true);
    b.move(left, top, width, height);
    b.setMousePointer(platform::vbCustom);
}

// The "×" in the top right corner of the chat panels that closes them.
inline void closeCross(platform::Label& cross, uint32_t background) {
    cross.move(331, 6, 14, 14);
    cross.setAlignment(2);
    cross.setBackColor(background);
    cross.setForeColor(platform::vbWhite);
    cross.setCaption("×");
    cross.zOrder(0);
}

}  // namespace forms::parts
