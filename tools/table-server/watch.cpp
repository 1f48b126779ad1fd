#include "watch.h"

#include <algorithm>

namespace table_server::watch {

namespace {

uint8_t maskOf(int seat) { return static_cast<uint8_t>(1u << (seat & 3)); }

}  // namespace

std::vector<rules::Tile> meldTiles(const rules::Meld& m) {
    switch (m.kind) {
    case rules::MeldKind::Chow:
        return {m.tile, static_cast<rules::Tile>(m.tile + 1), static_cast<rules::Tile>(m.tile + 2)};
    case rules::MeldKind::Pung:
        return {m.tile, m.tile, m.tile};
    case rules::MeldKind::ExposedKong:
    case rules::MeldKind::ConcealedKong:
    case rules::MeldKind::AddedKong:
        return {m.tile, m.tile, m.tile, m.tile};
    }
    return {};
}

int tilesInPlay(const SeatView& seat) {
    int n = 0;
    for (const rules::Meld& m : seat.melds) n += static_cast<int>(meldTiles(m).size());
    for (rules::Tile t : seat.concealed)
        if (rules::isTile(t)) ++n;
    return n;
}

// The watcher cuts its wall at an even position P (twice a number of pairs
// from the dealer and the dice) and puts its back pointer two places behind,
// at P - 2. It lays the tiles in play on P, P + 1, ... up to P + front - 1,
// then draws the wall face down from s = P + front up to its back pointer,
// which the back counter m has moved:
// - m even: to P - 2 + m - 3, an odd position; the image just before it is
//   hidden (the upper tile of that pair is gone), so the wall shows
//   (back pointer - s) images;
// - m odd: to P - 2 + m + 1, an even position; the image just after it is
//   shown too (the pair is whole), so the wall shows (back pointer - s) + 2.
// Its later draws walk the front from s upwards and the back in pairs
// downwards, one image for every tile the server hands out (a flower's
// replacement too), so the wall it draws must hold exactly the tiles left.
// Of the 144 images, front + wallLeft are used; the other F, one for each
// flower laid aside, stay hidden between the back pointer and P. The parity
// of F decides which of the two shapes fits:
// - F odd: back pointer P - F (odd), m = 5 - F;
// - F even: back pointer P - F - 2 (even), m = 143 - F.
// Neither depends on where the cut is, so the counters are the same for
// every seat the watcher may sit behind.
WallCounters wallCounters(int inPlay, int wallLeft) {
    WallCounters c;
    c.front = std::clamp(inPlay, 0, 144);
    const int free = std::clamp(144 - c.front - std::max(wallLeft, 0), 0, 143);
    c.back = free % 2 ? (149 - free) % 144 : 143 - free;
    return c;
}

Frame tableSnapshot(const TableView& table) {
    Frame f = makeFrame(MSG_TABLE_SNAPSHOT, maskOf(table.dealer));
    setValue(f, 0, table.dice[0]);
    setValue(f, 1, table.dice[1]);
    setValue(f, 2, table.wild);
    setValue(f, 3, table.indicator);
    return f;
}

Frame seatSnapshot(const TableView& table, int seat) {
    const SeatView& s = table.seats[static_cast<size_t>(seat & 3)];
    Frame f = makeFrame(MSG_SEAT_SNAPSHOT, maskOf(seat));
    f[7] = static_cast<uint8_t>(std::clamp(s.river, 0, 255));

    int inPlay = 1;  // the indicator
    for (const SeatView& v : table.seats) inPlay += tilesInPlay(v) + std::max(v.river, 0);
    const WallCounters c = wallCounters(inPlay, table.wallLeft);
    setValue(f, 1, c.front);
    setValue(f, 3, c.back);

    // 24 pairs from byte 16; a seat never holds more than 18 tiles in play
    // (four kongs and two concealed), so nothing is cut off.
    int pair = 0;
    auto put = [&](int kind, rules::Tile t) {
        if (pair >= 24) return;
        f[kPayloadByte + 2 * pair] = static_cast<uint8_t>(kind);
        f[kPayloadByte + 2 * pair + 1] = t;
        ++pair;
    };
    for (const rules::Meld& m : s.melds)
        for (rules::Tile t : meldTiles(m)) put(kExposedKind, t);
    std::vector<rules::Tile> hidden;
    for (rules::Tile t : s.concealed)
        if (rules::isTile(t)) hidden.push_back(t);
    std::sort(hidden.begin(), hidden.end(),
              [](rules::Tile a, rules::Tile b) { return rules::kindIndex(a) < rules::kindIndex(b); });
    for (rules::Tile t : hidden) put(kConcealedKind, seat == table.watchedSeat ? t : 0);
    return f;
}

}  // namespace table_server::watch
