#pragma once
// The server command dispatcher: carries out each frame the game server
// sends. The receive pump calls it once per frame, after the frame is
// decoded into session::state.rinfo and session::state.rawFrame.
#include "session/frame_codec.h"

namespace dispatch {

// Keeps the frame's session token (except from a reconnect result), then
// runs the handler of the message type; a type with no handler is passed
// over. A failing statement abandons the rest of the frame's handling (the
// failure goes to the receive pump, which goes on).
void HandleServerCommand(session::MessageInfo& info);

// The handlers of the login result and of chat.
void OnLogin(session::MessageInfo& info);
void OnChat(session::MessageInfo& info);

}  // namespace dispatch
