#include "session/state.h"

namespace session {

State state;

}  // namespace session
