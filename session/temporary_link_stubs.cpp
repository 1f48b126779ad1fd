// Link stand-in for a procedure that another branch is building right now
// (the chat word filter). It is weak, so the program links before that
// branch is merged. Delete this file when it is: while it is in the
// library, a member that only defines this name may not be pulled from the
// archive at all. It does nothing.
#include <string>

#include "chat/filter_chat.h"

namespace chat {
__attribute__((weak)) std::string FilterChat(const std::string& text) { return text; }
}  // namespace chat
