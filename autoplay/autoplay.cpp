#include "autoplay/autoplay.h"

namespace autoplay {

// The players themselves come with the hand evaluator; until then a time-out
// leaves the turn to the server.
void AutoPlaySimple() {}
void AutoPlaySmart() {}

}  // namespace autoplay
