#pragma once
// Showing a received chat or system line: the sender's voice phrase, the own
// nickname turned into "你", the word filter, the chat history and the two
// system message lines.
#include <string>

#include "platform/array.h"
#include "session/frame_codec.h"

namespace session {

// Carries out a received chat frame: rinfo's seat becomes the sender's
// relative seat, and the text (frame bytes 16 to 215, GBK) is shown.
void ShowChatFrame(MessageInfo& rinfo, const platform::Array<uint8_t, 0, 271>& frame);

// Empties both system message lines.
void ClearSystemLines();

}  // namespace session
