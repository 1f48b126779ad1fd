// The watcher's display path. Until it is built each procedure fails, so a
// watcher's frame that needs it is abandoned like any frame whose handling
// fails.
#include "display/side.h"

#include "platform/failure.h"

namespace display {

void ShowDiscardWatch(uint8_t, int16_t) {
    platform::fail(platform::FailureKind::General, "ShowDiscardWatch is not built yet");
}

void ReceiveTilesWatch(uint8_t, uint8_t, platform::Array<int16_t, 0, 11>&) {
    platform::fail(platform::FailureKind::General, "ReceiveTilesWatch is not built yet");
}

void ApplyOperationWatch(int16_t, uint8_t, const platform::Array<int16_t, 0, 2>&) {
    platform::fail(platform::FailureKind::General, "ApplyOperationWatch is not built yet");
}

}  // namespace display
