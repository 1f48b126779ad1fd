#include "autoplay/state.h"

namespace autoplay {

State state;

}  // namespace autoplay
