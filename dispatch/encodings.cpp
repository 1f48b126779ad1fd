#include "dispatch/encodings.h"

#include "dispatch/state.h"
#include "model/table.h"
#include "platform/gbk.h"

namespace dispatch {

int16_t RelativeSeat(uint8_t ownMask, uint8_t mask) {
    return static_cast<int16_t>((model::BitToIndex(ownMask) + 4 - model::BitToIndex(mask)) % 4);
}

uint8_t SeatMaskOf(uint8_t ownMask, int16_t relative) {
    return static_cast<uint8_t>(model::IndexToBit(static_cast<int16_t>((model::BitToIndex(ownMask) + 4 - relative) % 4)));
}

std::string WindCharacter(int16_t seatIndex) {
    static const auto winds = platform::utf8Characters("北西南东北西南");
    return winds.at(static_cast<std::size_t>(seatIndex));
}

int16_t BigWindTile(int16_t windIndex) {
    return static_cast<int16_t>(147 - windIndex);
}

void BreakWall(int16_t dealer, const platform::Array<int16_t, 0, 3>& rolls) {
    const int r1 = rolls(0), r2 = rolls(1), r3 = rolls(2), r4 = rolls(3);
    // The remainder keeps the dividend's sign (-1 for dealer 0 and a first
    // roll of 12); modulo 144 the result is the same as with 3.
    int point = (((dealer + 11 - r1 - r2) % 4) * 12 + r1 + r2 + r3 + r4) * 3;
    point %= wallSize;
    if (point < 0) point += wallSize;
    state.MJPOINT = static_cast<int16_t>(point);
    state.MJFIRST = static_cast<int16_t>((point + wallSize - 3) % wallSize);
}

int16_t TakeFromWall(bool fromFront) {
    if (fromFront) {
        const int16_t p = state.MJPOINT;
        state.MJPOINT = static_cast<int16_t>((p + 1) % wallSize);
        return p;
    }
    const int16_t p = state.MJFIRST;
    state.MJFIRST = static_cast<int16_t>(p % 3 == 2 ? (p + wallSize - 5) % wallSize : (p + 1) % wallSize);
    return p;
}

}  // namespace dispatch
