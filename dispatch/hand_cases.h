#pragma once
// The cases of a hand in progress, from the game start to the last discard:
// the dispatcher's handler table names them by message type. Each takes the
// received record (session::state.rinfo) and may change it in place.
#include "session/frame_codec.h"

namespace dispatch {

// The game's four opening frames, one per seat: the round history and the
// results file of the previous game go; after the fourth the seats are
// given their masks and names by the login names.
void OnGameStart(session::MessageInfo& info);
// A hand opens: the walls are built, the dice rolled and the wall broken,
// the dealer marked, the claim buttons put to rest and the dealer-bet
// prompt opened. A dealer mask no seat has ends the program.
void OnHandStart(session::MessageInfo& info);
// The hand start under way said again before its deal (the server asks the
// dealer bet again): the bet question alone is answered; true when it was.
bool HandStartAskedAgain(const session::MessageInfo& info);
// The wild tile and the indicator tile of the hand, only stored.
void OnWildTile(session::MessageInfo& info);
// Twelve tiles to the frame seat, and as many face down to the others, in
// eight batches of six.
void OnDeal(session::MessageInfo& info);
// One tile to the frame seat.
void OnDraw(session::MessageInfo& info);
// A flower into its seat's tray, with the replacement tile.
void OnFlower(session::MessageInfo& info);
// The seat that acts now; for the own seat its claim offer, the discard
// gate and the turn countdown; then automatic play when it continues.
void OnTurn(session::MessageInfo& info);
// A seat's discard.
void OnDiscard(session::MessageInfo& info);
// A chow, pung, kong or win the server accepted.
void OnOperation(session::MessageInfo& info);
// Another seat took its dealer bet: a bubble beside it.
void OnDealerBet(session::MessageInfo& info);

// A watcher joins a running hand: the table snapshot empties the table and
// keeps the dealer, dice, wild tile and indicator tile; each seat snapshot
// lays one seat's tiles in play on images taken from the wall's front on,
// and the fourth completes the table (wall, indicator, rivers, pointers).
void OnTableSnapshot(session::MessageInfo& info);
void OnSeatSnapshot(session::MessageInfo& info);

}  // namespace dispatch
