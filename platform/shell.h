#pragma once
// Opens a web address in the user's browser, or a folder in the file manager.
#include <string>

namespace platform {

// A text with a scheme ("http://...") is opened as an address, anything else
// as a path on this machine. False when nothing could open it.
bool shellOpen(const std::string& target);

}  // namespace platform
