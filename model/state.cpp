#include "model/state.h"

namespace model {

State state;

}  // namespace model
