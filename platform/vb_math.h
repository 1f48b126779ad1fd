#pragma once
// Number conversions with the original's rules: stores into integers round
// half to even (37.5 -> 38, 48.5 -> 48) and a value that does not fit raises
// an overflow failure instead of wrapping.
#include <cstdint>

namespace platform {

// Rounds half to even; the result is still a double.
double roundHalfEven(double value);

// Rounded and checked conversions to 16, 32 and 64-bit integers.
int16_t cint(double value);
int32_t clng(double value);
int64_t cll(double value);

// Checked narrowing of an integer that is already whole.
int16_t narrow16(int64_t value);
int32_t narrow32(int64_t value);
uint8_t narrowByte(int64_t value);

}  // namespace platform
