#pragma once
// What the two boards' definitions share.
#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/forms.h"

namespace forms::boards {

constexpr uint32_t kLightYellow = 0x80FFFF;
constexpr uint32_t kListBackground = 0x80C0FF;
constexpr uint32_t kRedText = 0x0000FF;

// The compiled-in picture with this id, as picture data.
platform::Bytes picture(int id);

void styleText(platform::Control& c, float points);

}  // namespace forms::boards
