#include "input/state.h"

namespace input {

State state;

}  // namespace input
