#pragma once
// The automatic player: answers claim offers and discards for the own seat
// when the turn countdown runs out, and plays whole games in robot mode.

namespace autoplay {

// Passes on an unanswered offer and, when the own hand must discard, discards.
void AutoPlaySimple();
// Chooses a claim (win, kong, pung, chow, else pass) and a discard with the
// hand evaluator.
void AutoPlaySmart();

}  // namespace autoplay
