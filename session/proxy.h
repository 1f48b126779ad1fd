#pragma once
// The SOCKS5 tunnel to the game server (RFC 1928, with the user name and
// password of RFC 1929): the socket connects to the proxy, the handshake
// runs as a small state machine driven by the socket's data, and once the
// proxy has connected the tunnel the received bytes are game data, the hall
// hears that the client is seated, the login frame goes out and the
// scheduler starts.
//
//   greeting        05 02 00 02            (no authentication, or user/password)
//   user/password   01 ULEN UNAME PLEN PASSWD
//   CONNECT         05 01 00 01 a b c d hi lo   (IPv4 address and port of the game server)
//
// Every failure shows its own message box and closes the socket; the
// client then waits for the hall's next connect or the next reconnect
// attempt.
#include "platform/controls.h"
#include "platform/socket_control.h"

namespace session {

// How long ConnectProxy waits for the proxy to accept the connection, in
// seconds of game time.
constexpr double proxyAcceptSeconds = 10;

// Connects the socket to the proxy, waits (handling events) until the proxy
// has accepted the connection and sends the greeting. A proxy that refuses
// or does not accept in time takes the failure path ("请求代理失败！"). A
// call made while another runs (inside its wait or its message box) returns
// at once.
void ConnectProxy(platform::SocketControl& socket);
// Sends the request of the state (1 greeting, 3 user/password, 5 CONNECT)
// and moves on to the state that waits for its reply; any other state sends
// nothing.
void SendProxyRequest(platform::SocketControl& socket);
// Judges the replies waiting in the proxy buffer, each only once it is
// whole, and moves the handshake on or fails it. Bytes that follow the
// CONNECT reply are game data and go to the receive ring.
void HandleProxyReply(platform::SocketControl& socket);
// Bytes received while the handshake runs (tunnelUp 0): appended to the
// proxy buffer, then the handshake moves on with HandleProxyReply. A full
// buffer restores the hall window and ends the program.
void ProxyDataArrival(const platform::Bytes& chunk);

// The handshake's texts.
inline constexpr const char* proxyMethodFailed = "请求代理失败！";
inline constexpr const char* proxyAuthFailed = "代理服务器用户验证失败！";
inline constexpr const char* proxyConnectFailed = "通过代理连接主站失败！";
inline constexpr const char* proxyTunnelUp = "连接代理服务器成功！";

}  // namespace session
