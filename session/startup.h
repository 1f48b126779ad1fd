#pragma once
// Start-up and shut-down: the main window's load event is the whole
// start-up, its unload event the orderly end.
//
// The hall starts the client with one argument of up to thirteen fields,
// each ended by "$":
//    1 login name        2 credential         3 server host      4 server port
//    5 table title       6 proxy type (0 direct, 5 SOCKS5, else none)
//    7 proxy host        8 proxy port         9 proxy user      10 proxy password
//   11 robot switch (1 = robot mode)         12 hall title (robot mode only)
//   13 window caption (robot mode only)
// A line whose last character is not "$" starts a watcher: fields 1 to 5,
// then the watched player's numeric user id.
#include <string>

#include "session/frame_codec.h"

namespace session {

// Carries out start-up. A second copy, an empty command line and any failure
// end the program (the failure after restoring the hall window).
void Form_Load();
// Carries out the orderly end and ends the program.
void Form_Unload(int& cancel);

// Reads the (trimmed, non-empty) command line into the session state, the
// own seat's name and the table title label. Fails on a port that is no
// number or no TCP port (the server's 1 to 65535, the proxy's 0 to 65535), on
// a proxy type that is no number or does not fit 16 bits, and on a proxy user
// or password longer than 255 characters.
void ReadCommandLine(const std::string& line);
// The login frame of the name and credential: type 18, the name from byte
// 16 (the protocol's name field is bytes 16 to 31: a longer name runs on
// into the credential's bytes, up to 256 characters to the frame's end),
// then the credential from byte 32 over the rest of the name (at most 228,
// so it never reaches the session token), one byte a character. A name or
// credential that does not fit, or a character that takes two bytes, fails.
FrameBytes BuildLoginFrame(const std::string& name, const std::string& key);
// Fits the main window to the screen and sets the layout scale.
void FitToScreen();
// Connects the game socket to the game server, directly or through the
// proxy, and starts the login watch of a direct connection.
void ConnectGameServer();

}  // namespace session
