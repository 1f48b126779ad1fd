#include "input/requests.h"

#include "input/kong.h"
#include "input/state.h"
#include "model/state.h"
#include "session/frame_codec.h"
#include "session/state.h"

namespace input {

namespace {

model::SeatHand& Own() { return model::state.table.custom(0); }

int16_t ClaimTile(int16_t code) { return static_cast<int16_t>((code & 0xFFF) | kClaimMark); }

// Queues the record when the ring has room for it; reports whether it did.
bool Queue(session::MessageInfo& info) {
    if (!CanQueue(1)) return false;
    const int32_t before = session::state.rings.sendWrite;
    session::QueueFrame(info);
    return session::state.rings.sendWrite != before;
}

session::MessageInfo Request(int16_t type) {
    session::MessageInfo info;
    info.itype = type;
    info.seat = Own().seatMask;
    return info;
}

bool SendOperation(int16_t kind, int16_t v1, int16_t v2, int16_t v3) {
    session::MessageInfo info = Request(session::MSG_OPERATION);
    info.value(0) = kind;
    info.value(1) = v1;
    info.value(2) = v2;
    info.value(3) = v3;
    if (!Queue(info)) return false;
    state.claimSent(0) = kind;
    state.claimSent(1) = v1;
    state.claimSent(2) = v2;
    state.claimSent(3) = v3;
    state.answerPumped = PumpCountOfLastQueued();
    return true;
}

// Copies the hand slot from into the meld slot to, as a meld tile of kind typ.
void PrepareMeldSlot(int16_t to, int16_t from, int16_t typ) {
    model::SeatHand& me = Own();
    me.mj(to) = me.mj(from);
    me.mj(to).typ = typ;
}

}  // namespace

bool CanQueue(int frames) {
    if (session::state.watchMode != 0) return false;
    const session::Rings& r = session::state.rings;
    const int32_t waiting = (r.sendWrite - r.sendRead + session::ringSize) % session::ringSize;
    // Equal indexes mean an empty ring, so it holds one byte less than its size.
    return waiting + frames * session::frameSize <= session::ringSize - 1;
}

bool SendPass() { return SendOperation(session::OP_PASS, 0, 0, 0); }

bool SendDiscard(int16_t tile) {
    session::MessageInfo info = Request(session::MSG_DISCARD);
    info.value(3) = static_cast<int16_t>((tile & 0xFFF) | kDiscardMark);
    if (!Queue(info)) return false;
    state.discardSent = static_cast<int16_t>(tile & 0xFFF);
    state.answerPumped = PumpCountOfLastQueued();
    return true;
}

uint64_t PumpCountOfLastQueued() {
    const session::Rings& r = session::state.rings;
    const int32_t waiting = (r.sendWrite - r.sendRead + session::ringSize) % session::ringSize;
    return session::state.framesPumped + static_cast<uint64_t>(waiting / session::frameSize);
}

bool LostWithALink(uint64_t pumped) { return pumped > 0 && pumped <= session::state.pumpedBeforeReconnect; }

bool AnswerLostWithALink() { return LostWithALink(state.answerPumped); }

namespace {

// Whether the answer held can answer a question offering these bits.
bool AnswerFits(int16_t offer) {
    if (state.discardSent != 0) return true;
    return (offer & state.claimSent(0)) != 0;
}

}  // namespace

bool AnswerQuestionAskedAgain(int16_t offer) {
    if (session::state.watchMode != 0) return false;
    const bool held = state.discardSent != 0 || state.claimSent(0) != 0;
    if (!held || state.linksTakenBack == state.offerLink) return false;
    const int16_t bits = static_cast<int16_t>(offer & 0xFF);
    if ((bits & ~state.offerBits) != 0 || !AnswerFits(bits)) return false;
    // Asked again once per reconnect: a later own turn on this link is new.
    state.offerLink = state.linksTakenBack;
    if (!AnswerLostWithALink()) return true;  // it follows the reconnect request
    if (state.discardSent != 0) {
        SendDiscard(state.discardSent);
    } else {
        SendOperation(state.claimSent(0), state.claimSent(1), state.claimSent(2), state.claimSent(3));
    }
    return true;
}

void NoteOfferTaken(int16_t offer) {
    state.offerBits = static_cast<int16_t>(offer & 0xFF);
    state.offerLink = state.linksTakenBack;
}

void NoteLinkTakenBack() { ++state.linksTakenBack; }

void ForgetAnswers() {
    state.discardSent = 0;
    state.claimSent.fill(0);
    state.betSent = -1;
    state.answerPumped = 0;
    state.betPumped = 0;
}

void SendChow(int16_t first, int16_t second) {
    if (session::state.watchMode != 0) return;
    model::SeatHand& me = Own();
    const int16_t end = me.meldEnd;
    PrepareMeldSlot(end - 2, first, model::SLOT_CHOW);
    PrepareMeldSlot(end - 1, second, model::SLOT_CHOW);
    me.mj(end) = {model::SLOT_CHOW, model::state.table.lastTile, session::state.lastInd};
    SendOperation(session::OP_CHOW, ClaimTile(me.mj(end - 2).value), ClaimTile(me.mj(end - 1).value),
                  ClaimTile(me.mj(end).value));
    state.opSent = -1;
}

int16_t FindPair(int16_t tile) {
    const model::SeatHand& me = Own();
    for (int16_t i = me.firstConcealed; i <= me.firstConcealed + me.concealedCount - 2; ++i)
        if (me.mj(i).value == me.mj(i + 1).value && me.mj(i).value == tile) return i;
    return -1;
}

void SendPung(int16_t tile) {
    if (session::state.watchMode != 0) return;
    model::SeatHand& me = Own();
    const int16_t pair = FindPair(tile);
    if (pair < 0) return;
    const int16_t end = me.meldEnd;
    PrepareMeldSlot(end - 2, pair, model::SLOT_PUNG);
    PrepareMeldSlot(end - 1, pair + 1, model::SLOT_PUNG);
    me.mj(end) = {model::SLOT_PUNG, tile, session::state.lastInd};
    const int16_t named = ClaimTile(me.mj(end - 2).value);
    SendOperation(session::OP_PUNG, named, named, named);
    state.opSent = -1;
}

void SendExposedKong(int16_t slot) {
    if (session::state.watchMode != 0) return;
    model::SeatHand& me = Own();
    const int16_t end = me.meldEnd;
    for (int16_t k = 0; k < 3; ++k) PrepareMeldSlot(end - 2 + k, slot + k, model::SLOT_EXPOSED_KONG);
    const int16_t named = ClaimTile(me.mj(end - 2).value);
    SendOperation(session::OP_EXPOSED_KONG, named, named, named);
    state.opSent = -1;
}

void SendConcealedKong(int16_t slot) {
    if (session::state.watchMode != 0) return;
    model::SeatHand& me = Own();
    const int16_t end = me.meldEnd;
    for (int16_t k = 0; k < 3; ++k) PrepareMeldSlot(end - 2 + k, slot + k, model::SLOT_CONCEALED_KONG);
    const int16_t named = ClaimTile(me.mj(slot).value);
    SendOperation(session::OP_CONCEALED_KONG, named, named, named);
    state.opSent = -1;
}

void SendSingleKong(int16_t slot) {
    if (session::state.watchMode != 0) return;
    model::SeatHand& me = Own();
    PrepareMeldSlot(me.meldEnd - 2, slot, model::SLOT_SINGLE_KONG);
    SendOperation(session::OP_SINGLE_KONG, 0, 0, ClaimTile(me.mj(me.meldEnd - 2).value));
    state.opSent = -1;
}

void SendWin() { SendOperation(session::OP_WIN, 0, 0, 0); }

}  // namespace input
