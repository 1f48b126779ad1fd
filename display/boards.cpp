// The events of the score board and the round history board.
#include "display/score.h"

#include <string>

#include "platform/controls.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"

namespace display {

namespace {

// The boards are made translucent only on the platform family that layers
// windows with an alpha (major version 5); this client's platform is not one
// of them, so they stay opaque.
constexpr bool kLayeredBoards = false;

void makeTranslucent(platform::Form& board) {
    if (kLayeredBoards) board.setAlpha(200);
}

// Top first, then left, over the main window.
void centreOnMainWindow(platform::Form& board) {
    forms::MainForm& main = *forms::mainForm;
    board.setTop(main.top() + (main.height() - board.height()) / 2);
    board.setLeft(main.left() + (main.width() - board.width()) / 2);
}

void showScoreBoard() {
    forms::ScoreForm& board = *forms::scoreForm;
    board.show();
    board.activate();
}

void selectRow(platform::ListBox& list, int row) {
    if (row < list.listCount()) list.setListIndex(row);
}

// Appends blanks up to the width; the texts are digits and a sign.
std::string filled(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The hand a history row belongs to: the number its hand-number row shows.
// A hand may add more than one row (a drawn hand is written by the
// settlement and again by the score sheet), so a row's position is not its
// hand. A row that shows no hand number (or no row) gives 0, which loads
// nothing.
int16_t handOfRow(int row) {
    platform::ListBox& numbers = forms::heroForm->Num;
    if (row < 0 || row >= numbers.listCount()) return 0;
    const std::string text = numbers.list(row);
    const std::size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return 0;
    const std::size_t to = text.find_last_not_of(' ');
    long hand = 0;
    for (std::size_t i = from; i <= to; ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        hand = hand * 10 + (text[i] - '0');
        if (hand > 32767) return 0;
    }
    return static_cast<int16_t>(hand);
}

}  // namespace

std::string HistoryHandRow(int16_t hand) { return filled(std::to_string(hand), 12); }

std::string HistoryAmountRow(int64_t amount, const std::string& unit) {
    return filled(std::to_string(amount), 9) + unit;
}

void ScoreFormLoad(forms::ScoreForm& board) {
    makeTranslucent(board);
    centreOnMainWindow(board);
}

void HeroFormLoad(forms::HeroForm& board) {
    makeTranslucent(board);
    board.setWindowState(platform::vbNormal);
    centreOnMainWindow(board);
    for (int i = 0; i <= 3; ++i) {
        platform::ListBox& grade = board.Grade(i);
        if (grade.listCount() > 0) grade.setTopIndex(grade.listCount() - 1);
    }
}

void ScoreCloseClick() { forms::scoreForm->hide(); }
void HeroCloseClick() { forms::heroForm->hide(); }

void HeroGradeMouseDown(int seat) {
    forms::HeroForm& board = *forms::heroForm;
    const int row = board.Grade(seat).listIndex();
    if (row < 0) return;
    for (int i = 0; i <= 3; ++i)
        if (i != seat) selectRow(board.Grade(i), row);
    selectRow(board.Num, row);
}

void HeroNumMouseDown() {
    forms::HeroForm& board = *forms::heroForm;
    const int row = board.Num.listIndex();
    if (row < 0) return;
    for (int i = 0; i <= 3; ++i) selectRow(board.Grade(i), row);
}

// The rows of the history lists stand side by side, so a seat's row belongs
// to the hand its hand-number row shows. No selected row loads nothing and
// shows the board as it was.
void HeroGradeDblClick(int seat) {
    LoadRoundResult(handOfRow(forms::heroForm->Grade(seat).listIndex()));
    showScoreBoard();
}

void HeroNumDblClick() {
    LoadRoundResult(handOfRow(forms::heroForm->Num.listIndex()));
    showScoreBoard();
}

}  // namespace display
