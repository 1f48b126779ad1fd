#pragma once
// The hand evaluator: the scoring heuristic of the automatic player. It
// counts the own concealed tiles by suit and rank, scores one suit at a time
// by greedily taking melds out of it and charging what is left over, and
// combines the suit scores into three decisions: the tile to discard,
// whether a chow or a pung on the last discard is worth claiming, and
// whether the hand is good enough to declare a kong.
//
// It reads the own hand (model custom(0), concealed slots only) and the
// tiles seen at the table (dispatch seenTiles), and works in the tables of
// autoplay::state. Not re-entrant; user-interface thread only.
#include <cstdint>

namespace autoplay {

// Evaluation modes of EvaluateSuit.
constexpr int16_t EVAL_PLAIN = 0;       // the suit as the counts hold it
constexpr int16_t EVAL_WITHOUT = 1;     // one copy of the given tile taken out for the evaluation
constexpr int16_t EVAL_CHOW = 2;        // as plain, after a chow's partners were taken out
constexpr int16_t EVAL_PUNG = 3;        // as plain, after a pung's pair was taken out
constexpr int16_t EVAL_NO_BONUS = 4;    // as plain, but melds earn no bonus

// Clears tileCounts and meldTiles, then counts every own concealed tile of
// rank 1 to 9 by suit and rank. Each concealed slot's code is reduced to its
// low byte in place. Wild tiles count as the tiles they are.
void BuildTileCounts();

// The score of the suit of tile in the current counts. A failure inside
// (a value that does not fit 16 bits, an index outside a table) restores the
// hall window and ends the program.
int16_t EvaluateSuit(int16_t mode, int16_t tile);

// The tile code (low byte) whose discard leaves the best-scoring hand; the
// earliest slot wins a tie. Ends the program like EvaluateSuit on a failure.
int16_t ChooseDiscard();

// -1 when claiming tile is worth it, else 0: kind 1 a chow, any other kind a
// pung. Fills claimFirst and claimSecond. A pung on a tile the hand does not
// hold twice is never worth it. Ends the program like EvaluateSuit on a
// failure.
int16_t DecideClaim(int16_t kind, int16_t tile);

// -1 when the whole hand, scored without meld bonuses, sums above -100.
int16_t HandIsPromising();

}  // namespace autoplay
