#pragma once
// The requests the own seat sends to the server: the plain pass, the discard
// and every claim. Each is one message record built from zero with the own
// seat mask and handed to the frame codec's send ring.
//
// The claim senders first copy the new meld's tiles into the free meld slots
// meldEnd - 2 to meldEnd of the own hand record; the display lays the meld
// out from exactly those slots when the server confirms the claim. The
// concealed part and the hand cursors stay as they are until then.
//
// A watcher sends nothing: in watch mode every sender returns without
// queuing or preparing anything.
#include <cstdint>

namespace input {

// Tile marks of the wire: a discarded tile, a tile named in a claim.
constexpr int16_t kDiscardMark = 0x4000;
constexpr int16_t kClaimMark = 0x2000;

// The pass (MSG_OPERATION, OP_PASS). Returns whether it was queued. The
// caller marks the offer as answered (opSent).
bool SendPass();
// MSG_DISCARD with value(3) = (tile And &HFFF) Or &H4000. Returns whether it
// was queued.
bool SendDiscard(int16_t tile);
// Whether the send ring can take that many more frames now (a watcher can
// take none).
bool CanQueue(int frames);

// The chow of the claimed discard (lastTile, image lastInd) with the two
// concealed partner slots, lower rank first.
void SendChow(int16_t first, int16_t second);
// The first concealed slot of an adjacent pair of the tile, or -1.
int16_t FindPair(int16_t tile);
// The pung of the claimed discard: the first adjacent pair of that tile in
// the concealed part and the discard. A hand without such a pair sends and
// prepares nothing.
void SendPung(int16_t tile);
// The kong of the claimed discard from the three concealed copies from slot.
void SendExposedKong(int16_t slot);
// The concealed kong of the four copies from slot (three go into the meld
// slots, the fourth stays in the concealed part).
void SendConcealedKong(int16_t slot);
// The kong made by adding the tile in slot to a laid pung.
void SendSingleKong(int16_t slot);
// The win; it does not mark the offer as answered.
void SendWin();

// The own seat's question asked again while the answer sent to it waits for
// its announcement (discardSent, claimSent): when that answer went out on a
// link lost since, the same answer goes again, the discard alone when one
// was sent (a pass before it declined only the claims), else the claim or
// pass; an answer still on its way is not doubled. Nothing moves on the
// table. Returns whether an answer was held.
bool SendAnswerAgain();
// The server has moved on: nothing is held any longer.
void ForgetAnswers();
// Notes the answer just queued (the last frame in the send ring): the send
// pump's count once it is handed to the socket.
void NoteAnswerQueued();
// Whether the last answer held went out on a link that has been lost since
// (a reconnect attempt began after it was handed to the socket).
bool AnswerLostWithALink();

}  // namespace input
