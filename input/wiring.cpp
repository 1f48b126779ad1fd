#include "input/wiring.h"

#include "input/chow.h"
#include "input/claims.h"
#include "input/dealer_bet.h"
#include "input/hover.h"
#include "input/kong.h"
#include "input/tile_input.h"
#include "resources/forms/main_form.h"

namespace input {

void WireTableInput(forms::MainForm& f) {
    f.MJ_Image.onMouseDown = [](int i, int button, int, float, float) {
        MJ_Image_MouseDown(static_cast<int16_t>(i), button);
    };
    f.MJ_Image.onMouseMove = [](int i, int, int, float, float) { MJ_Image_MouseMove(static_cast<int16_t>(i)); };
    // The table surface's mouse positions come in its window's units (twips);
    // the hover compares them with tile places in the table's own pixels.
    f.Pic1.onMouseMove = [&f](int, int, float x, float y) {
        const float toTable = f.Pic1.unitsPerPixel() / f.Pic1.container().unitsPerPixel();
        Pic1_MouseMove(x * toTable, y * toTable);
    };
    f.Pic1.onMouseUp = [](int button, int, float, float) { Pic1_MouseUp(button); };
    f.Pic2.onMouseUp = [](int button, int, float, float) { Pic2_MouseUp(button); };
    f.Operation.onClick = [](int i) { Operation_Click(static_cast<int16_t>(i)); };
    f.Chi.onClick = [](int i) { Chi_Click(static_cast<int16_t>(i)); };
    f.Gang.onClick = [](int i) { Gang_Click(static_cast<int16_t>(i)); };
    f.Image1.onClick = Image1_Click;
    f.Image2.onClick = Image2_Click;
    f.Image3.onClick = Image3_Click;
    f.Timer1.onTimer = Timer1_Timer;
}

}  // namespace input
