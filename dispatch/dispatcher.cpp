#include "dispatch/dispatcher.h"

#include <array>

#include "dispatch/state.h"
#include "session/state.h"

namespace dispatch {

namespace {

using Handler = void (*)(session::MessageInfo&);

// The handler of each wire type 1 to 41, nullptr for a type that is passed
// over (11 to 13, 24 to 28, 30 to 39, and the cases still to come).
constexpr int lastType = 41;
const std::array<Handler, lastType + 1>& HandlerTable() {
    static const std::array<Handler, lastType + 1> table = [] {
        std::array<Handler, lastType + 1> t{};
        t[session::MSG_LOGIN] = OnLogin;
        t[session::MSG_CHAT] = OnChat;
        return t;
    }();
    return table;
}

}  // namespace

void HandleServerCommand(session::MessageInfo& info) {
    const auto& raw = session::state.rawFrame;
    // The raw type byte decides, so a frame the decoder renumbered still
    // brings its token.
    if (raw(3) != session::MSG_RECONNECT_RESULT) {
        state.sessionToken(0) = raw(260);
        state.sessionToken(1) = raw(261);
    }
    if (info.itype < 1 || info.itype > lastType) return;
    if (Handler handler = HandlerTable()[static_cast<std::size_t>(info.itype)]) handler(info);
}

}  // namespace dispatch
