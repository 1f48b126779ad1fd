// Link stand-ins for procedures that other branches are building right now
// (the SOCKS5 tunnel). Each is weak, so
// the program links before those branches are merged. Delete this file
// when they are: while it is in the library, a member that only defines
// these names may not be pulled from the archive at all. None of them does
// anything.
#include <string>

#include "session/proxy.h"

namespace session {
__attribute__((weak)) void ConnectProxy(platform::SocketControl&) {}
__attribute__((weak)) void ProxyDataArrival(const platform::Bytes&) {}
}  // namespace session
