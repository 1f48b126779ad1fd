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

// An own MSG_TURN (offer: its value(0)) while an answer waits for its
// announcement (discardSent, claimSent). It is the question that answer
// went to, asked again by the server, only as the first own turn after a
// reconnect the server took back since that question, offering nothing
// beyond what it offered and fitting the answer held (a discard fits any
// turn; a claim or pass needs its bit). Then an answer that went out on a
// link lost since goes again as it was, the discard alone when one was
// sent (a pass before it declined only the claims); one that was still in
// the send ring when the reconnect began follows the reconnect request by
// itself and is not doubled. Nothing moves on the table, and true is
// returned. Any other own turn is a new offer (false): the caller takes it
// like every turn, whatever became of the answer before.
bool AnswerQuestionAskedAgain(int16_t offer);
// A new own offer is taken: its bits, and the reconnects taken back by then.
void NoteOfferTaken(int16_t offer);
// The server took the client back after a reconnect: the next own turn may
// be the last question asked again.
void NoteLinkTakenBack();
// The server has moved on: nothing is held any longer.
void ForgetAnswers();
// The send pump's count of frames handed to the socket once the frame just
// queued (the last in the send ring) is handed over too.
uint64_t PumpCountOfLastQueued();
// Whether the frame with that pump count (0: none) went out on a link that
// has been lost since (a reconnect attempt began after it was handed to the
// socket).
bool LostWithALink(uint64_t pumped);
// Whether the last answer held to a turn or claim offer went out on a link
// lost since.
bool AnswerLostWithALink();

}  // namespace input
