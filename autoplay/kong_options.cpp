#include "autoplay/kong_options.h"

#include "dispatch/state.h"
#include "input/state.h"
#include "model/state.h"
#include "model/table.h"
#include "input/kong.h"
#include "input/requests.h"
#include "session/frame_codec.h"

namespace autoplay {

namespace {

constexpr int16_t RED_DRAGON = 0x15;

}  // namespace

int16_t ListKongOptions() {
    const model::SeatHand& hand = model::state.table.custom(0);
    const int first = hand.firstConcealed;
    const int last = first + hand.concealedCount - 1;
    const int16_t wildTile = dispatch::state.wildTile;
    const int16_t allowed = input::state.allowedOps;
    auto& kongChoice = input::state.kongChoice;

    int held = 0;
    for (int i = first; i <= last; ++i)
        if (hand.mj(i).value == wildTile) ++held;
    if (hand.concealedCount < 6) return 0;

    int n = 0;
    // A hand the server made up could offer more kongs than the list holds;
    // those are simply not listed.
    auto append = [&](int slot) {
        if (!decltype(input::state.kongChoice)::inBounds(n)) return;
        kongChoice(n) = static_cast<int16_t>(slot);
        ++n;
    };
    auto firstHolding = [&](int16_t value) {
        for (int i = first; i <= last; ++i)
            if (hand.mj(i).value == value) return i;
        return -1;
    };

    if (allowed & session::OP_SINGLE_KONG) {
        const int red = firstHolding(RED_DRAGON);
        if (red != -1) append(red);
        // The middle slot of each laid meld but the latest.
        for (int m = 2; m <= hand.meldEnd - 5; m += 3) {
            if (hand.mj(m).typ != model::SLOT_PUNG) continue;
            const int fourth = firstHolding(hand.mj(m).value);
            if (fourth != -1) append(fourth);
        }
    }
    if (allowed & session::OP_EXPOSED_KONG) {
        const int16_t claimed = model::state.table.lastTile;
        for (int i = first; i <= last - 2; ++i) {
            if (hand.mj(i).value == claimed && hand.mj(i + 2).value == claimed) {
                append(i);
                break;
            }
        }
    }
    if (allowed & session::OP_CONCEALED_KONG) {
        for (int i = first; i <= last - 3; ++i)
            if (hand.mj(i).value == hand.mj(i + 3).value) append(i);
    }
    int16_t result = 0;
    if (allowed & session::OP_SINGLE_KONG) {
        const int wild = firstHolding(wildTile);
        if (wild != -1) {
            const bool alone = n == 0;
            append(wild);
            if (alone && held < 2) result = -1;
        }
    }
    return result;
}

}  // namespace autoplay
