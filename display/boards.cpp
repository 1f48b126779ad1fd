// The events of the score board and the round history board.
#include "display/score.h"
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

}  // namespace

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

// Row j (from 0) of the history is hand j + 1, whatever the row shows; no
// selected row loads hand 0, which loads nothing.
void HeroGradeDblClick(int seat) {
    LoadRoundResult(static_cast<int16_t>(forms::heroForm->Grade(seat).listIndex() + 1));
    showScoreBoard();
}

void HeroNumDblClick() {
    LoadRoundResult(static_cast<int16_t>(forms::heroForm->Num.listIndex() + 1));
    showScoreBoard();
}

}  // namespace display
