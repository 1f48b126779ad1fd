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
// The answer to a reconnect request.
void OnReconnectResult(session::MessageInfo& info);

// The end of a hand: revealed hands, score items, settlement, and what comes
// after the hand (next dealer or game over).
void OnShowHand(session::MessageInfo& info);
void OnScoreItems(session::MessageInfo& info);
void OnSettlement(session::MessageInfo& info);
void OnContinue(session::MessageInfo& info);

// The people at the table: player information and seating, a player who
// left, the table closed, ready marks.
void OnPlayerInfo(session::MessageInfo& info);
void OnPlayerLeft(session::MessageInfo& info);
void OnTableClosed(session::MessageInfo& info);
void OnPlayerReady(session::MessageInfo& info);

// Gives the four seated players their voices: by sex a variant drawn at
// random, two players of one sex never sharing a variant while one is free.
void AssignVoices();

}  // namespace dispatch
