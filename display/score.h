#pragma once
// The end of a hand: the score sheet of the items, the results file that
// keeps each hand's board, and the events of the two round boards.
#include <cstdint>
#include <string>

namespace forms {
class ScoreForm;
class HeroForm;
}  // namespace forms

namespace display {

// Appends each seat's item lines (dealer, discarder, self-draw, win patterns
// with what the others pay, kongs, waits, flowers, dealer bets) to the score
// board's lists 0 to 3, keeping the four lists line for line in step.
void ListScoreItems();

// Turns the four seats' items into the hand's money results, totals,
// balances and titles; fills the score board and the round history; shows
// the board, prompts for the next hand, arms the ready countdown and saves
// the board under the hand number.
void ShowScoreSheet();

// The results file beside the program.
std::string ResultsFilePath();
// Writes the score board's eight lists into the hand's section.
void SaveRoundResult(int16_t number);
// Puts a stored hand back into the score board's lists (0 does nothing).
void LoadRoundResult(int16_t number);

// The history board's rows, one format for every writer (the settlement
// and the score sheet): the hand number filled with blanks to 12
// characters; an amount filled with blanks to 9 characters, then its unit.
std::string HistoryHandRow(int16_t hand);
std::string HistoryAmountRow(int64_t amount, const std::string& unit);

// The boards' events: bound to the windows by the app's wiring.
void ScoreFormLoad(forms::ScoreForm& board);
void HeroFormLoad(forms::HeroForm& board);
// Any close image hides its board.
void ScoreCloseClick();
void HeroCloseClick();
// A press on a list selects its row in the other lists of the history.
void HeroGradeMouseDown(int seat);
void HeroNumMouseDown();
// A double-click on a row shows the board of the hand that row belongs to.
void HeroGradeDblClick(int seat);
void HeroNumDblClick();

}  // namespace display
