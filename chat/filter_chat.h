#pragma once
// The word filter every received chat line passes before it is shown.
#include <string>

namespace chat {

// The text with every banned word removed.
std::string FilterChat(const std::string& text);

}  // namespace chat
