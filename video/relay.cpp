#include "video/relay.h"

namespace video {

State state;

// The relay link comes with video chat; until then the client plays without
// video and these calls change nothing.
void RelayLogin(const std::string& /*host*/, int32_t /*port*/, int16_t /*userCount*/, const std::string& /*name*/) {}
void RelayLogout() {}
void CloseLink(int16_t /*seat*/) {}

}  // namespace video
