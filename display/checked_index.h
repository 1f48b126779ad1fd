#pragma once
// Indexes the display works out from frames, hand records and the wall
// pointers, checked before anything is read or written: outside the 144
// wall images or the 21 hand slots they are a subscript failure.
#include <cstdint>
#include <string>

#include "platform/failure.h"
#include "resources/forms/main_form.h"

namespace display {

inline platform::Image& tileImage(long ind) {
    if (ind < 0 || ind > 143) platform::fail(platform::FailureKind::Subscript, "tile image " + std::to_string(ind));
    return forms::mainForm->MJ_Image(static_cast<int>(ind));
}

inline int16_t checkedSlot(long slot) {
    if (slot < 0 || slot > 20) platform::fail(platform::FailureKind::Subscript, "hand slot " + std::to_string(slot));
    return static_cast<int16_t>(slot);
}

}  // namespace display
