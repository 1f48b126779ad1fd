#pragma once
// Binds the main window's table-input events to their handlers: the tile
// images (press, hover), the table surfaces (right-button pass, hover end),
// the claim buttons, the chow and kong option rows, and the dealer-bet
// prompt with its timer. The application's wiring of the main window calls
// it; tests call it on the window they create.
namespace forms {
class MainForm;
}

namespace input {

void WireTableInput(forms::MainForm& f);

}  // namespace input
