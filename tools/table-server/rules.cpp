#include "rules.h"

#include "frame.h"

#include <algorithm>
#include <random>

namespace table_server::rules {

bool isFlower(Tile t) { return t >= 1 && t <= 8; }

int suitBit(Tile t) { return (t >> 4) & 0x0F; }

int rank(Tile t) { return t & 0x0F; }

int kindIndex(Tile t) {
    const int r = rank(t);
    switch (suitBit(t)) {
    case 2: return (r >= 1 && r <= 9) ? r - 1 : -1;
    case 4: return (r >= 1 && r <= 9) ? 9 + r - 1 : -1;
    case 8: return (r >= 1 && r <= 9) ? 18 + r - 1 : -1;
    case 1: return (r >= 1 && r <= 7) ? 27 + r - 1 : -1;
    default: return -1;
    }
}

bool isTile(Tile t) { return kindIndex(t) >= 0; }

bool isNumberTile(Tile t) { return isTile(t) && suitBit(t) != 1; }

Tile kindTile(int index) {
    if (index < 9) return static_cast<Tile>(0x20 | (index + 1));
    if (index < 18) return static_cast<Tile>(0x40 | (index - 9 + 1));
    if (index < 27) return static_cast<Tile>(0x80 | (index - 18 + 1));
    return static_cast<Tile>(0x10 | (index - 27 + 1));
}

std::string tileName(Tile t) {
    if (isFlower(t)) return "F" + std::to_string(t);
    if (!isTile(t)) return "?" + std::to_string(t);
    static const char* honours[] = {"E", "S", "W", "N", "Rd", "Gd", "Wd"};
    switch (suitBit(t)) {
    case 2: return std::to_string(rank(t)) + "b";
    case 4: return std::to_string(rank(t)) + "c";
    case 8: return std::to_string(rank(t)) + "d";
    default: return honours[rank(t) - 1];
    }
}

std::vector<Tile> fullSet() {
    std::vector<Tile> all;
    for (int k = 0; k < kKinds; ++k)
        for (int n = 0; n < 4; ++n) all.push_back(kindTile(k));
    for (int f = 1; f <= 8; ++f) all.push_back(static_cast<Tile>(f));
    return all;
}

std::vector<Tile> shuffledWall(uint64_t seed) {
    std::vector<Tile> wall = fullSet();
    std::mt19937_64 gen(seed);
    for (size_t i = wall.size() - 1; i > 0; --i) {
        const size_t j = static_cast<size_t>(gen() % (i + 1));
        std::swap(wall[i], wall[j]);
    }
    return wall;
}

Tile wildFromIndicator(Tile indicator) {
    if (!isTile(indicator)) return 0;
    const int s = suitBit(indicator);
    const int r = rank(indicator);
    if (s != 1) return static_cast<Tile>((s << 4) | (r == 9 ? 1 : r + 1));
    if (r <= 4) return static_cast<Tile>(0x10 | (r == 4 ? 1 : r + 1));  // winds
    return static_cast<Tile>(0x10 | (r == 7 ? 5 : r + 1));              // dragons
}

int countOf(const std::vector<Tile>& tiles, Tile t) {
    return static_cast<int>(std::count(tiles.begin(), tiles.end(), t));
}

namespace {

using Counts = std::array<int, kKinds>;

// Splits the counts into `sets` sets (pungs or chows) and, when `pair`, one
// pair, with `jokers` wild tiles filling any gaps.
bool decompose(Counts& c, int jokers, int sets, bool pair) {
    int i = 0;
    while (i < kKinds && c[i] == 0) ++i;
    if (i == kKinds) return jokers == 3 * sets + (pair ? 2 : 0);
    if (pair) {
        const int use = std::min(c[i], 2), need = 2 - use;
        if (need <= jokers) {
            c[i] -= use;
            const bool ok = decompose(c, jokers - need, sets, false);
            c[i] += use;
            if (ok) return true;
        }
    }
    if (sets == 0) return false;
    {
        const int use = std::min(c[i], 3), need = 3 - use;
        if (need <= jokers) {
            c[i] -= use;
            const bool ok = decompose(c, jokers - need, sets - 1, pair);
            c[i] += use;
            if (ok) return true;
        }
    }
    if (i < 27) {  // a run in a number suit; tiles below i are all gone, so jokers stand there
        const int r = i % 9, base = i - r;
        for (int start = r - 2; start <= r; ++start) {
            if (start < 0 || start + 2 > 8) continue;
            int need = 0;
            bool take[3];
            for (int k = 0; k < 3; ++k) {
                const int idx = base + start + k;
                take[k] = c[idx] > 0;
                if (!take[k]) ++need;
            }
            if (need > jokers) continue;
            for (int k = 0; k < 3; ++k)
                if (take[k]) --c[base + start + k];
            const bool ok = decompose(c, jokers - need, sets - 1, pair);
            for (int k = 0; k < 3; ++k)
                if (take[k]) ++c[base + start + k];
            if (ok) return true;
        }
    }
    return false;
}

struct Split {
    Counts counts{};
    int jokers = 0;
};

Split split(const std::vector<Tile>& concealed, Tile wild) {
    Split s;
    for (Tile t : concealed) {
        if (isTile(wild) && t == wild)
            ++s.jokers;
        else if (isTile(t))
            ++s.counts[kindIndex(t)];
    }
    return s;
}

bool sevenPairs(const Split& s, bool& luxury) {
    int singles = 0;
    luxury = false;
    for (int k = 0; k < kKinds; ++k) {
        if (s.counts[k] % 2) ++singles;
        if (s.counts[k] == 4) luxury = true;
    }
    return singles <= s.jokers && (s.jokers - singles) % 2 == 0;
}

bool thirteenOrphans(const Split& s) {
    static const int orphans[] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};
    int pairs = 0;
    for (int k = 0; k < kKinds; ++k) {
        const bool orphan = std::find(std::begin(orphans), std::end(orphans), k) != std::end(orphans);
        if (!orphan && s.counts[k] > 0) return false;
        if (s.counts[k] > 2) return false;
        if (s.counts[k] == 2) ++pairs;
    }
    return pairs <= 1;  // the count of 14 leaves exactly the jokers needed
}

bool dragon(const Split& s, const std::vector<Meld>& melds, int sets) {
    for (int suit = 0; suit < 3; ++suit) {
        int needed = 0;
        Counts c = s.counts;
        int jokers = s.jokers;
        bool possible = true;
        for (int run = 0; run < 3 && possible; ++run) {
            const Tile low = kindTile(suit * 9 + run * 3);
            const bool laid = std::any_of(melds.begin(), melds.end(), [&](const Meld& m) {
                return m.kind == MeldKind::Chow && m.tile == low;
            });
            if (laid) continue;
            ++needed;
            for (int k = 0; k < 3; ++k) {
                int& n = c[suit * 9 + run * 3 + k];
                if (n > 0)
                    --n;
                else if (jokers > 0)
                    --jokers;
                else
                    possible = false;
            }
        }
        if (possible && needed <= sets && decompose(c, jokers, sets - needed, true)) return true;
    }
    return false;
}

}  // namespace

WinShape evaluateWin(const std::vector<Tile>& concealed, const std::vector<Meld>& melds, Tile wild) {
    WinShape w;
    const int sets = 4 - static_cast<int>(melds.size());
    if (sets < 0 || static_cast<int>(concealed.size()) != 3 * sets + 2) return w;
    for (Tile t : concealed)
        if (!isTile(t)) return w;
    const Split s = split(concealed, wild);
    Counts c = s.counts;
    const bool standard = decompose(c, s.jokers, sets, true);
    bool luxury = false;
    const bool seven = melds.empty() && sevenPairs(s, luxury);
    const bool orphans = melds.empty() && thirteenOrphans(s);
    w.wins = standard || seven || orphans;
    if (!w.wins) return w;
    if (orphans) w.special |= WIN_THIRTEEN_ORPHANS;
    if (seven) w.special |= luxury ? WIN_LUXURY_SEVEN_PAIRS : WIN_SEVEN_PAIRS;
    if (standard && dragon(s, melds, sets)) w.special |= WIN_DRAGON;
    if (standard || seven) {
        int suit = 0;
        bool one = true;
        auto note = [&](Tile t) {
            const int b = suitBit(t);
            if (b == 1) one = false;
            else if (suit == 0) suit = b;
            else if (suit != b) one = false;
        };
        for (Tile t : concealed)
            if (!(isTile(wild) && t == wild)) note(t);
        for (const Meld& m : melds) note(m.tile);
        if (one && suit != 0) w.special |= WIN_PURE_ONE_SUIT;
    }
    return w;
}

bool isWinningHand(const std::vector<Tile>& concealed, const std::vector<Meld>& melds, Tile wild) {
    return evaluateWin(concealed, melds, wild).wins;
}

bool isChowPair(Tile a, Tile b, Tile claimed) {
    if (!isNumberTile(a) || !isNumberTile(b) || !isNumberTile(claimed)) return false;
    if (suitBit(a) != suitBit(claimed) || suitBit(b) != suitBit(claimed)) return false;
    int r[3] = {rank(a), rank(b), rank(claimed)};
    std::sort(r, r + 3);
    return r[1] == r[0] + 1 && r[2] == r[1] + 1;
}

int discardOffers(const Hand& hand, Tile discard, bool nextSeat, Tile wild, bool wallHasTile) {
    if (!isTile(discard)) return 0;
    int bits = 0;
    std::vector<Tile> with = hand.concealed;
    with.push_back(discard);
    if (isWinningHand(with, hand.melds, wild)) bits |= OP_WIN;
    const int n = countOf(hand.concealed, discard);
    if (n >= 2) bits |= OP_PUNG;
    if (n >= 3 && wallHasTile) bits |= OP_EXPOSED_KONG;
    if (nextSeat && isNumberTile(discard)) {
        const int s = suitBit(discard) << 4, r = rank(discard);
        auto has = [&](int rr) { return rr >= 1 && rr <= 9 && countOf(hand.concealed, static_cast<Tile>(s | rr)) > 0; };
        if ((has(r - 2) && has(r - 1)) || (has(r - 1) && has(r + 1)) || (has(r + 1) && has(r + 2))) bits |= OP_CHOW;
    }
    if (bits) bits |= OP_PASS;
    return bits;
}

int drawOffers(const Hand& hand, Tile wild, bool wallHasTile) {
    int bits = 0;
    if (isWinningHand(hand.concealed, hand.melds, wild)) bits |= OP_WIN;
    if (wallHasTile) {
        for (Tile t : hand.concealed)
            if (countOf(hand.concealed, t) == 4) bits |= OP_CONCEALED_KONG;
        for (const Meld& m : hand.melds)
            if (m.kind == MeldKind::Pung && countOf(hand.concealed, m.tile) > 0) bits |= OP_SINGLE_KONG;
    }
    if (bits) bits |= OP_PASS;
    return bits;
}

int robOffers(const Hand& hand, Tile added, Tile wild) {
    std::vector<Tile> with = hand.concealed;
    with.push_back(added);
    return isWinningHand(with, hand.melds, wild) ? (OP_WIN | OP_PASS) : 0;
}

Resolution resolveClaims(int discarder, const std::array<int, 4>& answers) {
    for (int want : std::array<int, 3>{OP_WIN, OP_EXPOSED_KONG | OP_PUNG, OP_CHOW}) {
        for (int k = 1; k <= 3; ++k) {
            const int seat = (discarder + k) % 4;
            const int a = answers[seat];
            if (a & want) return {seat, a & want};
        }
    }
    return {};
}

int winnerUnits(const HandOutcome& o, int special) {
    if (o.winner < 0) return 0;
    const Hand& h = o.hands[o.winner];
    int units = 1;  // the win itself
    if (o.discarder < 0) units += 1;
    if (special & WIN_LUXURY_SEVEN_PAIRS) units += 20;
    else if (special & WIN_SEVEN_PAIRS) units += 15;
    if (special & WIN_THIRTEEN_ORPHANS) units += 50;
    if (special & WIN_PURE_ONE_SUIT) units += 15;
    if (special & WIN_DRAGON) units += 15;
    bool exposed = false;
    std::array<bool, 3> suits{};
    for (const Meld& m : h.melds) {
        if (m.kind == MeldKind::ExposedKong || m.kind == MeldKind::AddedKong) units += 2;
        if (m.kind == MeldKind::ConcealedKong) units += 4;
        if (m.kind != MeldKind::ConcealedKong) exposed = true;
    }
    if (o.robbedKong) units += 1;
    if (!exposed) units += 1;
    auto noteSuit = [&](Tile t) {
        if (isNumberTile(t) && !(isTile(o.wild) && t == o.wild)) suits[kindIndex(t) / 9] = true;
    };
    for (Tile t : h.concealed) noteSuit(t);
    for (const Meld& m : h.melds) noteSuit(m.tile);
    if (!(suits[0] && suits[1] && suits[2])) units += 1;
    units += h.flowers;
    if (o.winner == o.dealer) units += kDealerWinUnits;
    return units;
}

int64_t afterTax(int64_t gross) {
    if (gross <= 0) return gross;
    const int64_t scaled = gross * (100 - kTaxPercent);
    int64_t q = scaled / 100;
    const int64_t r = scaled % 100;
    if (r > 50 || (r == 50 && (q % 2) != 0)) ++q;
    return q;
}

Settlement settle(const HandOutcome& o) {
    Settlement st;
    for (int s = 0; s < 4; ++s) {
        auto& it = st.items[s];
        it[1] = 1;  // amounts in coins
        if (s == o.dealer) it[14] = 1;
        if (o.bets[s]) it[20] = 1;
        it[22] = static_cast<uint8_t>(std::min(o.hands[s].flowers, 255));
        int exposedKongs = 0, concealedKongs = 0;
        for (const Meld& m : o.hands[s].melds) {
            if (m.kind == MeldKind::ExposedKong || m.kind == MeldKind::AddedKong) ++exposedKongs;
            if (m.kind == MeldKind::ConcealedKong) ++concealedKongs;
        }
        it[8] = static_cast<uint8_t>(exposedKongs);
        it[9] = static_cast<uint8_t>(concealedKongs);
    }
    if (o.winner >= 0) {
        const Hand& h = o.hands[o.winner];
        const WinShape shape = evaluateWin(h.concealed, h.melds, o.wild);
        auto& w = st.items[o.winner];
        w[3] = static_cast<uint8_t>(0x10 | ((shape.special & WIN_LUXURY_SEVEN_PAIRS) ? 2 : 0) |
                                    ((shape.special & WIN_SEVEN_PAIRS) ? 1 : 0));
        w[4] = static_cast<uint8_t>(((shape.special & WIN_THIRTEEN_ORPHANS) ? 0x80 : 0) |
                                    ((shape.special & WIN_PURE_ONE_SUIT) ? 8 : 0) |
                                    ((shape.special & WIN_DRAGON) ? 1 : 0));
        if (o.discarder < 0) w[7] = 1;
        else st.items[o.discarder][6] = 1;
        if (o.robbedKong) w[10] = 1;
        bool exposed = false;
        for (const Meld& m : h.melds)
            if (m.kind != MeldKind::ConcealedKong) exposed = true;
        if (!exposed) w[12] = 1;
        std::array<bool, 3> suits{};
        for (Tile t : h.concealed)
            if (isNumberTile(t) && !(isTile(o.wild) && t == o.wild)) suits[kindIndex(t) / 9] = true;
        for (const Meld& m : h.melds)
            if (isNumberTile(m.tile)) suits[kindIndex(m.tile) / 9] = true;
        if (!(suits[0] && suits[1] && suits[2])) w[19] = 1;

        st.winnerUnits = winnerUnits(o, shape.special);
        // On a discard the other two losers sponsor the special hands; the
        // discarder pays the rest, thirteen orphans included.
        int sponsored = 0;
        if (shape.special & WIN_LUXURY_SEVEN_PAIRS) sponsored += 20;
        else if (shape.special & WIN_SEVEN_PAIRS) sponsored += 15;
        if (shape.special & WIN_PURE_ONE_SUIT) sponsored += 15;
        if (shape.special & WIN_DRAGON) sponsored += 15;
        const int orphansSponsored = (shape.special & WIN_THIRTEEN_ORPHANS) ? 13 : 0;
        for (int p = 0; p < 4; ++p) {
            if (p == o.winner) continue;
            int units = 0;
            if (o.discarder >= 0 && p != o.discarder) {
                units = sponsored + orphansSponsored;
            } else {
                units = st.winnerUnits - (o.discarder >= 0 ? sponsored : 0);
                if (p == o.dealer) units += kDealerLossUnits;
                if (o.bets[p] || o.bets[o.winner]) units += kBetUnits;
            }
            const int64_t due = static_cast<int64_t>(units) * kStake;
            const int64_t paid = std::min<int64_t>(due, std::max<int64_t>(o.balance[p], 0));
            st.gross[p] -= paid;
            st.gross[o.winner] += paid;
        }
        for (int s = 0; s < 4; ++s) st.net[s] = s == o.winner ? afterTax(st.gross[s]) : st.gross[s];
    }
    for (int s = 0; s < 4; ++s) {
        auto& it = st.items[s];
        const uint64_t mag = static_cast<uint64_t>(st.net[s] < 0 ? -st.net[s] : st.net[s]);
        for (int b = 0; b < 8; ++b) it[23 + b] = static_cast<uint8_t>((mag >> (8 * b)) & 0xFF);
        it[31] = st.net[s] < 0 ? 2 : 1;
    }
    return st;
}

}  // namespace table_server::rules
