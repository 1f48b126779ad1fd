// Link stand-ins for procedures that other branches are building right now
// (the chat word filter, the SOCKS5 tunnel). Each is weak, so
// the program links before those branches are merged. Delete this file
// when they are: while it is in the library, a member that only defines
// these names may not be pulled from the archive at all. None of them does
// anything.
#include <string>

#include "chat/filter_chat.h"
#include "session/proxy.h"

namespace chat {
__attribute__((weak)) std::string FilterChat(const std::string& text) { return text; }
}  // namespace chat

namespace session {
__attribute__((weak)) void ConnectProxy(platform::SocketControl&) {}
__attribute__((weak)) void ProxyDataArrival(const platform::Bytes&) {}
}  // namespace session
