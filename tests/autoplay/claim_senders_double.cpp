// Stand-ins for the claim senders of the input folder, which are built on
// another branch: weak, so that once the real senders are in the library
// they are linked instead and the player tests check them. Each queues the
// request as the claim request layout has it (tiles marked 0x2000) and sets
// opSent; ChooseKong covers only the automatic path (claimState 3).
#include "autoplay/pending_calls.h"
#include "input/state.h"
#include "model/state.h"
#include "model/table.h"
#include "session/frame_codec.h"
#include "session/state.h"

namespace input {

namespace {

void queueClaim(int16_t kind, int16_t a, int16_t b, int16_t c) {
    session::MessageInfo info;
    info.itype = session::MSG_OPERATION;
    info.seat = model::state.table.custom(0).seatMask;
    info.value(0) = kind;
    auto mark = [](int16_t tile) { return tile == 0 ? int16_t{0} : static_cast<int16_t>((tile & 0xFFF) | 0x2000); };
    info.value(1) = mark(a);
    info.value(2) = mark(b);
    info.value(3) = mark(c);
    session::QueueFrame(info);
    state.opSent = -1;
}

}  // namespace

__attribute__((weak)) void SendPung(int16_t tile) { queueClaim(session::OP_PUNG, tile, tile, tile); }

__attribute__((weak)) void SendChow(int16_t first, int16_t second) {
    const model::SeatHand& hand = model::state.table.custom(0);
    queueClaim(session::OP_CHOW, hand.mj(first).value, hand.mj(second).value, model::state.table.lastTile);
}

__attribute__((weak)) void ChooseKong() {
    const model::SeatHand& hand = model::state.table.custom(0);
    const int first = hand.firstConcealed, end = first + hand.concealedCount;
    int slot = -1;
    int16_t kind = 0;
    auto found = [&](int s, int16_t k) {
        if (slot == -1) slot = s, kind = k;
    };
    if (state.allowedOps & session::OP_SINGLE_KONG) {
        for (int m = 1; m <= hand.meldEnd - 5; m += 3) {
            if (hand.mj(m).typ != model::SLOT_PUNG) continue;
            for (int j = first; j < end; ++j) {
                if (hand.mj(j).value == hand.mj(m).value) {
                    found(j, session::OP_SINGLE_KONG);
                    break;
                }
            }
        }
    }
    if (state.allowedOps & session::OP_EXPOSED_KONG) {
        for (int i = first; i <= end - 3; ++i) {
            if (hand.mj(i).value == hand.mj(i + 2).value && hand.mj(i).value == model::state.table.lastTile) {
                found(i, session::OP_EXPOSED_KONG);
                break;
            }
        }
    }
    if (state.allowedOps & session::OP_CONCEALED_KONG) {
        for (int i = first; i <= end - 4; ++i)
            if (hand.mj(i).value == hand.mj(i + 3).value) found(i, session::OP_CONCEALED_KONG);
    }
    if (slot == -1 || session::state.claimState != 3) return;
    state.kongChoice(0) = static_cast<int16_t>(slot);
    const int16_t tile = hand.mj(slot).value;
    if (kind == session::OP_SINGLE_KONG) queueClaim(kind, 0, 0, tile);
    else queueClaim(kind, tile, tile, tile);
}

}  // namespace input
