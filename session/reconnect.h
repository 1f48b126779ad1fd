#pragma once
// The silent reconnect. When the connection to the game server drops during
// a hand, the connection watch loads the hidden window frmReconnect; one
// second later its attempt timer starts and every 3 s, while a hand is in
// progress, reconnects the socket and sends the stored login frame turned
// into a reconnect request (type 28) with the lost session's token. Once
// the socket is connected again the window goes; after 16 attempts that did
// not bring it back the client gives up with "重连失败，请检查您的网络！".
#include <cstdint>

#include "session/frame_codec.h"

namespace session {

constexpr int16_t reconnectLimit = 16;
inline constexpr const char* reconnectFailedText = "重连失败，请检查您的网络！";
inline constexpr const char* reconnectingText = "正在重新连接服务器...";

// The connection watch found the link lost during a hand: loads the window,
// or, when an earlier round of attempts stopped and left it loaded, starts
// the countdown and the count of attempts afresh. A round still running
// goes on.
void StartReconnect();

// The window's events. Its load starts the 1 s countdown; at its end the
// attempt timer runs; each tick of that ends the round when the socket is
// connected, gives up after the last attempt, makes the next attempt while
// a hand is in progress and stops otherwise. A tick that comes while a
// proxy connection is still being opened is skipped.
void frmReconnect_Form_Load();
void frmReconnect_TimerReconnect_Timer();
void frmReconnect_TimerCount_Timer();

// One attempt: tells the player on the message lines, patches the frame
// (byte 3 := 28, bytes 260 and 261 := the session token) and reconnects,
// directly (the scheduler's login task then sends the frame) or through the
// proxy (its handshake sends it).
void ReconnectToServer(FrameBytes& frame);

}  // namespace session
