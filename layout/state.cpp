#include "layout/state.h"

namespace layout {

State state;

}  // namespace layout
