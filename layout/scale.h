#pragma once
// The layout scale applied to the constants of the full table.
#include <cstdint>

#include "model/state.h"
#include "platform/vb_math.h"

namespace layout {

// A horizontal or vertical constant times the scale of its axis, fraction kept.
inline float sx(double pixels) { return static_cast<float>(pixels * model::state.table.scaleX); }
inline float sy(double pixels) { return static_cast<float>(pixels * model::state.table.scaleY); }
// The same stored in a 16-bit variable: rounded half to even.
inline int16_t sx16(double pixels) { return platform::cint(pixels * model::state.table.scaleX); }
inline int16_t sy16(double pixels) { return platform::cint(pixels * model::state.table.scaleY); }
// The small layout is any scale below 1.
inline bool smallLayout() { return model::state.table.scaleX < 1.0f; }

}  // namespace layout
