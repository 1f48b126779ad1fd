#include "chat/state.h"

namespace chat {

State state;

}  // namespace chat
