#include "platform/vb_math.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/failure.h"

namespace platform {

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

namespace {
template <class T>
T checkedRound(double value) {
    double r = roundHalfEven(value);
    if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        fail(FailureKind::Overflow, std::to_string(value));
    return static_cast<T>(r);
}
template <class T>
T checkedNarrow(int64_t value) {
    if (value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        value > static_cast<int64_t>(std::numeric_limits<T>::max()))
        fail(FailureKind::Overflow, std::to_string(value));
    return static_cast<T>(value);
}
}  // namespace

int16_t cint(double value) { return checkedRound<int16_t>(value); }
int32_t clng(double value) { return checkedRound<int32_t>(value); }
int64_t cll(double value) {
    double r = roundHalfEven(value);
    // 2^63 is the first double past the range.
    if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
        fail(FailureKind::Overflow, std::to_string(value));
    return static_cast<int64_t>(r);
}
int16_t narrow16(int64_t value) { return checkedNarrow<int16_t>(value); }
int32_t narrow32(int64_t value) { return checkedNarrow<int32_t>(value); }
uint8_t narrowByte(int64_t value) { return checkedNarrow<uint8_t>(value); }

}  // namespace platform
