#include "dispatch/dispatcher.h"

#include "dispatch/state.h"
#include "session/state.h"

namespace dispatch {

namespace {

using Handler = void (*)(session::MessageInfo&);

// The handler of each wire type 1 to 41; nullptr for a type the client does
// not carry out. The cases of later stages take their places here.
constexpr int lastType = 41;
const Handler* HandlerTable() {
    static Handler table[lastType + 1] = {};
    static bool filled = false;
    if (!filled) {
        table[session::MSG_LOGIN] = OnLogin;
        table[session::MSG_CHAT] = OnChat;
        filled = true;
    }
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
    if (Handler handler = HandlerTable()[info.itype]) handler(info);
}

}  // namespace dispatch
