#pragma once
// The SOCKS5 tunnel to the game server.
#include "platform/controls.h"
#include "platform/socket_control.h"

namespace session {

// Connects the socket to the proxy, waits (handling events) until the proxy
// has accepted the connection and starts the handshake; the handshake's end
// sends the login frame and starts the scheduler.
void ConnectProxy(platform::SocketControl& socket);
// Bytes received while the handshake runs (tunnelUp 0): appended to the
// proxy buffer, then the handshake moves on with HandleProxyReply. A full
// buffer restores the hall window and ends the program.
void ProxyDataArrival(const platform::Bytes& chunk);

}  // namespace session
