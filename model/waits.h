#pragma once
// The two pauses of the one UI thread and the text helpers of the client's
// fixed-width displays.
#include <cstdint>
#include <string>

#include "platform/controls.h"

namespace model {

// Blocks for seconds x 1000 ms (rounded half to even); no event runs meanwhile.
void SleepSeconds(float seconds);
// Handles every pending event, again and again, until more than the given
// time has passed: socket data, clicks, keys and enabled timers run inside it.
void WaitSeconds(float seconds);

// Adds the text (up to its first NUL) to the list as lines cut by display
// columns; every line after the first starts with a space.
void AddWrappedLines(platform::ListBox& list, const std::string& text, int16_t width);
// -1 when the first character takes one byte in GBK, 0 when it takes two.
// An empty text is a failure.
int16_t IsSingleByteChar(const std::string& text);
// The text right-aligned in a field of width characters; never cut.
std::string PadLeft(const std::string& text, int16_t width);

}  // namespace model
