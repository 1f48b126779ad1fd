#include "autoplay/evaluator.h"

#include <cstdlib>
#include <exception>
#include <string>

#include "autoplay/state.h"
#include "dispatch/state.h"
#include "model/hall_window.h"
#include "model/state.h"
#include "model/table.h"
#include "platform/failure.h"
#include "platform/vb_math.h"

namespace autoplay {

namespace {

// Greedy meld extraction takes at most this many melds out of one suit.
constexpr int MAX_MELDS = 5;
// The start value of every "smallest so far" and "best so far" search.
constexpr int NONE_YET = 20000;

// Shapes a rank can complete, as bits.
constexpr int RUN_BELOW = 1;   // j-2, j-1, j
constexpr int RUN_AROUND = 2;  // j-1, j, j+1
constexpr int RUN_ABOVE = 4;   // j, j+1, j+2
constexpr int PUNG = 8;        // j, j, j

int suitOf(int code) { return model::BitToIndex(static_cast<uint8_t>((code & 0xFF) / 16)); }
int rankOf(int code) { return code & 15; }
bool isRank(int rank) { return rank >= 1 && rank <= 9; }

// The tile code of a suit index and rank.
int16_t codeOf(int suit, int rank) {
    return platform::narrow16(static_cast<int64_t>(model::IndexToBit(static_cast<int16_t>(suit))) * 16 + rank);
}

// Adds to a 16-bit score; a sum that does not fit is an overflow failure.
void addTo(int16_t& score, long amount) { score = platform::narrow16(static_cast<int64_t>(score) + amount); }

// Any failure in the evaluator's own decisions restores the hall and ends
// the program: the automatic player cannot go on with a broken evaluation.
template <class F>
auto endOnFailure(F&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::exception&) {
        model::RestoreHallWindow();
        platform::endProgram();
    }
}

const model::SeatHand& ownHand() { return model::state.table.custom(0); }
int lastConcealed() { return ownHand().firstConcealed + ownHand().concealedCount - 1; }

// The shape bits of rank j in suit s under the current counts c.
int shapeOf(int s, int j, const platform::Array<int16_t, 1, 9>& c) {
    int shape = 0;
    if (s > 0 && j > 2 && c(j - 2) > 0 && c(j - 1) > 0) shape |= RUN_BELOW;
    if (s > 0 && j > 1 && j < 9 && c(j - 1) > 0 && c(j + 1) > 0) shape |= RUN_AROUND;
    if (s > 0 && j < 8 && c(j + 1) > 0 && c(j + 2) > 0) shape |= RUN_ABOVE;
    if (c(j) > 2) shape |= PUNG;
    return shape;
}

// One extraction step: takes the meld of the rank with the smallest
// neighbourhood weight out of suit s. False when no rank completes a meld.
bool extractMeld(int s, int16_t mode, int16_t& score) {
    auto& c = state.tileCounts(s);
    auto& weight = state.tileWeight(s);
    weight.fill(0);
    platform::Array<int, 1, 9> shape;
    for (int j = 1; j <= 9; ++j) {
        if (c(j) <= 0) continue;
        long w = 3L * c(j);
        if (s > 0) {
            if (j > 2) w += c(j - 2);
            if (j > 1) w += 2L * c(j - 1);
            if (j < 9) w += 2L * c(j + 1);
            if (j < 8) w += c(j + 2);
        }
        shape(j) = shapeOf(s, j, c);
        if (shape(j) == 0) w = 0;
        weight(j) = platform::narrow16(w);
    }

    // The candidate: the smallest weight above 0, the lowest rank on a tie.
    int candidate = 0;
    long smallest = NONE_YET;
    for (int j = 1; j <= 9; ++j) {
        if (weight(j) > 0 && weight(j) < smallest) {
            smallest = weight(j);
            candidate = j;
        }
    }
    if (candidate == 0) return false;

    // Its meld: the cheapest of its shapes, in the order pung, run above,
    // run around, run below; an earlier shape keeps a tie.
    const int j = candidate;
    long cost = NONE_YET;
    int low = 0, mid = 0, high = 0;
    auto consider = [&](long shapeCost, int a, int b, int d) {
        if (shapeCost < cost) {
            cost = shapeCost;
            low = a, mid = b, high = d;
        }
    };
    if (shape(j) & PUNG) consider(2L * weight(j), j, j, j);
    if (shape(j) & RUN_ABOVE) consider(static_cast<long>(weight(j + 1)) + weight(j + 2), j, j + 1, j + 2);
    if (shape(j) & RUN_AROUND) consider(static_cast<long>(weight(j - 1)) + weight(j + 1), j - 1, j, j + 1);
    if (shape(j) & RUN_BELOW) consider(static_cast<long>(weight(j - 2)) + weight(j - 1), j - 2, j - 1, j);

    for (int rank : {low, mid, high}) {
        c(rank) = platform::narrow16(c(rank) - 1L);
        state.meldTiles(s)(rank) = platform::narrow16(state.meldTiles(s)(rank) + 1L);
    }
    if (mode < EVAL_NO_BONUS) addTo(score, 1000);
    return true;
}

// What the tiles left after the extraction cost or earn.
void chargeLeftovers(int s, int16_t& score) {
    const auto& c = state.tileCounts(s);
    const auto& melded = state.meldTiles(s);
    const auto& seen = dispatch::state.seenTiles(s);
    if (s == 0) {
        for (int j = 1; j <= 7; ++j) {
            if (c(j) <= 0) continue;
            addTo(score, c(j) == 1 ? -100 : -30);
            addTo(score, -2L * seen(j));
            addTo(score, 50L * melded(j));
        }
        return;
    }
    for (int j = 1; j <= 9; ++j) {
        if (c(j) <= 0) continue;
        addTo(score, -60);
        addTo(score, -2L * seen(j));
        if (j == 2 || j == 5 || j == 8) {
            if (c(2) >= 2 || c(5) >= 2 || c(8) >= 2) {
                addTo(score, 54);  // the suit holds a pair to finish the hand on
            } else {
                addTo(score, 10);
                if (c(2) + c(5) + c(8) < 2) addTo(score, 8);
            }
        }
        addTo(score, 4 - std::abs(j - 5));
        for (int k = 1; k <= 9; ++k) {
            const int d = std::abs(j - k);
            if (c(k) > 0) {
                if (d <= 1) addTo(score, (3L * c(k) * (10 - d)) / 2);
                else if (d == 2) addTo(score, (static_cast<long>(c(k)) * (10 - d)) / 2);
                else if (d <= 4) addTo(score, (static_cast<long>(c(k)) * (10 - d)) / 3);
            }
            if (melded(k) > 0 && d < 3) addTo(score, (static_cast<long>(melded(k)) * (10 - d)) / 2);
        }
    }
}

}  // namespace

void BuildTileCounts() {
    for (auto& suit : state.tileCounts) suit.fill(0);
    for (auto& suit : state.meldTiles) suit.fill(0);
    model::SeatHand& hand = model::state.table.custom(0);
    for (int k = hand.firstConcealed; k <= hand.firstConcealed + hand.concealedCount - 1; ++k) {
        int16_t& value = hand.mj(k).value;
        value = static_cast<int16_t>(value & 0xFF);
        if (isRank(rankOf(value))) {
            int16_t& count = state.tileCounts(suitOf(value))(rankOf(value));
            count = platform::narrow16(count + 1L);
        }
    }
}

int16_t EvaluateSuit(int16_t mode, int16_t tile) {
    return endOnFailure([&]() -> int16_t {
        const int s = suitOf(tile);
        const int r = rankOf(tile);
        // A tile of no rank 1 to 9 was never counted, so there is nothing to
        // take out for it.
        const bool takeOut = mode == EVAL_WITHOUT && isRank(r);
        if (takeOut) state.tileCounts(s)(r) = platform::narrow16(state.tileCounts(s)(r) - 1L);

        int16_t score = 0;
        for (int step = 0; step < MAX_MELDS; ++step) {
            if (!extractMeld(s, mode, score)) break;
        }
        chargeLeftovers(s, score);

        if (takeOut) state.tileCounts(s)(r) = platform::narrow16(state.tileCounts(s)(r) + 1L);
        return score;
    });
}

int16_t ChooseDiscard() {
    return endOnFailure([]() -> int16_t {
        const model::SeatHand& hand = ownHand();
        int16_t best = -NONE_YET;
        int bestSlot = lastConcealed();
        for (int i = hand.firstConcealed; i <= lastConcealed(); ++i) {
            const int16_t tile = hand.mj(i).value;
            const int own = suitOf(tile);
            int16_t total = 0;
            for (int suit = 0; suit <= 3; ++suit) {
                if (suit == own) continue;
                BuildTileCounts();
                addTo(total, EvaluateSuit(EVAL_PLAIN, codeOf(suit, 1)));
            }
            BuildTileCounts();
            addTo(total, EvaluateSuit(EVAL_WITHOUT, hand.mj(i).value));
            if (total > best) {
                best = total;
                bestSlot = i;
            }
        }
        return static_cast<int16_t>(hand.mj(bestSlot).value & 0xFF);
    });
}

int16_t DecideClaim(int16_t kind, int16_t tile) {
    return endOnFailure([&]() -> int16_t {
        const int s = suitOf(tile);
        const int r = rankOf(tile);
        state.claimFirst = 0;
        state.claimSecond = 0;
        int16_t claimValue = -NONE_YET;

        if (kind == 1) {
            // The partner pairs, lower pair first; an earlier pair keeps a tie.
            const int pairs[3][2] = {{r - 2, r - 1}, {r - 1, r + 1}, {r + 1, r + 2}};
            for (const auto& pair : pairs) {
                const int a = pair[0], b = pair[1];
                if (!isRank(a) || !isRank(b)) continue;
                BuildTileCounts();
                auto& c = state.tileCounts(s);
                if (c(a) <= 0 || c(b) <= 0) continue;
                c(a) = platform::narrow16(c(a) - 1L);
                c(b) = platform::narrow16(c(b) - 1L);
                int16_t value = EvaluateSuit(EVAL_CHOW, tile);
                addTo(value, 1000);
                if (value > claimValue) {
                    claimValue = value;
                    state.claimFirst = codeOf(s, a);
                    state.claimSecond = codeOf(s, b);
                }
            }
            // The partners as hand slots: the first concealed slot holding each.
            const model::SeatHand& hand = ownHand();
            const int16_t firstCode = state.claimFirst, secondCode = state.claimSecond;
            for (int i = hand.firstConcealed; i <= lastConcealed(); ++i) {
                if (hand.mj(i).value == firstCode) {
                    state.claimFirst = static_cast<int16_t>(i);
                    break;
                }
            }
            for (int i = hand.firstConcealed; i <= lastConcealed(); ++i) {
                if (hand.mj(i).value == secondCode) {
                    state.claimSecond = static_cast<int16_t>(i);
                    break;
                }
            }
        } else {
            BuildTileCounts();
            state.claimFirst = codeOf(s, r);
            // The hand must hold the pair: without it there is no pung to make.
            if (!isRank(r) || state.tileCounts(s)(r) < 2) return 0;
            state.tileCounts(s)(r) = platform::narrow16(state.tileCounts(s)(r) - 2L);
            claimValue = EvaluateSuit(EVAL_PUNG, tile);
            addTo(claimValue, 1000);
        }

        BuildTileCounts();
        const int16_t base = EvaluateSuit(EVAL_PLAIN, tile);
        return static_cast<long>(claimValue) - base > 150 ? -1 : 0;
    });
}

int16_t HandIsPromising() {
    int16_t sum = 0;
    for (int suit = 0; suit <= 3; ++suit) {
        BuildTileCounts();
        addTo(sum, EvaluateSuit(EVAL_NO_BONUS, codeOf(suit, 1)));
    }
    return sum > -100 ? -1 : 0;
}

}  // namespace autoplay
