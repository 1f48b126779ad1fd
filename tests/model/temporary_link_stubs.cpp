// TEMPORARY, to be deleted when the hall window service is merged: a weak
// stand-in so the model tests link before it.
#include "platform/failure.h"

namespace model {

// The hall window is never there in these tests: the program ends.
__attribute__((weak)) void RestoreHallWindow() { platform::endProgram(); }

}  // namespace model
