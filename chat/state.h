#pragma once
// The module state of the chat folder: one struct, one global instance,
// reset by tests. The text of the next chat frame, chatText, is the frame
// codec's (session::state.chatText).
#include <cstdint>
#include <string>

#include "platform/array.h"

namespace chat {

struct State {
    // The whisper prefix at the front of the chat box: "你对" & target
    // nickname & "说: "; empty when no whisper is set up.
    std::string whisperPrefix;
    // Seat mask of the whisper target; keeps its last value after a send and
    // counts only together with a prefix.
    int16_t whisperSeat = 0;
    // What followed the old prefix in the chat box when a target was chosen.
    std::string whisperTail;
    // -1: a message may be sent now; 0: the 800 ms flood guard runs.
    int16_t chatArmed = -1;
    // The chat box's text just before a Backspace pressed inside the prefix.
    std::string backspaceText;
    // -1: the next change of the chat box removes the whole whisper prefix.
    int16_t cutPrefix = 0;

    void reset() { *this = State{}; }
};

extern State state;

}  // namespace chat
