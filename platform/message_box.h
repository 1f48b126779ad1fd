#pragma once
// Modal message boxes. Tests replace the box with a handler that records the
// call and answers at once; DORVANA_MESSAGE_BOX=print makes every box print
// "message: TITLE: TEXT" to standard error and answer at once, for tests that
// run the client as a process.
#include <functional>
#include <string>

namespace platform {

constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int MB_YESNO = 4;
constexpr int ID_OK = 1;
constexpr int ID_CANCEL = 2;
constexpr int ID_YES = 6;
constexpr int ID_NO = 7;

// Shows the box and returns the button pressed (ID_OK for a plain box).
int messageBox(const std::string& text, const std::string& title = "", int buttons = MB_OK);

using MessageBoxHandler = std::function<int(const std::string& text, const std::string& title, int buttons)>;
// Installs a handler in place of the real box; an empty one restores it.
void setMessageBoxHandler(MessageBoxHandler handler);

}  // namespace platform
