// TEMPORARY link stand-ins for the claim senders, which another branch is
// building: weak, so the program links before that branch is merged, and
// the real ones replace them when it is. Delete this file then. They send
// nothing: an automatic pung or chow goes unanswered until the server moves
// on, and an automatic kong counts as not made.
#include "autoplay/pending_calls.h"

namespace input {

__attribute__((weak)) void SendPung(int16_t) {}
__attribute__((weak)) void SendChow(int16_t, int16_t) {}
__attribute__((weak)) void ChooseKong() {}

}  // namespace input
