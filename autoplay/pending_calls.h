#pragma once
// TEMPORARY: the names of other folders that the automatic player calls and
// that are not built yet. Each moves to its owner's header when it lands,
// and this file goes.
#include <cstdint>

namespace session {

// Operation kinds (value(0) of MSG_OPERATION, and the offer bits of MSG_TURN).
constexpr int16_t OP_PASS = 1;
constexpr int16_t OP_CHOW = 4;
constexpr int16_t OP_PUNG = 8;
constexpr int16_t OP_EXPOSED_KONG = 16;
constexpr int16_t OP_CONCEALED_KONG = 32;
constexpr int16_t OP_SINGLE_KONG = 64;
constexpr int16_t OP_WIN = 128;

}  // namespace session
