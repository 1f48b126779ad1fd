#include "app/wiring.h"

#include "display/score.h"
#include "resources/forms/hero_form.h"
#include "resources/forms/main_form.h"
#include "resources/forms/score_form.h"

namespace app {

namespace {

void wireScoreBoard(forms::ScoreForm& f) {
    f.onLoad = [&f] { display::ScoreFormLoad(f); };
    f.onMouseDown = [&f](int, int, float, float) { f.startDrag(); };
    f.Image1.onClick = [](int) { display::ScoreCloseClick(); };
}

void wireHistoryBoard(forms::HeroForm& f) {
    f.onLoad = [&f] { display::HeroFormLoad(f); };
    auto drag = [&f](int, int, float, float) { f.startDrag(); };
    f.onMouseDown = drag;
    f.Label1.onMouseDown = drag;
    f.ID.onMouseDown = [&f](int, int, int, float, float) { f.startDrag(); };
    f.Tou.onMouseDown = [&f](int, int, int, float, float) { f.startDrag(); };
    f.Image1.onClick = [](int) { display::HeroCloseClick(); };
    f.Grade.onMouseDown = [](int seat, int, int, float, float) { display::HeroGradeMouseDown(seat); };
    f.Num.onMouseDown = [](int, int, float, float) { display::HeroNumMouseDown(); };
    f.Grade.onDblClick = [](int seat) { display::HeroGradeDblClick(seat); };
    f.Num.onDblClick = [] { display::HeroNumDblClick(); };
}

}  // namespace

void wireForms() {
    forms::scoreForm.wire = wireScoreBoard;
    forms::heroForm.wire = wireHistoryBoard;
}

void startClient() {
    forms::mainForm->show();
}

}  // namespace app
