#include "dispatch/dispatcher.h"

#include <array>

#include "dispatch/hand_cases.h"
#include "dispatch/state.h"
#include "display/operate.h"
#include "input/requests.h"
#include "session/state.h"

namespace dispatch {

namespace {

using Handler = void (*)(session::MessageInfo&);

// The handler of each wire type 1 to 41, nullptr for a type that is passed
// over (11 to 13, 24 to 28, 30 to 39).
constexpr int lastType = 41;
const std::array<Handler, lastType + 1>& HandlerTable() {
    static const std::array<Handler, lastType + 1> table = [] {
        std::array<Handler, lastType + 1> t{};
        t[session::MSG_DEAL] = OnDeal;
        t[session::MSG_DISCARD] = OnDiscard;
        t[session::MSG_GAME_START] = OnGameStart;
        t[session::MSG_HAND_START] = OnHandStart;
        t[session::MSG_DRAW] = OnDraw;
        t[session::MSG_TURN] = OnTurn;
        t[session::MSG_OPERATION] = OnOperation;
        t[session::MSG_DEALER_BET] = OnDealerBet;
        t[session::MSG_FLOWER] = OnFlower;
        t[session::MSG_WILD_TILE] = OnWildTile;
        t[session::MSG_LOGIN] = OnLogin;
        t[session::MSG_CHAT] = OnChat;
        t[session::MSG_SETTLEMENT] = OnSettlement;
        t[session::MSG_SHOW_HAND] = OnShowHand;
        t[session::MSG_CONTINUE] = OnContinue;
        t[session::MSG_SCORE_ITEMS] = OnScoreItems;
        t[session::MSG_PLAYER_INFO] = OnPlayerInfo;
        t[session::MSG_PLAYER_LEFT] = OnPlayerLeft;
        t[session::MSG_TABLE_CLOSED] = OnTableClosed;
        t[session::MSG_PLAYER_READY] = OnPlayerReady;
        t[session::MSG_RECONNECT_RESULT] = OnReconnectResult;
        t[session::MSG_SEAT_SNAPSHOT] = OnSeatSnapshot;
        t[session::MSG_TABLE_SNAPSHOT] = OnTableSnapshot;
        return t;
    }();
    return table;
}

// Frames that leave the game where it stood: chat, the players' records and
// ready marks, a reconnect result, turns, the dealer bets of the others,
// and types without a handler. Every
// other frame says the server has moved on, and with it what became of the
// own seat's last answer: nothing is held to be sent again after it.
bool LeavesTheAnswerStanding(int type, Handler handler) {
    return handler == nullptr || type == session::MSG_TURN || type == session::MSG_CHAT ||
           type == session::MSG_PLAYER_INFO || type == session::MSG_PLAYER_READY ||
           type == session::MSG_RECONNECT_RESULT || type == session::MSG_DEALER_BET;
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
    const bool known = info.itype >= 1 && info.itype <= lastType;
    const Handler handler = known ? HandlerTable()[static_cast<std::size_t>(info.itype)] : nullptr;
    if (info.itype == session::MSG_HAND_START && HandStartAskedAgain(info)) return;
    if (LeavesTheAnswerStanding(info.itype, handler)) {
        if (handler) handler(info);
        return;
    }
    // A claim the server passed for the own seat goes off the table before
    // the frame is drawn; an own discard is settled by its announcement.
    if (session::state.watchMode == 0) display::SettleOwnClaim(info.itype, info.seat);
    handler(info);
    input::ForgetAnswers();
}

}  // namespace dispatch
