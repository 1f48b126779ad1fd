#pragma once
// The window messages the client and the hall exchange. Both ways every
// message is one of these codes with wParam = lParam = 0.
#include <cstdint>

#include "platform/hall_link.h"

namespace session {

// Game to hall: still connecting. Hall to game: connect (again) now.
constexpr int32_t HM_CONNECT = 0x16;
// Game to hall: connected, and again when the login is accepted.
// Hall to game: leave the table unless busy.
constexpr int32_t HM_SEATED = 0x303;
// Game to hall: not in a hand, or the table has just been left.
// Hall to game: leave the table now.
constexpr int32_t HM_FREE = 0x400;
// Game to hall: a hand's walls are built.
constexpr int32_t HM_HAND_START = 0x455;
// Game to hall: a hand is in progress. Hall to game: are you in a hand?
constexpr int32_t HM_BUSY = 0x465;
// Game to hall: the client is opening its game connection.
constexpr int32_t HM_RECONNECTING = 0x466;

// Posts the code to the hall window (found afresh by its title) without
// waiting. Nothing happens when the hall window is not there, and a post
// that fails is ignored.
void NotifyHall(int32_t code);

// The main window's procedure, put in front of its own at start-up: answers
// the hall's four requests (status query, leave unless busy, leave now,
// connect again) and returns 0 for them; every other message goes to the
// procedure it replaced (session::state.oldWndProc).
int32_t HallWindowProc(platform::hall::WindowHandle hwnd, uint32_t msg, int32_t wParam, int32_t lParam);

}  // namespace session
