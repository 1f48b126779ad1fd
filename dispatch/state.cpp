#include "dispatch/state.h"

namespace dispatch {

State state;

}  // namespace dispatch
